/*
 * Fills the report with fixed fallback texts first, then overwrites those the platform can answer
 * for.
 */
#include "platform/device.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/utsname.h>
#endif

#ifndef GRIM_APP_VERSION
#define GRIM_APP_VERSION "0.0.0"
#endif

namespace grim {

device_report system_device_report() {
    device_report r{GRIM_APP_VERSION, "desktop", "unknown system"};
#if defined(__unix__) || defined(__APPLE__)
    utsname u{};
    // If the call fails, "desktop" and "unknown system" stay in the report.
    if (uname(&u) == 0) {
        r.model = std::string("desktop ") + u.machine;
        r.os = std::string(u.sysname) + " " + u.release;
    }
#elif defined(_WIN32)
    r.os = "Windows";
#endif
    return r;
}

}  // namespace grim
