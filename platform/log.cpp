/*
 * Log lines end up on standard error, in a bounded list in memory, or in a size-limited file with
 * a terminal sink beside it. The memory and desktop sinks forward lines to another sink, so they
 * can be chained. The desktop sink writes the severity into the text before forwarding, because
 * the standard error sink ignores the level it is given.
 */
#include "platform/log.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace grim {

namespace {

std::string_view prefix(log_level level) {
    switch (level) {
        case log_level::warning: return "warning: ";
        case log_level::error: return "error: ";
        case log_level::info: break;
    }
    return {};
}

}  // namespace

void stderr_log_sink::put(log_level, std::string_view line) {
    if (!line.empty()) std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void memory_log_sink::put(log_level level, std::string_view line) {
    // Dropping the older half at once keeps the costly shift of the remaining lines rare. contains
    // searches only what is left, while written_ goes on counting dropped lines.
    if (lines_.size() >= kept_lines) lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(kept_lines / 2));
    lines_.emplace_back(line);
    ++written_;
    if (echo_ != nullptr) echo_->put(level, line);
}

bool memory_log_sink::contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

desktop_log_sink::desktop_log_sink(const std::string& file, bool verbose, log_sink& terminal, std::uint64_t max_file_bytes)
    : terminal_(terminal), verbose_(verbose), max_bytes_(max_file_bytes) {
    std::error_code ec;
    // The rename must precede the open, since mode "w" empties an existing file. With an error
    // code passed, a failed rename does not throw and logging goes on.
    if (std::filesystem::exists(file, ec)) std::filesystem::rename(file, file + ".old", ec);
    file_ = std::fopen(file.c_str(), "w");
    if (file_ == nullptr) {
        // errno is read first, before a later call can change it.
        const std::string why = std::strerror(errno);
        verbose_ = true;
        terminal_.warning("the log file '" + file + "' cannot be written (" + why + "): every line shows here");
        return;
    }
    std::setvbuf(file_, nullptr, _IOLBF, 4096);   // each line reaches the file as it is written
}

desktop_log_sink::~desktop_log_sink() {
    if (file_ != nullptr) std::fclose(file_);
}

void desktop_log_sink::put(log_level level, std::string_view line) {
    if (verbose_ || level != log_level::info) terminal_.put(level, std::string(prefix(level)) + std::string(line));
    if (file_ == nullptr || written_ >= max_bytes_) return;
    const std::string_view p = prefix(level);
    // The line is counted with its newline before it is written, and one that reaches the limit
    // gives way to the notice: with a limit of 100 and 90 counted, a 9-byte info line makes 100
    // and is dropped. The count then stays at the limit, so the notice appears once.
    written_ += p.size() + line.size() + 1;
    if (written_ >= max_bytes_) {
        std::fputs("the log file is full: later lines are not kept\n", file_);
        return;
    }
    // An empty view may carry no pointer at all, which fwrite must never be handed.
    if (!p.empty()) std::fwrite(p.data(), 1, p.size(), file_);
    if (!line.empty()) std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
}

}  // namespace grim
