// grimholt: the game in a window, or its scenes on the headless backend.
//
//   grimholt [--data DIR]                                    the game
//   grimholt --headless [--data DIR] [--seed N] [SCRIPT]      the headless driver (script or standard input)
//   --assets DIR and --scene NAME choose other scene files and the first scene (tests use them).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "app/driver.h"
#include "app/game_registry.h"
#include "platform/headless/headless_host.h"
#ifdef GRIM_HAVE_DESKTOP
#include "platform/sdl/desktop.h"
#endif

namespace {

std::string default_data_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::string(xdg) + "/grimholt";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::string(home) + "/.local/share/grimholt";
    return "grimholt-data";
}

int usage() {
    std::cerr << "usage: grimholt [--data DIR] | grimholt --headless [--data DIR] [--seed N] [SCRIPT]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    std::string data_dir = default_data_dir();
    std::string assets = GRIM_ASSET_DIR;
    std::string first_scene = "load";
    std::string script_file;
    std::uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            headless = true;
        } else if (a == "--data") {
            if (!value(data_dir)) return usage();
        } else if (a == "--assets") {
            if (!value(assets)) return usage();
        } else if (a == "--scene") {
            if (!value(first_scene)) return usage();
        } else if (a == "--seed") {
            if (!value(v)) return usage();
            char* end = nullptr;
            seed = std::strtoull(v.c_str(), &end, 10);
            if (end == v.c_str() || *end != '\0') return usage();
        } else if (!a.empty() && a[0] != '-' && script_file.empty()) {
            script_file = a;
        } else {
            return usage();
        }
    }

    grim::component_registry registry;
    grim::register_game(registry);

    if (!headless) {
#ifdef GRIM_HAVE_DESKTOP
        return grim::run_desktop(registry, {.data_dir = data_dir, .asset_dir = assets, .first_scene = first_scene});
#else
        std::cerr << "This build has no window; run the headless driver: grimholt --headless [SCRIPT]\n";
        return 1;
#endif
    }

    grim::headless_options o;
    o.scene_dir = assets + "/scenes";
    o.data_dir = data_dir;
    o.seed = seed;
    o.echo_log = true;
    grim::headless_host host(registry, std::move(o));
    grim::driver_options d;
    d.first_scene = first_scene;
#ifdef GRIM_HAVE_DESKTOP
    d.screenshot = grim::desktop_screenshot;
#endif
    if (script_file.empty()) return grim::run_driver(host, std::cin, std::cout, std::cerr, d);
    std::ifstream in(script_file);
    if (!in) {
        std::cerr << "cannot read script '" << script_file << "'\n";
        return 2;
    }
    return grim::run_driver(host, in, std::cout, std::cerr, d);
}
