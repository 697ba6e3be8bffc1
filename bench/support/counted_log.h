#pragma once
// A log sink for benchmarks: the log's lines counted and let go. The desktop game writes them out
// as they come, while the headless host would keep every one of them for the tests to read.
#include <string_view>

#include "platform/log.h"

namespace grim::bench {

struct counted_log final : log_sink {
    long lines = 0;
    void put(log_level, std::string_view) override { ++lines; }
};

}  // namespace grim::bench
