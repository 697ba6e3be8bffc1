// Every character of the game's text tables shows as its own glyph in the language that shows it:
// the face chosen for the language, or the face it falls back to, has it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/log.h"
#include "platform/sdl/text_cache.h"
#include "platform/sdl/text_layout.h"
#include "texts/text_tables.h"

namespace grim::sdl {
namespace {

// Each language's cells of the interface table, the monster names and the built texts.
std::set<char32_t> characters_of(std::size_t language) {
    std::set<char32_t> out;
    std::vector<char32_t> cps;
    auto add = [&](const std::string& cell) {
        cps.clear();
        decode_utf8(cell, cps);
        for (char32_t cp : cps)
            if (cp != U'\n' && cp != U' ') out.insert(cp);
    };
    const text_tables& t = game_text_tables();
    for (const interface_row& r : t.interface) add(r.cells[language] + r.suffix);
    for (const auto* rows : {&t.monster_names, &t.built})
        for (const keyed_row& r : *rows) add(r.cells[language]);
    return out;
}

TEST(glyph_cover, every_character_of_every_table_is_in_the_face_that_draws_it) {
    memory_log_sink log;
    text_cache cache(nullptr, log);
    if (!cache.has_font()) GTEST_SKIP() << "the Noto CJK font is not installed";
    for (std::size_t l = 0; l < language_count; ++l) {
        cache.set_language(language_codes[l]);
        std::ostringstream missing;
        for (char32_t cp : characters_of(l))
            if (!cache.draws(cp)) missing << " U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(cp);
        EXPECT_EQ(missing.str(), "") << language_codes[l];
    }
}

// The CJK faces lack U+0458 (Cyrillic je); Noto Sans draws it, in Russian and wherever it turns up.
TEST(glyph_cover, a_letter_the_cjk_faces_lack_is_drawn_from_noto_sans) {
    memory_log_sink log;
    text_cache cache(nullptr, log);
    if (!cache.has_font()) GTEST_SKIP() << "the Noto CJK font is not installed";
    for (const char* code : {"RUSIA", "JAPAN", "ENGLISH"}) {
        cache.set_language(code);
        EXPECT_TRUE(cache.draws(U'\u0458')) << code;
        EXPECT_TRUE(cache.draws(U'ж')) << code;
        EXPECT_FALSE(cache.draws(U'\uE000')) << code;   // a private-use point no face has
    }
    // Without Noto Sans, Russian is still drawn from the CJK faces and the log says why.
    text_cache no_sans(nullptr, log, default_font_file(), 400, "/nonexistent/NotoSans.ttf");
    no_sans.set_language("RUSIA");
    EXPECT_TRUE(no_sans.draws(U'ж'));
    EXPECT_FALSE(no_sans.draws(U'\u0458'));
    EXPECT_TRUE(log.contains("Russian is drawn with the CJK faces"));
}

}  // namespace
}  // namespace grim::sdl
