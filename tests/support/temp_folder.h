#pragma once
// A fresh folder for one test's files (a saved game, logs), removed afterwards.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace grim::testing {

struct temp_folder {
    std::filesystem::path path;
    explicit temp_folder(const std::string& name) {
        path = std::filesystem::temp_directory_path() /
               ("grimholt-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~temp_folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;
};

}  // namespace grim::testing
