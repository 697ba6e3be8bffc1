// Drawing with the software renderer at 540 x 960: one frame of a busy battle screen (target:
// under 4 ms) with the heap allocations it makes (target: none while nothing changes), the same
// with one counter changing every frame (target: no allocations either, as counters draw from the
// glyph atlas), and the time from start to the first drawn frame (target: under 300 ms; the start
// in a real window against a blank one is bench/window_start_bench). The art is the game's own: the look table and the icon set, each
// picture rasterised once at the size it is shown.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/allocation_counter.h"
#include "platform/component_registry.h"
#include "platform/headless/headless_host.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/ui.h"

namespace {

constexpr int width = 540;
constexpr int height = 960;

// A battle screen's worth: a background, castles, 8 slot monsters with skeletons, sparks,
// 55 book thumbnails with stars, 12 damage numbers, counters, bars and buttons.
std::string busy_scene() {
    std::string scene = R"json({"objects": [
      {"name": "camera", "components": [{"type": "camera", "ortho_size": 9.6}]},
      {"name": "bg", "components": [{"type": "sprite_renderer", "sprite": "bg_main_1", "sorting_order": -5}]},
      {"repeat": {"var": "i", "from": 1, "to": 6},
       "object": {"name": "castle_{i}", "pos": ["-4 + 1.6 * {i}", 4], "scale": [0.5, 0.5],
                  "components": [{"type": "sprite_renderer", "sprite": "castle_{i}_{i}"}]}},
      @slots@
      {"repeat": {"var": "i", "from": 1, "to": 6},
       "object": {"name": "spark_{i}", "pos": ["-4 + 1.4 * {i}", 2],
                  "components": [{"type": "particle_system", "looping": true, "play_on_awake": true}]}},
      {"name": "canvas", "components": [{"type": "ui_canvas"}], "children": [
        {"repeat": {"var": "i", "from": 1, "to": 55},
         "object": {"name": "book_{i}", "pos": ["-500 + 18 * {i}", "-600 + 16 * {i}"],
                    "size": [100, 100], "components": [{"type": "ui_image", "sprite": "monster_thumb_{i}"}],
                    "children": [{"name": "book_star_{i}", "pos": [0, -40], "size": [90, 27],
                                  "components": [{"type": "ui_image", "sprite": "star_3"}]},
                                 {"name": "book_name_{i}", "pos": [0, 40], "size": [110, 30],
                                  "components": [{"type": "ui_text", "text": "Monster {i}", "best_fit": true, "min_size": 10, "max_size": 24}]}]}},
        {"repeat": {"var": "i", "from": 1, "to": 12},
         "object": {"name": "damage_{i}", "pos": ["-440 + 80 * {i}", 450], "scale": [1.4, 1.4], "size": [200, 50],
                    "components": [{"type": "ui_text", "text": "<color=#FFD700>{i}23.4K</color>", "font_size": 28}]}},
        {"name": "gold", "pos": [-300, 900], "size": [300, 60], "components": [{"type": "ui_text", "text": "1000", "font_size": 40}]},
        {"name": "mana", "pos": [0, 900], "size": [300, 60], "components": [{"type": "ui_text", "text": "마나 4500", "font_size": 40}]},
        {"name": "hp", "pos": [0, 700], "size": [900, 40], "components": [{"type": "ui_image", "sprite": "hp_bar", "fill": "horizontal", "fill_amount": 0.6}]},
        {"repeat": {"var": "i", "from": 1, "to": 5},
         "object": {"name": "skill_{i}", "pos": ["-500 + 170 * {i}", -880], "size": [150, 150],
                    "components": [{"type": "ui_image", "sprite": "skill_icon_{i}", "fill": "radial", "fill_amount": 0.7}]}},
        {"repeat": {"var": "i", "from": 1, "to": 6},
         "object": {"name": "menu_{i}", "pos": ["-630 + 180 * {i}", -760], "size": [170, 80],
                    "components": [{"type": "ui_image", "sprite": "btn_menu_{i}"}, {"type": "ui_button"}]}}
      ]}]})json";
    // Eight slot monsters with the first eight monsters' skins.
    const char* skins[] = {"slime", "bee", "wolf", "bat", "skelton", "murloc", "goblin", "harpy"};
    std::string slots;
    for (int i = 1; i <= 8; ++i) {
        const std::string n = std::to_string(i);
        slots += R"({"name": "slot_)" + n + R"(", "pos": [)" + std::to_string(-5 + 1.2 * i) + R"(, -1],
                  "components": [{"type": "skeleton_animation", "skin": ")" + skins[i - 1] + R"(", "animation": "attack"}],
                  "children": [{"name": "slot_shadow_)" + n + R"(", "pos": [0, -1], "components": [{"type": "sprite_renderer", "sprite": "shadow"}]}]},)";
    }
    const std::string mark = "@slots@";
    scene.replace(scene.find(mark), mark.size(), slots);
    return scene;
}

struct drawing {
    grim::component_registry registry;
    std::unique_ptr<grim::headless_host> host;
    grim::memory_log_sink log;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<grim::sdl::frame_renderer> frame;

    drawing() {
        grim::register_engine_components(registry);
        grim::headless_options o;
        o.scenes = [](std::string_view) -> std::optional<std::string> { return busy_scene(); };
        host = std::make_unique<grim::headless_host>(registry, std::move(o));
        if (auto err = host->eng().load_scene_now("busy")) throw std::runtime_error(*err);
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        if (renderer == nullptr) throw std::runtime_error(SDL_GetError());
        frame = std::make_unique<grim::sdl::frame_renderer>(
            renderer, log, grim::sdl::art_book::load(GRIM_ASSET_DIR, grim::sdl::art_book::default_icon_set_file(), log));
    }
    ~drawing() {
        frame.reset();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    void step() {
        host->frame();
        frame->draw(host->eng(), width, height);
        SDL_RenderFlush(renderer);
    }
};

void BM_busy_frame(benchmark::State& state) {
    drawing d;
    for (int i = 0; i < 120; ++i) d.step();   // past the first drawing of each sprite and text
    long frames = 0;
    const long before = grim::bench::allocations.load();
    for (auto _ : state) {
        d.step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(grim::bench::allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_busy_frame)->Unit(benchmark::kMillisecond);

void BM_busy_frame_with_a_changing_counter(benchmark::State& state) {
    drawing d;
    auto* gold = d.host->eng().find("gold")->get_component<grim::ui_text>();
    for (int i = 0; i < 120; ++i) d.step();
    long frames = 0;
    const long before = grim::bench::allocations.load();
    for (auto _ : state) {
        gold->text = std::to_string(1000 + frames);
        d.step();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(grim::bench::allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_busy_frame_with_a_changing_counter)->Unit(benchmark::kMillisecond);

// From nothing to a drawn frame: the engine, the scene, the renderer, the font and the art.
void BM_start_to_first_frame(benchmark::State& state) {
    for (auto _ : state) {
        drawing d;
        d.step();
        benchmark::DoNotOptimize(d.surface->pixels);
    }
}
BENCHMARK(BM_start_to_first_frame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
