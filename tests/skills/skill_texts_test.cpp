// The skill panels in the chosen language: names, descriptions with their numbers in each
// language's order and form, the cooldown line and the passive label.
#include <gtest/gtest.h>

#include "skills/artifact_script.h"
#include "platform/preference_store.h"
#include "texts/text_script.h"
#include "tests/skills/skill_screen_world.h"

namespace grim {
namespace {

using testing::skill_world;
using cs = canvas_skill_script;

// The colour tags around a highlighted value. Where they close is part of each expectation: "50"
// is coloured alone, while "8.27 seconds." takes its unit and full stop inside.
const std::string G = "<color='#5DEC67'>";
const std::string E = "</color>";

// One panel in one language. The cooldown field also holds the label that passive skills 9 and 10
// show in place of a cooldown.
struct panel_case {
    const char* language;
    int skill;
    const char* name;
    std::string info;
    const char* cooldown;
};

// All the cases run in one world, so each also shows that a panel is fully rewritten over the text
// of the language before it.
TEST(skill_texts, panels_follow_the_language_with_its_own_number_order) {
    skill_world w([](preference_store& s) {
        // Skills without a stored level stay at level 1, which is where the table's 50 for skill 1
        // and 400 for skill 2 come from.
        s.set_int("SKILL_6_LEVEL", 10);   // +68 % for 8.27 s
        s.set_int("SKILL_7_LEVEL", 10);   // 8027 damage, 3.09 s
        s.set_int("SKILL_3_LEVEL", 10);
    });
    // "RUSIA" with one S is the setting that selects Russian, so it must be spelled that way here.
    // The last row's "RUSSIA" matches no language, which is what makes it the fallback case.
    const panel_case cases[] = {
        {"ENGLISH", 1, "Lightning Bolt", "Immediately " + G + "50" + E + " Lightning damage.", "Cooldown : 7sec"},
        {"ENGLISH", 3, "Shout of anger", "Critical attack rate increases\nsignificantly for " + G + "8.27 seconds." + E,
         "Cooldown : 60sec"},
        {"ENGLISH", 6, "Power of transcendence",
         "Monster damage increased\nby " + G + "+68%" + E + " for " + G + "8.27 seconds." + E, "Cooldown : 60sec"},
        {"ENGLISH", 7, "Freeze", "Immediately " + G + "8027" + E + " Ice damage,\nStop boss time for " + G + "3.09 seconds." + E,
         "Cooldown : 40sec"},
        {"ENGLISH", 9, "Aura of battlefield", "All monsters increase attack power\nby " + G + "+20%" + E, "Sustained skill"},
        // Korean says the seconds first in skill 6, and writes its own word for them.
        {"KOREA", 6, "초월의 힘", "몬스터 공격력이 " + G + "8.27초" + E + " 동안 " + G + "+68%" + E + " 증가합니다.",
         "재사용 대기 : 60초"},
        {"KOREA", 3, "분노의 함성", "치명타 확률이 " + G + "8.27초" + E + " 동안 크게 증가합니다.", "재사용 대기 : 60초"},
        {"KOREA", 10, "집중 공격", "모든 몬스터의 치명타 공격력이\n" + G + "+20%" + E + " 증가합니다.", "지속 스킬"},
        // Russian keeps the English order.
        {"RUSIA", 6, "Трансценденција", "Урон монстров увеличен\nна " + G + "+68%" + E + " на " + G + "8.27 секунд" + E,
         "Время ожидания : 60секунд"},
        {"RUSIA", 2, "Oгонь штормовой", "Мгновенно наносит " + G + "400" + E + " урона огнём.", "Время ожидания : 20секунд"},
        {"JAPAN", 8, "ポイズン", "5秒間,毎秒" + G + "130" + E + "の毒攻撃をします", "クールタイム : 30秒"},
        // A setting outside the six reads English.
        {"RUSSIA", 1, "Lightning Bolt", "Immediately " + G + "50" + E + " Lightning damage.", "Cooldown : 7sec"},
    };
    text_script& texts = *text_script::text_script_singlton;
    for (const auto& c : cases) {
        // Changing the setting alone leaves the panels as they are; the call after it writes them
        // anew.
        text_script::language_string = c.language;
        texts.skill_text_set();
        const std::string n = std::to_string(c.skill);
        EXPECT_EQ(w.text("skill_" + n + "_name_Text").text, c.name) << c.language << " " << c.skill;
        EXPECT_EQ(w.text("skill_" + n + "_info_Text").text, c.info) << c.language << " " << c.skill;
        EXPECT_EQ(w.text("skill_" + n + "_colltime_Text").text, c.cooldown) << c.language << " " << c.skill;
    }
    EXPECT_EQ(w.text("skill_6_lv_Text").text, "Lv.10");
}

// Sets the skill values directly, past the level formulas, and rewrites one panel at a time.
TEST(skill_texts, numbers_take_their_own_forms) {
    skill_world w;
    text_script& texts = *text_script::text_script_singlton;
    // The short form cuts and does not round: 123456 is 123.456 thousand and shows as 123.4K,
    // where rounding would give 123.5K. The table's 8027 is still written in full.
    cs::skill_1_damage = 123456;
    texts.skill_info_set(1);
    EXPECT_EQ(w.text("skill_1_info_Text").text, "Immediately " + G + "123.4K" + E + " Lightning damage.") << "the short form";
    cs::skill_3_act_time = 8;
    texts.skill_info_set(3);
    // Searching from the opening tag pins the whole number: "8.00 seconds." would not match.
    EXPECT_NE(w.text("skill_3_info_Text").text.find(G + "8 seconds."), std::string::npos) << "no decimal point";
    cs::skill_9_damage = 1000;
    texts.skill_info_set(9);
    EXPECT_NE(w.text("skill_9_info_Text").text.find("+1000%"), std::string::npos) << "a percent is never shortened";

    // The cooldown line shows the catalogue's cooldown whatever the artifacts take off it.
    artifact_script::artifact_skill_time_bonus = 30;
    texts.skill_info_set(1);
    EXPECT_EQ(w.text("skill_1_colltime_Text").text, "Cooldown : 7sec");
    // The numbers just outside 1 to 10. No check follows, so the test here is that both calls
    // return.
    texts.skill_info_set(0);
    texts.skill_info_set(11);   // no such skill: nothing written, nothing broken
}

// Follows the texts through the screen's own clicks, where the test above calls the text script
// directly.
TEST(skill_texts, an_upgrade_rewrites_its_panel_and_a_tab_switch_all_ten) {
    skill_world w([](preference_store& s) {
        s.set_int("SLOT_1_MONSTER_NUM", 1);
        s.set_string("GOLD_TOTAL", "100000");
        s.set_string("SKILL_BUY_STRING", "1");
    });
    auto& screen = w.open();
    // Skill 2 is not owned, yet its panel is already filled in when the editor opens.
    EXPECT_EQ(w.text("skill_2_info_Text").text, "Immediately " + G + "400" + E + " Fire damage");
    // Level 1 to 2 takes skill 1 from 50 to 63 damage, and its panel must show that without a tab
    // switch.
    screen.skill_upgrade_click(1);
    EXPECT_EQ(w.text("skill_1_lv_Text").text, "Lv.2");
    EXPECT_EQ(w.text("skill_1_info_Text").text, "Immediately " + G + "63" + E + " Lightning damage.");

    // A new language shows at the next tab switch.
    text_script::language_string = "KOREA";
    // Still English: the setting has changed, but nothing has rewritten the panel yet.
    EXPECT_EQ(w.text("skill_2_name_Text").text, "Fire Storm");
    screen.skill_set_type(2);
    EXPECT_EQ(w.text("skill_2_name_Text").text, "파이어스톰");
    // The upgraded 63 survives the change of language, so the rewrite reads the skill's current
    // damage and not its first value.
    EXPECT_EQ(w.text("skill_1_info_Text").text, "즉시 " + G + "63" + E + "의 번개 피해를 줍니다.");
}

}  // namespace
}  // namespace grim
