// The artifact screen: the stored slots read at load and on opening, the eight totals, the rows'
// texts in three languages, the roll with its prices and odds, level-up, sale, and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "battle/monster_script.h"
#include "tests/skills/artifact_world.h"
#include "tests/support/case_names.h"
#include "texts/text_script.h"

namespace grim {
namespace {

using testing::artifact_world;
using as = artifact_script;
using gm = game_manager_script;

// One row of the table test. `stored` is the 21-character saved string: seven records of three
// characters, a letter for the kind, a digit for the stars and a digit for the level. The level
// digit counts from 0, so "a10" is a one-star artifact shown as Lv.1, and a digit of 9 shows as
// Max. "000" marks an empty slot. `totals` must keep the order given beside it, because the test
// compares it by index.
struct totals_case {
    const char* what;
    std::string stored;
    std::array<float, 8> totals;   // attack, speed, crit damage, crit rate, gold, conversion, summon, cooldown
};

class artifact_totals : public ::testing::TestWithParam<totals_case> {};

// Starting the world with a stored string is enough to fill the eight static totals, so they are
// read here before the screen has been opened. They are copied into `got` first, which keeps the
// load-time result apart from the refresh further down.
TEST_P(artifact_totals, are_the_sums_of_the_filled_slots) {
    const totals_case& c = GetParam();
    artifact_world w(c.stored);
    const std::array<float, 8> got{as::artifact_atk_bonus,  as::artifact_speed_bonus, as::artifact_criatk_bonus,
                                   as::artifact_crirate_bonus, as::artifact_gold_bonus, as::artifact_soul_bonus,
                                   as::artifact_summon_bonus, as::artifact_skill_time_bonus};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(got[i], c.totals[i]) << "total " << i;
    // Refreshing again sums from zero.
    w.open();
    // Opening and then refreshing by hand recomputes totals that already hold a result. Added on
    // top of the old ones, the "h59 alone" row would give 280 or more for attack instead of 140.
    w.screen().artifact_all_set();
    EXPECT_FLOAT_EQ(as::artifact_atk_bonus, c.totals[0]);
    EXPECT_FLOAT_EQ(as::artifact_speed_bonus, c.totals[1]);
}

INSTANTIATE_TEST_SUITE_P(
    table, artifact_totals,
    ::testing::Values(
        totals_case{"none", "", {0, 0, 0, 0, 0, 0, 0, 0}},
        // The worked record: attack 50 + 10 × 9, speed 3 + 0.05 × 9.
        totals_case{"h59 alone", "h59000000000000000000", {140, 3.45f, 0, 0, 0, 0, 0, 0}},
        totals_case{"a gap at load keeps its place", "a10000b20000000000000", {20, 3, 0, 0, 0, 0, 0, 0}},
        totals_case{"two of one kind add up", "a10a55000000000000000", {20 + 200, 0, 0, 0, 0, 0, 0, 0}},
        // c32: 60 + 10; d43: 4 + 0.3; e54: 100 + 40; f15: 10 + 5; g34: 4.8; l59: 7.8.
        totals_case{"one of each single kind", "c32d43e54f15g34l59000", {0, 0, 70, 4.3f, 140, 15, 4.8f, 7.8f}},
        // i21: rate 1 + 0.05, damage 20 + 3; j30: gold 30, conversion 9; k51: attack 50 + 10, damage 50 + 3.
        totals_case{"the two-bonus kinds", "i21j30k51000000000000", {60, 0, 23 + 53, 1.05f, 30, 9, 0, 0}}),
    testing::named_by_what{});

// Follows a gap through its three states. At load "a10", "000", "b20" stay in slots 1 to 3;
// opening moves b20 into slot 2 in memory; the store keeps the string with the gap until something
// else writes it. Code that compares the stored string with the one in memory must expect them to
// differ in between.
TEST(artifact_screen, opening_compacts_the_slots_in_memory_and_prices_the_roll) {
    artifact_world w("a10000b20000000000000");
    EXPECT_EQ(w.screen().artifact_slot_string[2], "b20") << "the gap stays until the screen opens";
    EXPECT_EQ(w.text("slot_count_text"), "2 / 7");
    w.open();
    EXPECT_EQ(gm::artifact_save_string, "a10b20000000000000000");
    EXPECT_EQ(w.stored_artifacts(), "a10000b20000000000000") << "stored with the next action or save";
    // This counts the empty slots: seven less the two filled ones.
    EXPECT_EQ(w.screen().artifact_000_chk_int, 5);
    EXPECT_EQ(w.text("slot_count_text"), "2 / 7");
    // The price goes by the number of filled slots, not by which slot is free: 300 for the first
    // artifact, 600 for the second and 900 for the third, as here with two held.
    EXPECT_EQ(w.text("artifact_get_cost_text"), "900");
    EXPECT_EQ(w.text("artifact_get_cost_pop_text"), "900");
    EXPECT_FALSE(w.shown("artifact_slot_1_hide_obj"));
    EXPECT_FALSE(w.shown("artifact_slot_2_hide_obj"));
    EXPECT_TRUE(w.shown("artifact_slot_3_hide_obj"));
    EXPECT_EQ(w.text("artifact_slot_3_name"), "") << "an empty row keeps nothing of what stood there";
    EXPECT_EQ(w.text("artifact_slot_1_up_text"), "300");
}

// A bad record costs its own slot and no other. It is replaced by three characters, "000", so the
// records after it keep their offsets: 'zz9' goes and b20 is still the third record.
TEST(artifact_screen, a_bad_stored_record_empties_its_slot_and_says_so) {
    artifact_world w("a10zz9b20000000000000");
    EXPECT_EQ(gm::artifact_save_string, "a10000b20000000000000");
    EXPECT_TRUE(w.logged("stored ARTIFACT_SAVE_STRING 'a10zz9b20000000000000' is not a value it can hold; using "
                         "'a10000b20000000000000'"));
    EXPECT_FLOAT_EQ(as::artifact_speed_bonus, 3) << "the good records after the bad one count";

    // Read again wherever it is read: a bad string in memory (a cloud copy) is mended record by record.
    gm::artifact_save_string = "h59q11";
    w.screen().artifact_all_set();
    EXPECT_EQ(gm::artifact_save_string, "h59000000000000000000");
    EXPECT_TRUE(w.logged("artifact_save_string: record 2 'q11' is no artifact; that slot is empty"));
    EXPECT_TRUE(w.logged("artifact_save_string: record 3 is missing; that slot is empty"));
    EXPECT_FLOAT_EQ(as::artifact_atk_bonus, 140);
}

// Six slots are filled at the start, which makes the last free slot cost 3000. The 10000 gems
// would pay for more than that, so the refusal at the end comes from the full slots and not from a
// lack of gems.
TEST(artifact_screen, the_top_level_shows_max_and_seven_slots_leave_the_button_price) {
    artifact_world w("a19b20c30d40e50f10000", 10000);
    w.open();
    EXPECT_EQ(w.text("artifact_get_cost_text"), "3000");
    EXPECT_EQ(w.text("artifact_slot_1_lv"), "Max");
    EXPECT_EQ(w.text("artifact_slot_1_up_text"), "Max");
    EXPECT_EQ(w.text("artifact_slot_2_lv"), "Lv.1");
    // The seventh slot is filled for 3000 gems.
    w.roll();
    EXPECT_EQ(gm::gem_total, 7000);
    EXPECT_EQ(w.text("slot_count_text"), "7 / 7");
    // With seven slots filled the price variable still moves on to 4000, but no text shows that
    // figure: the pop-up writes "-" and the button is left alone. Take the price on view from the
    // texts, not from this variable.
    EXPECT_EQ(w.screen().artifact_get_cost_int, 4000);
    EXPECT_EQ(w.text("artifact_get_cost_pop_text"), "-");
    EXPECT_EQ(w.text("artifact_get_cost_text"), "3000") << "the button keeps its last price";
    w.screen().artifact_pop_close();
    w.screen().artifact_pop_open();
    EXPECT_TRUE(w.shown("artifact_no_slot_pop_obj"));
    EXPECT_FALSE(w.shown("artifact_get_pop"));
    EXPECT_EQ(gm::gem_total, 7000) << "nothing charged";
}

// The expected strings carry the rich-text colour tags and the line break, so a change of markup
// fails here as much as a change of wording. Both numbers come from h59: attack 50 + 10 × 9 = 140
// and speed 3 + 0.05 × 9 = 3.45.
TEST(artifact_texts, names_and_descriptions_in_english_korean_and_japanese) {
    struct row {
        const char* language;
        const char* name;
        const char* info;
    };
    const row rows[] = {
        {"ENGLISH", "Belt of War",
         "Damage of All monsters<color='#5DEC67'> +140%</color>,\nAttack Speed<color='#5DEC67'> +3.45%</color>"},
        {"KOREA", "전쟁의 벨트", "모든 몬스터의 공격력<color='#5DEC67'> +140%</color>,\n공격속도<color='#5DEC67'> +3.45%</color>"},
        {"JAPAN", "戦争のベルト",
         "全てのモンスターの攻撃力<color='#5DEC67'> +140%</color>,\n攻撃速度<color='#5DEC67'> +3.45%</color>"},
    };
    for (const row& r : rows) {
        artifact_world w("h59l59a10000000000000", 0, r.language);
        w.open();
        EXPECT_EQ(w.text("artifact_slot_1_name"), r.name) << r.language;
        EXPECT_EQ(w.text("artifact_slot_1_info_text"), r.info) << r.language;
    }
    artifact_world w("l59a10000000000000000");
    w.open();
    EXPECT_EQ(w.text("artifact_slot_1_info_text"), "Reduce skill reuse<color='#5DEC67'> 7.8%</color>") << "no plus sign";
    EXPECT_EQ(w.text("artifact_slot_2_info_text"), "All monsters ATK<color='#5DEC67'> +20%</color>");
    EXPECT_EQ(w.text("artifact_slot_1_lv"), "Max");
    EXPECT_EQ(w.text("artifact_slot_2_lv"), "Lv.1");

    // A letter outside a to l, and a language outside the six, leave both texts as they are.
    as::artifact_name = "kept";
    as::artifact_slot_text = "kept too";
    text_script::text_script_singlton->artifact_slot_text_set('m');
    text_script::language_string = "KLINGON";
    text_script::text_script_singlton->artifact_slot_text_set('a');
    EXPECT_EQ(as::artifact_name, "kept");
    EXPECT_EQ(as::artifact_slot_text, "kept too");
}

// The level-up pop-up puts the first gain before the first ',' of a two-bonus description: the
// ',' between the two bonuses in every language, so the gain never lands inside a number.
TEST(artifact_level_up, pop_up_gains_sit_by_their_bonus_in_every_language) {
    for (const char* language : {"KOREA", "ENGLISH", "JAPAN", "CHINA", "TAIWAN", "RUSIA"}) {
        // The first four records are the kinds with two bonuses, h, i, j and k, which is why the
        // loop stops at slot 4. The single-bonus kinds in slots 5 and 6 have no comma to place a
        // gain by.
        artifact_world w("h58i21j30k51a10l19000", 0, language);
        auto& a = w.open();
        for (int n = 1; n <= 4; ++n) {
            const std::string info = w.text("artifact_slot_" + std::to_string(n) + "_info_text");
            const std::string pop = a.artifact_up_pop_info_set(n);
            const auto comma = info.find(',');
            ASSERT_NE(comma, std::string::npos) << language << " slot " << n;
            // What stands before the first comma, less trailing spaces, must end with the closing
            // tag of the first bonus. A language that wrote 3,4 for 3.4, or put a comma in its
            // wording ahead of the number, would be caught here.
            std::string before = info.substr(0, comma);
            while (!before.empty() && before.back() == ' ') before.pop_back();
            EXPECT_TRUE(before.ends_with("%</color>")) << language << " slot " << n << ": " << info;
            // The first comma has to come straight after the gain's closing tag. "%)</color>" is
            // ten characters long, so the match must start ten places before the comma.
            EXPECT_EQ(pop.find("%)</color>,"), pop.find(',') - 10) << language << " " << pop;
        }
    }
    artifact_world w("h58a10l19000000000000");
    auto& a = w.open();
    // The pop-up shows the present bonus with the gain of one level behind it. For h58 that is 50
    // + 10 × 8 = 130 with +10, and 3 + 0.05 × 8 = 3.4 with +0.05.
    EXPECT_EQ(a.artifact_up_pop_info_set(1),
              "Damage of All monsters<color='#5DEC67'> +130%</color><color='#ffcc00'>(+10%)</color>,\nAttack "
              "Speed<color='#5DEC67'> +3.4%</color><color='#ffcc00'>(+0.05%)</color>");
    EXPECT_EQ(a.artifact_up_pop_info_set(2), "All monsters ATK<color='#5DEC67'> +20%</color><color='#ffcc00'>(+20%)</color>");
    EXPECT_EQ(a.artifact_up_pop_info_set(3), "Reduce skill reuse<color='#5DEC67'> 3.8%</color>") << "no gains at Max";
}

// `artifact_up_click` opens the pop-up for a slot, and `artifact_up_ok` then pays for that same
// slot, so the click has to come first. Both prices met here are 300 times the level shown: 2700
// at Lv.9 and 300 at level 1. The gems and the record are both in the store as soon as the call
// returns.
TEST(artifact_level_up, pays_raises_and_stores_then_shows_max) {
    artifact_world w("b38a10000000000000000", 3000);
    auto& a = w.open();
    a.artifact_up_click(1);
    EXPECT_TRUE(w.shown("artifact_up_pop_obj"));
    EXPECT_EQ(w.text("up_pop_gem_text"), "2700");
    EXPECT_EQ(w.text("up_pop_lv_text"), "Lv.9");
    a.artifact_up_ok();
    EXPECT_EQ(gm::gem_total, 300);
    EXPECT_EQ(w.store().get_int("GEM_TOTAL"), 300);
    EXPECT_EQ(w.stored_artifacts(), "b39a10000000000000000");
    EXPECT_FLOAT_EQ(as::artifact_speed_bonus, 4.9f);
    EXPECT_EQ(w.text("up_pop_lv_text"), "Max");
    EXPECT_EQ(w.text("up_pop_gem_text"), "Max");
    EXPECT_EQ(w.text("up_pop_info_text"), "All monsters attack speed<color='#5DEC67'> +4.9%</color>");
    // At the top, and with too few gems, it only blinks; the record is stored again all the same.
    w.store().set_string("ARTIFACT_SAVE_STRING", "stale");
    a.artifact_up_ok();
    EXPECT_EQ(gm::gem_total, 300);
    EXPECT_EQ(w.stored_artifacts(), "b39a10000000000000000");
    EXPECT_EQ(w.get<ui_text>("gem_total_text").col, (color{1, 0, 0, 1})) << "the counter blinks";
    a.artifact_up_click(2);
    a.artifact_up_ok();
    EXPECT_EQ(gm::gem_total, 0) << "300 gems raise a level-1 artifact";
    EXPECT_EQ(w.stored_artifacts(), "b39a11000000000000000");
}

// A sale takes effect at once: the gems, the record string, the totals and the row all change
// within the call. The sold record becomes "000" where it stood, so b20 stays third and is not
// moved up while the screen is open.
TEST(artifact_sale, pays_by_stars_and_level_and_leaves_a_gap_the_next_roll_fills) {
    artifact_world w("a10c34b20000000000000", 0);
    auto& a = w.open();
    a.slot_sell_click();
    EXPECT_TRUE(w.shown("slot_2_sell_btn"));
    EXPECT_FALSE(w.shown("slot_2_up_btn"));
    EXPECT_EQ(w.text("slot_2_sell_text"), "+1000");
    a.artifact_sell(2);
    EXPECT_EQ(gm::gem_total, 1000);
    EXPECT_EQ(w.store().get_int("GEM_TOTAL"), 1000);
    EXPECT_EQ(w.stored_artifacts(), "a10000b20000000000000");
    // c34 was the only artifact with a critical damage bonus, so the total falls back to zero when
    // the sale sums the slots again.
    EXPECT_FLOAT_EQ(as::artifact_criatk_bonus, 0);
    EXPECT_EQ(w.text("artifact_sell_ani_set"), "+1000");
    EXPECT_TRUE(w.shown("artifact_slot_2_hide_obj"));
    w.host->seconds(1.5);
    EXPECT_FALSE(w.shown("artifact_sell_ani_set"));
    // The 1000 gems from the sale cover this roll and leave 100. The new record goes into the
    // first empty slot, index 1, and not behind b20.
    w.roll();   // 900 gems for two filled slots
    EXPECT_EQ(gm::gem_total, 100);
    EXPECT_NE(a.artifact_slot_string[1], "000") << "the roll fills the gap";
    EXPECT_TRUE(w.shown("slot_2_up_btn")) << "a roll goes back to the level-up view";
}

// Each of the three calls must notice the empty record for itself, since each is called directly
// and not through a button that could be hidden. The marker in the store shows that they leave
// before any write. Slot numbers in calls count from 1 while `artifact_slot_string` counts from 0,
// so slot 2 is index 1.
TEST(artifact_mends, level_up_and_sale_of_an_empty_slot_do_nothing) {
    artifact_world w("a10000000000000000000", 5000);
    auto& a = w.open();
    w.store().set_string("ARTIFACT_SAVE_STRING", "untouched");
    a.artifact_sell(2);
    a.artifact_up_click(2);
    a.artifact_up_set(2);
    EXPECT_FALSE(w.shown("artifact_up_pop_obj"));
    EXPECT_EQ(gm::gem_total, 5000);
    EXPECT_EQ(w.stored_artifacts(), "untouched");
    EXPECT_EQ(a.artifact_slot_string[1], "000");
}

// The button click charges, draws and stores in one go, and the animation afterwards only shows a
// result that is already settled. A game closed while the dice roll therefore keeps the payment
// and the artifact together. With one slot filled the price is 600, which leaves 400.
TEST(artifact_roll, the_draw_is_stored_with_its_payment_before_the_animation) {
    artifact_world w("a10000000000000000000", 1000);
    auto& a = w.open();
    a.artifact_pop_open();
    EXPECT_TRUE(w.shown("artifact_get_pop"));
    a.artifact_get_btn_click();
    // At once, before a frame of the animation: both in the store.
    EXPECT_EQ(w.store().get_int("GEM_TOTAL"), 400);
    const std::string drawn = a.artifact_get_final_string;
    EXPECT_EQ(w.stored_artifacts(), "a10" + drawn + "000000000000000");
    EXPECT_TRUE(as::artifact_get_start_bool);
    EXPECT_FALSE(w.shown("artifact_pop_get_btn"));
    // The attacks are held from the click until the pop-up is closed, not just until the animation
    // ends, as the last check of this test shows.
    EXPECT_FALSE(gm::monster_attack_act_bool) << "the slots rest while the dice roll";
    // The animation only reveals it.
    EXPECT_EQ(w.text("artifact_roll_name_text"), "");
    w.host->seconds(9);
    EXPECT_FALSE(as::artifact_get_start_bool);
    EXPECT_TRUE(w.shown("artifact_pop_ok_btn"));
    EXPECT_NE(w.text("artifact_roll_name_text"), "");
    EXPECT_EQ(w.text("artifact_slot_2_name"), w.text("artifact_roll_name_text"));
    EXPECT_EQ(w.stored_artifacts(), "a10" + drawn + "000000000000000");
    EXPECT_LT(w.object("artifact_icon_roll_set_obj").local_position.y, -165);
    a.artifact_pop_close();
    EXPECT_TRUE(gm::monster_attack_act_bool);
}

// When the strip stops, the artifact won sits framed in gold at the window's centre with its
// stars, and the two decoys beside it are dimmed.
TEST(artifact_roll, the_artifact_won_stands_framed_between_dimmed_decoys) {
    artifact_world w("a10000000000000000000", 1000);
    auto& a = w.open();
    a.artifact_pop_open();
    a.artifact_get_btn_click();
    w.host->seconds(9);
    ASSERT_TRUE(w.shown("artifact_icon_roll_win_frame"));
    const float strip_y = w.object("artifact_icon_roll_set_obj").local_position.y;
    // Gives the left, lower, right and upper edges of a child of the strip. The strip's own y is
    // added because it has scrolled, which puts 0 at the centre of the window. Its x is left out,
    // since the boxes are compared only with each other sideways.
    const auto box = [&](const std::string& name) {
        const game_object& o = w.object(name);
        const float y = strip_y + o.local_position.y;
        return std::array<float, 4>{o.local_position.x - o.rect_size.x / 2, y - o.rect_size.y / 2,
                                    o.local_position.x + o.rect_size.x / 2, y + o.rect_size.y / 2};
    };
    const auto frame = box("artifact_icon_roll_win_frame");
    for (const char* framed : {"artifact_icon_roll_1_Image", "artifact_icon_star_1_Image"}) {
        const auto b = box(framed);
        EXPECT_TRUE(b[0] >= frame[0] && b[1] >= frame[1] && b[2] <= frame[2] && b[3] <= frame[3]) << framed;
    }
    for (const char* decoy : {"artifact_icon_roll_2_Image", "artifact_icon_roll_3_Image"}) {
        const auto b = box(decoy);
        // A decoy may reach up to 5 units into the frame's box, above or below, and still count as
        // outside it.
        EXPECT_TRUE(b[1] >= frame[3] - 5 || b[3] <= frame[1] + 5) << decoy << " stands outside the frame";
        EXPECT_LE(w.get<ui_image>(decoy).col.a, 0.35f) << decoy;
    }
    EXPECT_EQ(w.get<ui_image>("artifact_icon_roll_1_Image").col.a, 1.0f);
    const auto won = box("artifact_icon_roll_1_Image");
    EXPECT_NEAR((won[1] + won[3]) / 2, 0, 10) << "the artifact won stops at the window's centre";
}

// Fills all seven slots from empty, so each price of the ladder is paid once: 9500 gems together,
// leaving 90500. A fresh artifact always has level digit 0, and its bonuses are then whole
// numbers, so a point in the text would mean a fraction or a stray decimal place.
TEST(artifact_roll, the_result_shows_level_one_whole_numbers) {
    artifact_world w("", 100000, "ENGLISH", 7);
    auto& a = w.open();
    for (int i = 0; i < 7; ++i) {
        w.roll();
        const artifact_record r = parse_artifact_record(a.artifact_get_final_string);
        ASSERT_TRUE(r.filled);
        EXPECT_EQ(r.digit, 0);
        const std::string info = w.text("artifact_roll_info_text");
        EXPECT_EQ(info.find('.'), std::string::npos) << info;
        // The result has to be closed before the next pass, because `roll` begins by opening the
        // pop-up again.
        a.artifact_pop_close();
    }
    EXPECT_EQ(gm::gem_total, 100000 - (300 + 600 + 900 + 1200 + 1500 + 2000 + 3000));
}

// The pop-up checks gems and slots when it opens, and the get button checks both again, because
// either can change in between. It opens here with exactly the 600 gems needed, so the price
// itself is enough; one gem less at the click is refused.
TEST(artifact_mends, the_get_button_looks_at_gems_and_slots_again) {
    artifact_world w("a10000000000000000000", 600);
    auto& a = w.open();
    a.artifact_pop_open();
    ASSERT_TRUE(w.shown("artifact_get_pop"));
    gm::gem_total = 599;   // spent elsewhere while the pop-up stood open
    a.artifact_get_btn_click();
    EXPECT_FALSE(w.shown("artifact_get_pop"));
    EXPECT_EQ(gm::gem_total, 599);
    EXPECT_EQ(a.artifact_slot_string[1], "000");
    EXPECT_FALSE(as::artifact_get_start_bool);
    EXPECT_EQ(w.get<ui_text>("artifact_get_cost_text").col, (color{1, 0, 0, 1})) << "the price blinks";

    // The slots filled meanwhile: no roll, no charge.
    gm::gem_total = 100000;
    w.host->seconds(1);
    a.artifact_pop_open();
    for (auto& r : a.artifact_slot_string) r = "b10";
    a.artifact_get_btn_click();
    EXPECT_FALSE(w.shown("artifact_get_pop"));
    EXPECT_TRUE(w.shown("artifact_no_slot_pop_obj"));
    EXPECT_EQ(gm::gem_total, 100000);
}

// Calls the draw by itself, which needs no gems and fills no slot, so it can be repeated freely.
// The fixed seed gives the same draws on each run, so the tolerance below does not make the test
// fail now and then.
TEST(artifact_roll, letters_and_stars_follow_the_draw) {
    artifact_world w("", 0, "ENGLISH", 3);
    auto& a = w.open();
    std::map<char, int> letters;
    std::map<int, int> stars;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        a.artifact_dice_get();
        ++letters[a.artifact_dice_get_string];
        ++stars[a.artifact_dice_get_star_num_final];
        EXPECT_EQ(a.artifact_dice_get_star_num_final, artifact_stars_of_roll(a.artifact_dice_get_star_num));
    }
    EXPECT_EQ(letters.size(), 12u);
    // 499, 310, 150, 30 and 10 in 999 for 1 to 5 stars, within a few standard deviations.
    const double expected[6] = {0, 499, 310, 150, 30, 10};
    for (int s = 1; s <= 5; ++s) {
        const double p = expected[s] / 999, mean = draws * p, sd = std::sqrt(draws * p * (1 - p));
        EXPECT_NEAR(stars[s], mean, 5 * sd) << s << " stars";
    }
}

TEST(artifact_mends, the_empty_gate_price_stops_at_zero) {
    artifact_world w;
    // Set after the world has started, because loading the slots computes this total and would
    // replace a value given earlier. The bonus here takes 18 off the base price of 30.
    as::artifact_summon_bonus = 54.6f;   // seven 5-star ancient books at the top level
    EXPECT_EQ(monster_script::empty_gate_price().to_string(), "12");
    as::artifact_summon_bonus = 100;     // 30 − trunc(33): below zero
    EXPECT_EQ(monster_script::empty_gate_price().to_string(), "0");
}

// The back key has three answers on this screen: nothing while the dice roll, then closing the
// result, then leaving for the main screen. Each press undoes one layer only, so the state is
// still "artifact" after the second press.
TEST(artifact_screen, the_back_key_rests_while_the_dice_roll) {
    artifact_world w("a10000000000000000000", 1000);
    auto& a = w.open();
    a.artifact_pop_open();
    a.artifact_get_btn_click();
    w.host->back();
    w.host->frames(3);
    EXPECT_EQ(gm::game_state, "artifact");
    w.host->seconds(9);
    ASSERT_TRUE(w.object("artifact_get_pop").active_self()) << "the roll's result is up";
    w.host->back();
    w.host->frames(3);
    EXPECT_FALSE(w.object("artifact_get_pop").active_self()) << "the key closes the result first";
    EXPECT_EQ(gm::game_state, "artifact");
    w.host->seconds(0.3);
    w.host->back();
    w.host->frames(3);
    EXPECT_EQ(gm::game_state, "main");
}

}  // namespace
}  // namespace grim
