#include "platform/log.h"

#include <cstdio>

namespace grim {

void stderr_log_sink::write(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void memory_log_sink::write(std::string_view line) {
    if (lines_.size() >= kept_lines) lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(kept_lines / 2));
    lines_.emplace_back(line);
    ++written_;
    if (echo_ != nullptr) echo_->write(line);
}

bool memory_log_sink::contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace grim
