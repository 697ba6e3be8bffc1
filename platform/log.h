#pragma once
// The engine log: plain diagnostic lines. Every backend writes them somewhere;
// tests keep them in memory to check what was said.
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

// Keeps every line (and optionally echoes to another sink); used by tests.
class memory_log_sink final : public log_sink {
public:
    explicit memory_log_sink(log_sink* echo = nullptr) : echo_(echo) {}
    void write(std::string_view line) override;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    log_sink* echo_;
    std::vector<std::string> lines_;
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
