// Monster names in the six languages and the setters' fallbacks for a setting outside them.
#include <gtest/gtest.h>

#include "battle/monster_script.h"
#include "tests/texts/text_test_support.h"

namespace grim {
namespace {

using testing::text_game;

// The rows share one game and run in order, each overwriting the name the one before it left. The
// last row must stay "3. Wild Wolf", because the loop over numbers off the ladder expects to find
// that name untouched.
TEST(monster_names, numbered_names_in_every_language) {
    struct row {
        const char* language;
        int num;
        const char* name;
    };
    const row rows[] = {
        {"ENGLISH", 7, "7. Goblin Fighter"},   {"ENGLISH", 55, "55. Lord of the Abyss"},
        {"KOREA", 1, "1. 슬라임"},               {"KOREA", 24, "24. 지옥의 언데드"},
        {"KOREA", 41, "41. 임모탈 샌드맨"},      {"JAPAN", 41, "41. 不朽"},
        {"JAPAN", 43, "43. 執行者"},            {"CHINA", 1, "1. 粘液"},
        {"CHINA", 41, "41. 不朽"},              {"TAIWAN", 43, "43. 執行者"},
        {"TAIWAN", 1, "1. 粘液"},               {"RUSIA", 52, "52. Kraken"},
        {"RUSIA", 7, "7. Гоблин-боец"},        {"RUSSIA", 7, "7. Goblin Fighter"},   // not a code: English
        {"", 3, "3. Wild Wolf"},
    };
    text_game g;
    g.start_play();
    for (const row& r : rows) {
        // Written straight into the static, with no table applied, so the name can only come from
        // the setter reading the language at the call. "RUSSIA" and the empty string both end in
        // the English names.
        text_script::language_string = r.language;
        g.texts().monster_name_set(r.num);
        EXPECT_EQ(text_script::select_monster_name, r.name) << r.language << " " << r.num;
    }
    // A number off the ladder keeps the last name.
    for (int off : {0, 56, -1}) {
        g.texts().monster_name_set(off);
        EXPECT_EQ(text_script::select_monster_name, "3. Wild Wolf") << off;
    }
}

TEST(monster_texts, a_setting_outside_the_six_takes_the_fallbacks) {
    text_game g;
    g.start_play();
    // Set after the start, because the start replaces an unknown stored setting with English and
    // the setters would then never meet a code outside the six.
    text_script::language_string = "RUSSIA";
    g.texts().monster_summon_failed();
    EXPECT_EQ(g.text("text_monster_failed_text").text, "Failed to summon!");
    const std::pair<char, const char*> team[] = {{'a', "All Monsters ATK + 30%"},
                                                 {'b', "All Monsters SPD + 2%"},
                                                 {'c', "All Critical ATK + 30%"},
                                                 {'d', "All Monsters Critical Chance +2%"},
                                                 {'e', "Stage Gold Increase +30%"}};
    for (const auto& [letter, text] : team) {
        g.texts().monster_skill_text_what_2(letter);
        EXPECT_EQ(text_script::skill_bonus_string, text) << letter;
    }
    g.texts().monster_skill_text_what_2('f');   // no team bonus: the last text stays
    EXPECT_EQ(text_script::skill_bonus_string, "Stage Gold Increase +30%");
    // The number goes into the line as it stands: 90 gives "Attack +90%".
    text_script::skill_bonus = 90;
    g.texts().skill_text_set('a');
    EXPECT_EQ(text_script::skill_bonus_string, "Attack +90%");
}

TEST(monster_texts, the_gate_panel_in_the_chosen_language) {
    text_game g;
    g.start_play();
    g.texts().text_korea_set();
    // One bonus per letter, laid out two to a line: a and b, a line break, then c and d. The bonus
    // of d counts for all monsters and is the one wrapped in a colour tag.
    monster_script::monster_skill = "abcd";
    g.texts().monster_skill_text_set();
    EXPECT_EQ(g.text("monster_skill_0_text").text,
              "\xC2\xB7공격력 +120%       \xC2\xB7공격속도 +8%\n\xC2\xB7치명타 공격력 +120%"
              "       <color=#FF9900>\xC2\xB7모든 몬스터 치명타 확률 +2%</color>");
    g.texts().monster_summon_failed();
    EXPECT_EQ(g.text("text_monster_failed_text").text, "소환 실패!");
    g.texts().text_rusia_set();
    // Called again because the Russian table does not write the failed line; without this call it
    // would stay Korean.
    g.texts().monster_summon_failed();
    EXPECT_EQ(g.text("text_monster_failed_text").text, "Призыв не удался!");
}

TEST(monster_texts, the_shop_pop_up_copies_the_item_shown_for_three_to_six_only) {
    text_game g;
    g.start_play();
    g.add_every_target();
    g.texts().text_china_set();
    g.texts().shop_pop_text_set(6);
    EXPECT_EQ(g.text("shop_pop_text_name").text, "恶魔契约");
    EXPECT_EQ(g.text("shop_pop_text_info").text, "怪物召唤概率提高+10%。");
    // The neighbours of the range on both sides. The name must still be the one item 6 left, so
    // the call with 6 has to come first.
    for (int num : {2, 7}) {
        g.texts().shop_pop_text_set(num);
        EXPECT_EQ(g.text("shop_pop_text_name").text, "恶魔契约") << num;
    }
    g.texts().shop_pop_text_set(3);
    EXPECT_EQ(g.text("shop_pop_text_name").text, "胜利之旗");
}

}  // namespace
}  // namespace grim
