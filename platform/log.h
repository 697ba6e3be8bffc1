#pragma once
// The engine log: plain diagnostic lines. Every backend writes them somewhere;
// tests keep them in memory to check what was said.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace grim {

class log_sink {
public:
    virtual ~log_sink() = default;
    virtual void write(std::string_view line) = 0;
};

// Writes each line to standard error.
class stderr_log_sink final : public log_sink {
public:
    void write(std::string_view line) override;
};

// Keeps the last `kept_lines` lines (and optionally echoes each to another sink); used by tests
// and the headless host. When the record is full the older half goes, so that a long run keeps a
// flat record; `written` counts every line.
class memory_log_sink final : public log_sink {
public:
    static constexpr std::size_t kept_lines = 20000;
    explicit memory_log_sink(log_sink* echo = nullptr) : echo_(echo) {}
    void write(std::string_view line) override;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }
    std::uint64_t written() const { return written_; }

private:
    log_sink* echo_;
    std::vector<std::string> lines_;
    std::uint64_t written_ = 0;
};

// The log the game writes to. Holds a sink that outlives it.
class engine_log {
public:
    explicit engine_log(log_sink& sink) : sink_(&sink) {}
    void line(std::string_view text) { sink_->write(text); }
    void set_sink(log_sink& sink) { sink_ = &sink; }
    log_sink& sink() { return *sink_; }

private:
    log_sink* sink_;
};

}  // namespace grim
