#pragma once
// The display an X server of a test's or a benchmark's own is on: Xvfb started with
// `-displayfd FD` writes its number and a line feed there once it accepts clients.
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <string>

namespace grim::testing {

// The number read from `fd` within 20 s, or -1 when Xvfb says none (it failed or ended).
inline int xvfb_display_from(int fd) {
    std::string number;
    pollfd p{fd, POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&p, 1, 20000) > 0) {
        char buf[16];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<std::size_t>(n));
    }
    return !number.empty() && std::isdigit(static_cast<unsigned char>(number[0])) ? std::stoi(number) : -1;
}

}  // namespace grim::testing
