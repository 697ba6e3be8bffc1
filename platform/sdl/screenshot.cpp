// Screenshots without a display: the frame is drawn by SDL's software renderer into a surface.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/preference_store.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/sdl_include.h"

namespace grim {

namespace {

bool has_display() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (w != nullptr && *w != '\0');
#else
    return true;
#endif
}

// Draws the engine's frame with the software renderer into a surface of that size and hands
// both to `use` (the renderer still open, so what it drew can be read).
template <class Use>
bool draw_offscreen(engine& e, int shot_width, int shot_height, const std::shared_ptr<const sdl::art_book>& art,
                    std::string& error, Use&& use) {
    SDL_SetMainReady();
    bool started_video = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (!has_display()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // The software renderer needs no video driver; starting one only helps it find its bearings.
        started_video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    bool ok = false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, shot_width, shot_height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        error = std::string("no software renderer: ") + SDL_GetError();
    } else {
        sdl::frame_renderer frame(renderer, e.log().sink(), art);
        frame.set_language(e.store().get_string("LANGUAGE_STRING"));
        frame.draw(e, shot_width, shot_height);
        SDL_RenderFlush(renderer);
        ok = use(frame, *surface, error);
    }
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
    if (started_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

bool write_surface(SDL_Surface& surface, const std::string& file, std::string& error) {
    // The screen is opaque: whatever alpha a blend left in the surface, the picture has none.
    SDL_LockSurface(&surface);
    for (int y = 0; y < surface.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(surface.pixels) +
                                              static_cast<std::ptrdiff_t>(y) * surface.pitch);
        for (int x = 0; x < surface.w; ++x) row[x] |= 0xff000000u;
    }
    SDL_UnlockSurface(&surface);
    // An 8-bit RGBA PNG, as SDL_image writes a surface with alpha.
    if (IMG_SavePNG(&surface, file.c_str()) == 0) return true;
    error = "cannot write '" + file + "': " + IMG_GetError();
    return false;
}

bool bad_size(int width, int height, std::string& error) {
    if (width >= 16 && height >= 16 && width <= 4096 && height <= 4096) return false;
    error = "a picture is 16 to 4096 pixels a side";
    return true;
}

}  // namespace

screenshot_function desktop_screenshots(const std::string& asset_dir) {
    auto art = std::make_shared<std::shared_ptr<const sdl::art_book>>();
    return [asset_dir, art](engine& e, const std::string& file, int width, int height, std::string& error) {
        if (bad_size(width, height, error)) return false;
        if (!*art) *art = sdl::art_book::load(asset_dir, sdl::art_book::default_icon_set_file(), e.log().sink());
        return draw_offscreen(e, width, height, *art, error, [&](sdl::frame_renderer&, SDL_Surface& surface, std::string& err) {
            return write_surface(surface, file, err);
        });
    };
}

layout_function desktop_layout_checks(const std::string& asset_dir) {
    auto art = std::make_shared<std::shared_ptr<const sdl::art_book>>();
    return [asset_dir, art](engine& e, int width, int height, std::vector<std::string>& faults, std::string& error) {
        if (bad_size(width, height, error)) return false;
        if (!*art) *art = sdl::art_book::load(asset_dir, sdl::art_book::default_icon_set_file(), e.log().sink());
        return draw_offscreen(e, width, height, *art, error, [&](sdl::frame_renderer& frame, SDL_Surface&, std::string&) {
            sdl::layout_limits limits;
            limits.view_height = frame.view().h;
            faults = sdl::layout_faults(frame.drawn(), frame.view(), limits);
            return true;
        });
    };
}

}  // namespace grim
