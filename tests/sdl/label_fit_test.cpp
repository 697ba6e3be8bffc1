// Every text of the play scene, in each of the six languages, fits its box as the window draws it
// at 1080 x 1920 and at 540 x 960: no word cut, no line wider than the box, and the lines' letters
// within its height.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/log.h"
#include "platform/sdl/text_cache.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"
#include "texts/text_script.h"
#include "texts/text_tables.h"

namespace grim::sdl {
namespace {

// What does not fit, one line per text; empty when all do.
std::string misfits(text_cache& cache, engine& e, float scale) {
    std::ostringstream out;
    for (const auto& o : e.active_scene()->objects()) {
        const ui_text* t = o->get_component<ui_text>();
        if (t == nullptr || t->text.empty()) continue;
        text_request r;
        r.text = t->text;
        r.font_size = t->font_size;
        r.best_fit = t->best_fit;
        r.min_size = t->min_size;
        r.max_size = t->max_size;
        r.rich_text = t->rich_text;
        r.box_width = o->rect_size.x * scale;
        r.box_height = o->rect_size.y * scale;
        r.scale = scale;
        const text_fit f = cache.fit(r);
        const std::size_t lines = f.wrapped.lines.size();
        const float ink_height = lines == 0 ? 0 : static_cast<float>(lines - 1) * f.line_height + static_cast<float>(f.px);
        const bool too_wide = f.wrapped.broke_a_word || f.wrapped.width > r.box_width + 1;
        const bool too_tall = r.box_height > 0 && ink_height > r.box_height + 1;
        if (too_wide || too_tall)
            out << "  " << o->name() << (too_wide ? " too wide" : " too tall") << " (" << lines << " lines at "
                << f.px << " px in " << r.box_width << " x " << r.box_height << "): " << t->text << "\n";
    }
    return out.str();
}

TEST(label_fit, every_text_fits_its_box_in_every_language_at_both_window_sizes) {
    testing::game_fixture g;
    g.start_play();
    memory_log_sink log;
    text_cache cache(nullptr, log);
    if (!cache.has_font()) GTEST_SKIP() << "the Noto CJK font is not installed";
    auto& texts = g.get<text_script>("text_manager");
    using setter = void (text_script::*)();
    const setter setters[] = {&text_script::text_korea_set, &text_script::text_english_set, &text_script::text_japan_set,
                              &text_script::text_china_set, &text_script::text_taiwan_set, &text_script::text_rusia_set};
    for (std::size_t l = 0; l < language_count; ++l) {
        const setter set = setters[l];   // called through a copy: GCC 12's bounds check misreads setters[l] in a member call
        (texts.*set)();
        cache.set_language(language_codes[l]);
        for (float scale : {1.0f, 0.5f})
            EXPECT_EQ(misfits(cache, g.eng(), scale), "") << language_codes[l] << " at " << 1080 * scale << " x " << 1920 * scale;
    }
}

}  // namespace
}  // namespace grim::sdl
