// The game's art: every sprite and skin the scenes use draws as a picture of the icon set or a
// generated shape, each monster as one picture everywhere, blank entries as nothing, and a
// missing or broken icon set as generated shapes with one clear line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ranges>
#include <set>
#include <string>
#include <vector>

#include "battle/monster_catalogue.h"
#include "core/game_manager_script.h"
#include "platform/log.h"
#include "platform/sdl/art_book.h"
#include "tests/support/game_fixture.h"

namespace grim::sdl {
namespace {

// Pixels that something covers.
std::size_t covered(const art_image& img) {
    std::size_t n = 0;
    for (std::size_t k = 3; k < img.rgba.size(); k += 4) n += img.rgba[k] > 32 ? 1 : 0;
    return n;
}

// Every sprite name the play scene and its screens use.
std::vector<std::string> scene_sprites() {
    testing::game_fixture g;
    g.start_play();
    std::vector<std::string> names;
    const asset_catalog& a = g.eng().assets();
    for (std::int32_t id = 0; id < static_cast<std::int32_t>(a.sprite_count()); ++id) names.push_back(a.name_of(sprite{id}));
    return names;
}

std::shared_ptr<const art_book> game_art(memory_log_sink& log) {
    return art_book::load(GRIM_ASSET_DIR, art_book::default_icon_set_file(), log);
}

TEST(art_book, every_sprite_the_scenes_use_draws_as_a_picture_or_as_nothing_for_a_blank) {
    memory_log_sink log;
    const auto book = game_art(log);
    const std::vector<std::string> names = scene_sprites();
    ASSERT_GT(names.size(), 100u);
    std::vector<std::string> generated;
    for (const std::string& name : names) {
        const art_source source = book->source_of(name);
        const art_image img = book->draw(name, 64, 64, false);
        ASSERT_EQ(img.width, 64) << name;
        if (source == art_source::nothing) {
            EXPECT_EQ(name, blank_sprite_name);
            EXPECT_EQ(covered(img), 0u) << name;
            continue;
        }
        EXPECT_GT(covered(img), 64u * 64u / 20) << name << ": too little of it is drawn";
        if (source == art_source::generated) generated.push_back(name);
    }
    if (!book->has_icons()) GTEST_SKIP() << "the icon set is not installed (scripts/icons.sh): every sprite was a generated shape";
    // With the set installed, the monsters, castles, stars, letters, currencies and pickups are
    // all from the set, as are the shop items, the artifacts and the info button (other sprites
    // may be shapes until the table names icons for them).
    for (const std::string& name : generated) {
        for (const char* family : {"monster_thumb_", "castle_", "star_", "skill_icon_", "pickup_", "icon_gold", "icon_gem",
                                   "icon_mana", "icon_scroll", "stage_thum_", "shop_item_", "artifact_icon_", "btn_info"})
            EXPECT_FALSE(name.starts_with(family)) << name << " is a generated shape: the look table or the set lacks its icons";
    }
    for (const std::string& name : book->looks().sprites() | std::views::keys) {
        if (book->source_of(name) == art_source::nothing) continue;
        EXPECT_EQ(book->source_of(name), art_source::icons) << name;
    }
}

TEST(art_book, each_monster_is_one_picture_of_its_own_on_the_gate_in_the_slots_and_the_book) {
    memory_log_sink log;
    const auto book = game_art(log);
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int n = 1; n <= monster_count; ++n) {
        const std::string thumb = "monster_thumb_" + std::to_string(n);
        const monster_entry* m = monster_catalogue_entry(n);
        ASSERT_NE(m, nullptr);
        // The skeleton's skin (gate, slots, duel) draws as the thumbnail (slot panels, book).
        EXPECT_EQ(book->sprite_of_skin(m->skin), thumb) << "skin " << m->skin;
        const art_image img = book->draw_skin(m->skin, 48, 48, false);
        EXPECT_EQ(img.rgba, book->draw(thumb, 48, 48, false).rgba) << thumb;
        pictures.push_back(img.rgba);
    }
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << "monsters " << i + 1 << " and " << j + 1 << " look the same";
    // The empty gate shows nothing.
    EXPECT_EQ(covered(book->draw_skin(empty_gate_skin, 48, 48, false)), 0u);
}

TEST(art_book, without_the_icon_set_one_line_says_so_and_shapes_are_drawn) {
    const std::string missing = (std::filesystem::temp_directory_path() / "grimholt-no-such-icons.json").string();
    memory_log_sink log;
    const auto book = art_book::load(GRIM_ASSET_DIR, missing, log);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("icon set not found"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(missing), std::string::npos) << log.lines()[0];
    EXPECT_FALSE(book->has_icons());
    for (const char* name : {"monster_thumb_3", "castle_5_1", "icon_gold", "star_4", "skill_icon_9"}) {
        EXPECT_EQ(book->source_of(name), art_source::generated) << name;
        EXPECT_GT(covered(book->draw(name, 80, 80, false)), 200u) << name;
    }
    EXPECT_EQ(book->source_of("none"), art_source::nothing);
}

TEST(icon_set, reads_bodies_boxes_and_aliases_and_refuses_a_broken_file) {
    std::string error;
    auto set = icon_set::parse(R"({"prefix": "t", "width": 32, "height": 32,
        "icons": {"dot": {"body": "<circle cx=\"16\" cy=\"16\" r=\"12\" fill=\"#f00\"/>"},
                  "wide": {"body": "<rect width=\"48\" height=\"16\"/>", "width": 48, "height": 16, "hidden": true}},
        "aliases": {"spot": {"parent": "dot"}, "loop": {"parent": "loop"}}})",
                               error);
    ASSERT_TRUE(set) << error;
    EXPECT_EQ(set->size(), 2u);
    const auto dot = set->svg("spot");
    ASSERT_TRUE(dot);
    EXPECT_NE(dot->find("viewBox=\"0 0 32 32\""), std::string::npos) << *dot;
    EXPECT_NE(dot->find("<circle cx=\"16\""), std::string::npos) << *dot;
    EXPECT_NE(set->svg("wide")->find("viewBox=\"0 0 48 16\""), std::string::npos);
    EXPECT_FALSE(set->svg("loop"));
    EXPECT_FALSE(set->svg("absent"));
    // The circle is drawn, red, at the size asked.
    const art_image img = rasterise_svg(*dot, 40, 40);
    ASSERT_EQ(img.width, 40);
    const std::uint8_t* centre = &img.rgba[(20 * 40 + 20) * 4];
    EXPECT_GT(centre[0], 200);
    EXPECT_EQ(centre[3], 255);

    for (const char* broken : {"", "{", R"({"icons": {"dot": {"body": "<circle)", R"({"icons": {}})", "[1, 2]",
                               R"({"icons": {"dot": {"body": 5}}})"}) {
        error.clear();
        EXPECT_FALSE(icon_set::parse(broken, error)) << broken;
        EXPECT_FALSE(error.empty()) << broken;
    }
}

// The game's own small set holds the icons asked for, aliases followed, each drawing as it did
// from the whole set; a name the set lacks is listed and left out.
TEST(icon_set, a_subset_draws_each_icon_as_the_whole_set_does) {
    std::string error;
    auto whole = icon_set::parse(R"({"prefix": "t", "width": 32, "height": 32,
        "icons": {"dot": {"body": "<circle cx=\"16\" cy=\"16\" r=\"12\" fill=\"#f00\"/>"},
                  "wide": {"body": "<rect width=\"48\" height=\"16\"/>", "left": 2, "width": 48, "height": 16},
                  "unused": {"body": "<rect width=\"4\" height=\"4\"/>"}},
        "aliases": {"spot": {"parent": "dot"}}})",
                                 error);
    ASSERT_TRUE(whole) << error;
    std::vector<std::string> missing;
    const std::string text = whole->subset({"spot", "wide", "wide", "ghost", "bad\"name"}, missing);
    EXPECT_EQ(missing, (std::vector<std::string>{"ghost", "bad\"name"}));
    auto small = icon_set::parse(text, error);
    ASSERT_TRUE(small) << error << "\n" << text;
    EXPECT_EQ(small->size(), 2u);
    for (const char* name : {"spot", "wide"}) EXPECT_EQ(small->svg(name), whole->svg(name)) << name;
    EXPECT_FALSE(small->has("unused"));
}

TEST(look_table, reads_layers_wildcards_and_skins_and_names_what_it_cannot_read) {
    std::vector<std::string> errors;
    const look_table t = look_table::parse(R"({"sprites": {
        "castle_2_*": [{"icon": "castle", "tint": [0.5, 0.6, 1]}],
        "castle_2_10": ["castle", {"icon": "flag", "at": [0.8, 0.1], "size": 0.3}],
        "none": [],
        "odd": [7, {"at": [1, 2]}, "ok"]},
      "skins": {"wolf": "monster_thumb_3", "bad": 4}})",
                                           errors);
    ASSERT_NE(t.layers_of("castle_2_4"), nullptr);
    EXPECT_FLOAT_EQ(t.layers_of("castle_2_4")->front().tint.g, 0.6f);
    ASSERT_EQ(t.layers_of("castle_2_10")->size(), 2u);
    EXPECT_FLOAT_EQ((*t.layers_of("castle_2_10"))[1].x, 0.8f);
    EXPECT_EQ(t.layers_of("castle_3_4"), nullptr);
    EXPECT_EQ(t.layers_of("odd")->size(), 1u);   // the two it cannot read are left out
    EXPECT_EQ(t.sprite_of_skin("wolf"), "monster_thumb_3");
    EXPECT_EQ(t.sprite_of_skin("slime"), "");
    EXPECT_EQ(errors.size(), 3u);
    errors.clear();
    look_table::parse("not json", errors);
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace grim::sdl
