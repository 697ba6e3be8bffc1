// grimholt-time-page: the reference time page the game's daily bonus asks.
//
//   grimholt-time-page [--address 127.0.0.1] [--port 8080] [--utc-offset MINUTES] [--fixed TEXT]
//
// Answers GET /time.php with the date and time in the layout the game reads,
// "2026.12.27. 14:05:09", at the given offset from UTC (the day turns at that local midnight).
// --fixed answers the same text every time (for tests). It speaks plain http: deploy it behind an
// https front, as the game asks https of any address other than this machine.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/time_page_server.h"

namespace {

volatile std::sig_atomic_t stop_requested = 0;
void on_signal(int) { stop_requested = 1; }

bool read_int(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && out >= lo && out <= hi;
}

int usage() {
    std::cerr << "usage: grimholt-time-page [--address IPV4] [--port N] [--utc-offset MINUTES] [--fixed TEXT]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    long port = 8080, offset = 0;
    bool fixed = false;
    std::string fixed_text;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        const char* v = argv[++i];
        if (a == "--address") address = v;
        else if (a == "--port") { if (!read_int(v, 0, 65535, port)) return usage(); }
        else if (a == "--utc-offset") { if (!read_int(v, -840, 840, offset)) return usage(); }
        else if (a == "--fixed") { fixed = true; fixed_text = v; }
        else return usage();
    }
    try {
        grim::time_page_server page(address, static_cast<int>(port));
        if (fixed) {
            page.set_fixed({.body = fixed_text});
        } else {
            page.set_answer([offset] {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
                return grim::time_page_answer{
                    .body = grim::time_page_reply(grim::local_date_time_at(seconds, static_cast<int>(offset)))};
            });
        }
        std::signal(SIGINT, on_signal);
        std::signal(SIGTERM, on_signal);
        std::cout << "time page at " << page.base_address() << "/time.php" << std::endl;
        while (stop_requested == 0) pause();
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
