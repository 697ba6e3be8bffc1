// The desktop game's window and frame loop.
#include "platform/sdl/desktop.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "platform/log.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/input.h"
#include "platform/sdl/sdl_include.h"
#include "platform/sdl/video_driver.h"
#if __has_include("platform/sqlite_preference_store.h")
#include "platform/sqlite_preference_store.h"
#define GRIM_HAVE_SQLITE_STORE 1
#else
#include "platform/headless/memory_preference_store.h"
#endif

namespace grim {

namespace {

constexpr int window_width = 540;
constexpr int window_height = 960;
constexpr double longest_frame = 1.0 / 3.0;   // a stall (a dragged window) does not jump the game
constexpr double frame_cap = 1.0 / 60.0;

int no_display(const desktop_options& o, const std::string& why) {
    std::cerr << o.program << ": no display could be opened (" << why << "); run the headless driver instead: "
              << o.program << " --headless [SCRIPT]\n";
    return 1;
}

std::string display_missing() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool any = (x != nullptr && *x != '\0') || (w != nullptr && *w != '\0') || (driver != nullptr && *driver != '\0');
    if (!any) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
#endif
    return {};
}

std::unique_ptr<preference_store> open_store(const std::string& data_dir, log_sink& log) {
#ifdef GRIM_HAVE_SQLITE_STORE
    return std::make_unique<sqlite_preference_store>(data_dir + "/grimholt.db", log);
#else
    log.warning("this build keeps the saved game in memory only");
    return std::make_unique<memory_preference_store>();
#endif
}

// The window and its renderer, closed in the right order.
struct window_parts {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~window_parts() {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
    }
};

std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The launch: GRIM_LAUNCH_NS, a steady-clock stamp that a launcher timing the start sets (see
// bench/window_start_bench.cpp), or else the moment the desktop game begins.
std::int64_t launch_ns() {
    const std::int64_t now = steady_ns();
    const char* given = std::getenv("GRIM_LAUNCH_NS");
    if (given == nullptr) return now;
    std::int64_t v = 0;
    const std::string_view text(given);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && v > 0 && v <= now ? v : now;
}

std::string milliseconds_text(std::int64_t ns) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(ns) / 1e6);
    return buf;
}

class desktop_game {
public:
    // Made before the window's renderer exists, on a thread of its own while the window opens
    // (see run_desktop): the log, the store, the engine and the art, without anything drawn yet.
    desktop_game(component_registry& registry, const desktop_options& o, std::int64_t started_ns)
        : started_ns_(started_ns), log_(log_file(o.data_dir), o.verbose, terminal_), audio_(log_, true, o.asset_dir + "/audio/sounds.json", true), frame_(nullptr, log_, sdl::art_book::load(o.asset_dir, sdl::art_book::default_icon_set_file(), log_)) {
        store_ = open_store(o.data_dir, log_);
        engine_services s;
        s.log = &log_;
        s.store = store_.get();
        s.audio = &audio_;
        s.scenes = scene_folder(o.asset_dir + "/scenes");
        s.web = o.web;
        s.time_server = o.time_server;
        if (SDL_Locale* locales = SDL_GetPreferredLocales()) {   // the user's first language, only logged
            if (locales[0].language != nullptr) s.system_language = locales[0].language;
            SDL_free(locales);
        }
        s.room = o.room;
        s.cloud = o.cloud;
        engine_ = std::make_unique<engine>(registry, std::move(s));
        audio_.set_catalog(&engine_->assets());
        engine_->screen().width = width_;   // the window's size as it opens
        engine_->screen().height = height_;
    }

    // The first scene, loaded, and its first frame laid out and rasterised for the window's size;
    // the reason when the scene cannot be loaded.
    std::optional<std::string> prepare(const std::string& first_scene) {
        if (auto err = engine_->load_scene_now(first_scene)) return err;
        frame_.prepare(*engine_, width_, height_);
        return std::nullopt;
    }

    // The window to draw in, once it has its renderer.
    void attach(window_parts& w) {
        win_ = &w;
        frame_.set_renderer(w.renderer);
        if (SDL_RendererInfo info{}; SDL_GetRendererInfo(w.renderer, &info) == 0 && info.name != nullptr)
            log_.write(std::string("drawing with SDL's ") + info.name + " renderer");
        update_screen();
    }
    ~desktop_game() {
        audio_.set_catalog(nullptr);
        engine_.reset();
        if (store_) store_->flush();
    }

    int run() {
        const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        double dt = frame_cap;
        for (;;) {
            if (!pump_events()) break;
            update_screen();
            input_.begin_frame(*engine_, width_, height_);
            if (frames_ % 30 == 0) frame_.set_language(engine_->store().get_string("LANGUAGE_STRING"));
            engine_->frame(static_cast<float>(dt));
            ++frames_;
            open_new_urls();
            copy_new_clipboard();
            if (engine_->quit_requested()) {
                engine_->send_quit();
                break;
            }
            frame_.draw(*engine_, width_, height_);
            SDL_RenderPresent(win_->renderer);
            if (frames_ == 1) {
                log_.write("first frame drawn " + milliseconds_text(steady_ns() - started_ns_) + " ms after the launch");
                audio_.open_device();   // the sound device and files come after the first frame
            }

            Uint64 now = SDL_GetPerformanceCounter();
            double spent = static_cast<double>(now - last) / ticks;
            // Vsync paces the loop where the display has it; where it is claimed but absent (no
            // display, some drivers) the loop would spin, so a frame that came early waits.
            if (spent < frame_cap - 0.001) {
                SDL_Delay(static_cast<Uint32>((frame_cap - spent) * 1000.0));
                now = SDL_GetPerformanceCounter();
                spent = static_cast<double>(now - last) / ticks;
            }
            last = now;
            dt = std::clamp(spent, 0.0, longest_frame);
        }
        return 0;
    }

private:
    // Returns false when the window closes.
    bool pump_events() {
        SDL_Event ev;
        while (SDL_PollEvent(&ev) != 0) {
            switch (ev.type) {
                case SDL_QUIT:
                    engine_->send_quit();
                    return false;
                case SDL_WINDOWEVENT:
                    switch (ev.window.event) {
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                        case SDL_WINDOWEVENT_HIDDEN: set_away(true); break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                        case SDL_WINDOWEVENT_SHOWN: set_away(false); break;
                        default: break;
                    }
                    break;
                case SDL_APP_WILLENTERBACKGROUND: set_away(true); break;
                case SDL_APP_DIDENTERFOREGROUND: set_away(false); break;
                default: input_.handle(ev, width_, height_); break;
            }
        }
        return true;
    }

    void set_away(bool away) {
        if (away == away_) return;
        away_ = away;
        engine_->send_pause(away);
        engine_->send_focus(!away);
    }

    void update_screen() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(win_->renderer, &w, &h);
        if (w <= 0 || h <= 0) return;
        width_ = w;
        height_ = h;
        screen_info& s = engine_->screen();
        s.width = w;
        s.height = h;
        if (s.sleep_timeout == sleep_never) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }

    void open_new_urls() {
        const auto& urls = engine_->opened_urls();
        for (; urls_opened_ < urls.size(); ++urls_opened_)
            if (SDL_OpenURL(urls[urls_opened_].c_str()) != 0) log_.warning(std::string("cannot open the address: ") + SDL_GetError());
    }

    void copy_new_clipboard() {
        if (engine_->clipboard_changes() == clipboard_changes_) return;
        clipboard_changes_ = engine_->clipboard_changes();
        if (SDL_SetClipboardText(engine_->clipboard().c_str()) != 0)
            log_.warning(std::string("cannot set the clipboard: ") + SDL_GetError());
    }

    // The data folder is made first, so that the log file can be opened in it.
    static std::string log_file(const std::string& data_dir) {
        std::error_code ec;
        std::filesystem::create_directories(data_dir, ec);
        if (ec) std::cerr << "error: cannot make the data folder '" << data_dir << "': " << ec.message() << "\n";
        return data_dir + "/grimholt.log";
    }

    std::int64_t started_ns_;
    window_parts* win_ = nullptr;
    stderr_log_sink terminal_;
    desktop_log_sink log_;
    std::unique_ptr<preference_store> store_;
    sdl::desktop_audio audio_;
    sdl::frame_renderer frame_;
    sdl::pointer_input input_;
    std::unique_ptr<engine> engine_;
    int width_ = window_width;
    int height_ = window_height;
    bool away_ = false;
    std::uint64_t frames_ = 0;
    std::size_t urls_opened_ = 0;
    std::uint64_t clipboard_changes_ = 0;
};

}  // namespace

int run_desktop(component_registry& registry, const desktop_options& options) {
    const std::int64_t started = launch_ns();
    if (const std::string why = display_missing(); !why.empty()) return no_display(options, why);
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return no_display(options, SDL_GetError());
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (const std::string name = driver != nullptr ? driver : "";
        !sdl::shows_a_window(name, requested != nullptr ? requested : "")) {
        const std::string why = "only SDL's invisible '" + name + "' video driver started; SDL_VIDEODRIVER=" + name +
                                " allows it";
        SDL_Quit();
        return no_display(options, why);
    }
    int code = 0;
    bool no_window = false;
    std::string why;
    {
        window_parts w;   // outlives the game, whose textures go before the renderer
        // The game and its first frame are made ready on a thread of their own while the window
        // and its renderer open, which takes the most time of the start; nothing of the game
        // touches SDL's video meanwhile.
        std::unique_ptr<desktop_game> game;
        std::optional<std::string> not_started;
        std::thread preparing([&] {
            game = std::make_unique<desktop_game>(registry, options, started);
            not_started = game->prepare(options.first_scene);
            SDL_TLSCleanup();   // the error texts of SDL's calls made without a renderer, kept per thread
        });
        w.window = SDL_CreateWindow("Grimholt", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window_width, window_height,
                                    SDL_WINDOW_RESIZABLE);
        if (w.window == nullptr) {
            no_window = true;
            why = SDL_GetError();
        } else {
            SDL_SetWindowMinimumSize(w.window, 90, 160);
            w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (w.renderer == nullptr) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
        }
        const std::string renderer_error = w.renderer == nullptr ? SDL_GetError() : "";
        preparing.join();
        if (!no_window && w.renderer == nullptr) {
            std::cerr << "grimholt: cannot draw into the window: " << renderer_error << "\n";
            code = 1;
        } else if (!no_window && not_started) {
            std::cerr << "grimholt: cannot start: " << *not_started << "\n";
            code = 1;
        } else if (!no_window) {
            game->attach(w);
            code = game->run();
        }
        game.reset();
    }
    SDL_Quit();
    if (no_window) return no_display(options, why);
    return code;
}

}  // namespace grim
