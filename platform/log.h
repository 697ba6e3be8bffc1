#pragma once
// The engine log: plain diagnostic lines, each of a level. Every backend writes them somewhere;
// tests keep them in memory to check what was said. The desktop game keeps every line in a file
// of its data folder and shows only warnings and errors on the terminal (desktop_log_sink).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace grim {

// What a line tells: what the game did (info), something that went wrong and was worked around
// with a safe default (warning), or something that stops a part of the game (error).
enum class log_level { info, warning, error };

class log_sink {
public:
    virtual ~log_sink() = default;
    virtual void put(log_level level, std::string_view line) = 0;
    void write(std::string_view line) { put(log_level::info, line); }
    void warning(std::string_view line) { put(log_level::warning, line); }
    void error(std::string_view line) { put(log_level::error, line); }
};

// Writes each line to standard error, whatever its level.
class stderr_log_sink final : public log_sink {
public:
    void put(log_level level, std::string_view line) override;
};

// Keeps the last `kept_lines` lines (and optionally echoes each to another sink); used by tests
// and the headless host. When the record is full the older half goes, so that a long run keeps a
// flat record; `written` counts every line.
class memory_log_sink final : public log_sink {
public:
    static constexpr std::size_t kept_lines = 20000;
    explicit memory_log_sink(log_sink* echo = nullptr) : echo_(echo) {}
    void put(log_level level, std::string_view line) override;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    void clear() { lines_.clear(); }
    std::uint64_t written() const { return written_; }

private:
    log_sink* echo_;
    std::vector<std::string> lines_;
    std::uint64_t written_ = 0;
};

// The desktop game's log: every line into a file (the last run's file kept beside it as
// `<file>.old`), and warnings and errors, or with `verbose` every line, onto `terminal`. The file
// stops at `max_file_bytes` with one line saying so, so a chatty run cannot fill the disk; a file
// that cannot be opened is one warning on the terminal, which then shows every line.
class desktop_log_sink final : public log_sink {
public:
    static constexpr std::uint64_t default_max_file_bytes = 8u << 20;

    desktop_log_sink(const std::string& file, bool verbose, log_sink& terminal,
                     std::uint64_t max_file_bytes = default_max_file_bytes);
    ~desktop_log_sink() override;
    desktop_log_sink(const desktop_log_sink&) = delete;
    desktop_log_sink& operator=(const desktop_log_sink&) = delete;

    void put(log_level level, std::string_view line) override;
    bool has_file() const { return file_ != nullptr; }

private:
    log_sink& terminal_;
    bool verbose_;
    std::FILE* file_ = nullptr;
    std::uint64_t written_ = 0;
    std::uint64_t max_bytes_;
};

// The log the game writes to. Holds a sink that outlives it.
class engine_log {
public:
    explicit engine_log(log_sink& sink) : sink_(&sink) {}
    void line(std::string_view text) { sink_->write(text); }
    void warning(std::string_view text) { sink_->warning(text); }
    void error(std::string_view text) { sink_->error(text); }
    void set_sink(log_sink& sink) { sink_ = &sink; }
    log_sink& sink() { return *sink_; }

private:
    log_sink* sink_;
};

}  // namespace grim
