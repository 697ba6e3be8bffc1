// grimholt: the game in a window, or its scenes on the headless backend.
//
//   grimholt [--data DIR] [--verbose]                        the game (its log in DIR/grimholt.log)
//   grimholt --headless [--data DIR] [--seed N] [SCRIPT]      the headless driver (script or standard input)
//   --assets DIR and --scene NAME choose other scene files and the first scene (tests use them);
//   --help lists every option and the driver's commands (app/options.cpp).
//   --time-server URL (or GRIMHOLT_TIME_SERVER) is the address whose time.php dates the daily bonus.
//   --realtime keeps the driver's frames to the clock, for games that duel over a real server.
//   --cloud DIR (or GRIMHOLT_CLOUD_DIR) is the cloud save's folder, by default DIR/cloud of --data.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/driver.h"
#include "app/game_registry.h"
#include "app/options.h"
#include "platform/cloud_storage.h"
#include "platform/curl/curl_web_client.h"
#include "platform/store_service.h"
#include "platform/test_ads_service.h"
#include "platform/headless/headless_host.h"
#ifdef GRIM_HAVE_NATS
#include "platform/nats/nats_room.h"
#endif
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

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : "grimholt";
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    grim::game_options defaults;
    defaults.data_dir = default_data_dir();
    defaults.assets = GRIM_ASSET_DIR;
    if (const char* env = std::getenv("GRIMHOLT_TIME_SERVER"); env != nullptr) defaults.time_server = env;
    if (const char* env = std::getenv("GRIMHOLT_CLOUD_DIR"); env != nullptr) defaults.cloud_dir = env;
    auto parsed = grim::parse_options(args, std::move(defaults));
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << program << ": " << *error << "\n" << "run '" << program << " --help' for the options\n";
        return 2;
    }
    const grim::game_options& o = std::get<grim::game_options>(parsed);
    if (o.help) {
        std::cout << grim::help_text(program);
        return 0;
    }

    grim::curl_web_client web;
    grim::folder_cloud_storage cloud(o.cloud_dir.empty() ? o.data_dir + "/cloud" : o.cloud_dir);
    grim::component_registry registry;
    grim::register_game(registry);

    // The duel room: the NATS server of the settings, or none (every search fails at once).
#ifdef GRIM_HAVE_NATS
    grim::nats_room_settings duel = grim::nats_room_settings_from_environment();
    if (!o.duel_server.empty()) duel.address = o.duel_server;
    if (auto problem = duel.address.empty() ? std::nullopt : grim::nats_address_problem(duel.address)) {
        std::cerr << program << ": the duel server's address cannot be used: " << *problem << "\n";
        return 2;
    }
    grim::nats_room duel_room(duel);
    grim::room_service* room = &duel_room;
#else
    grim::offline_room duel_room("this build has no network duel room");
    grim::room_service* room = &duel_room;
#endif

    if (!o.headless) {
#ifdef GRIM_HAVE_DESKTOP
        return grim::run_desktop(registry, {.data_dir = o.data_dir,
                                            .asset_dir = o.assets,
                                            .first_scene = o.first_scene,
                                            .program = program,
                                            .web = &web,
                                            .time_server = o.time_server,
                                            .room = room,
                                            .cloud = &cloud,
                                            .verbose = o.verbose});
#else
        std::cerr << "This build has no window; run the headless driver: " << program << " --headless [SCRIPT]\n";
        return 1;
#endif
    }

    web.start();   // the window's start loads it at the first request instead
    grim::headless_options h;
    h.scene_dir = o.assets + "/scenes";
    h.data_dir = o.data_dir;
    h.seed = o.seed;
    h.echo_log = true;
    h.web = &web;
    h.time_server = o.time_server;
    h.room = room;
    h.real_time = o.real_time;
    h.cloud = &cloud;
    grim::test_ads_service test_ads;
    if (o.test_ads) h.ads = &test_ads;
    grim::test_store_service test_store;
    if (o.test_store) h.purchases = &test_store;
    grim::headless_host host(registry, std::move(h));
    grim::driver_options d;
    d.first_scene = o.first_scene;
#ifdef GRIM_HAVE_DESKTOP
    d.screenshot = grim::desktop_screenshots(o.assets);
    d.layout = grim::desktop_layout_checks(o.assets);
#endif
    if (o.script_file.empty()) return grim::run_driver(host, std::cin, std::cout, std::cerr, d);
    std::ifstream in(o.script_file);
    std::error_code ec;
    if (!in || std::filesystem::is_directory(o.script_file, ec)) {
        std::cerr << "line 1: cannot read script '" << o.script_file << "'"
                  << (std::filesystem::is_directory(o.script_file, ec) ? ": it is a folder" : "") << "\n";
        return 2;
    }
    return grim::run_driver(host, in, std::cout, std::cerr, d);
}
