#pragma once
// What the device reports of itself: the game's version, the device model and the operating
// system, as the support e-mail carries them.
#include <string>

namespace grim {

struct device_report {
    std::string app_version;
    std::string model;
    std::string os;
};

// The build's version, and the machine and system this process runs on.
device_report system_device_report();

}  // namespace grim
