// The invasion result line by the kind of castle and the language, and the book's rate.
#include <gtest/gtest.h>

#include "core/game_manager_script.h"
#include "tests/texts/text_test_support.h"

namespace grim {
namespace {

using testing::text_game;

TEST(invasion_result_texts, worded_by_castle_type_in_every_language) {
    struct row {
        const char* language;
        const char* gold;
        const char* mana;
        const char* monster;
        const char* lost;
    };
    // The amount "1.2K" goes in as ready-made text and stands inside the colour tag, so each
    // expected string also fixes where the tag opens and closes and on which side of it the blank
    // falls.
    const row rows[] = {
        {"KOREA", "60초마다 <color='#FFCC00'>1.2K골드</color>를 획득합니다!",
         "60초마다 <color='#00CCFF'>1.2K소울</color>을 획득합니다!", "새로운 몬스터가 도감에 등록되었습니다!", "실패했습니다!"},
        {"ENGLISH", "Earn<color='#FFCC00'> 1.2K gold</color> every 60 seconds!",
         "Earn<color='#FFCC00'> 1.2K soul</color> every 60 seconds!", "New monster is registered!", "Failed!!"},
        {"JAPAN", "60秒ごとに<color='#FFCC00'> 1.2Kゴールド</color>を取得します!",
         "60秒ごとに<color='#FFCC00'> 1.2Kソウル</color>を取得します!", "新しいモンスターが登録しました!", "失敗しました!!"},
        {"CHINA", "你每60秒获得<color='#FFCC00'> 1.2K金币</color>!", "你每60秒获得<color='#FFCC00'> 1.2K点灵魂</color>!",
         "新怪物注册了!", "它失败了!!"},
        {"TAIWAN", "你每60秒獲得<color='#FFCC00'> 1.2K金币</color>!", "你每60秒獲得<color='#FFCC00'> 1.2K點靈魂</color>!",
         "新怪物註冊了!", "它失敗了!!"},
        {"RUSIA", "Вы получаете <color='#FFCC00'> 1.2Kзолота</color> каждые 60 секунд!",
         "Вы получаете <color='#FFCC00'> 1.2Kдуш</color> каждые 60 секунд!", "Новый монстр зарегистрирован!",
         "Это не удалось!!"},
    };
    text_game g;
    g.start_play();
    // The line's text object has to exist before it is fetched below. This call creates it if the
    // scene lacks it, then runs the text script's awake again so that the script finds it.
    g.add_every_target();
    ui_text& line = g.text("win_info_text");
    for (const row& r : rows) {
        // The language is a static string changed while the scene runs. The setters must read it
        // at each call, since nothing is reloaded between rows.
        text_script::language_string = r.language;
        g.texts().invasion_win_info_set("1.2K");
        EXPECT_EQ(line.text, r.gold) << r.language;
        g.texts().invasion_win_info_set_mana("1.2K");
        EXPECT_EQ(line.text, r.mana) << r.language;
        g.texts().invasion_win_info_set_monster();
        EXPECT_EQ(line.text, r.monster) << r.language;
        g.texts().invasion_lose_info_set();
        EXPECT_EQ(line.text, r.lost) << r.language;
    }
    // A setting outside the six leaves the last line, whatever the result.
    text_script::language_string = "RUSSIA";
    // The line still holds the last row's loss text. A setter that wrote anything here would
    // replace it, and "9" appears in no earlier text.
    g.texts().invasion_win_info_set("9");
    g.texts().invasion_win_info_set_mana("9");
    g.texts().invasion_win_info_set_monster();
    EXPECT_EQ(line.text, "Это не удалось!!");
}

TEST(book_texts, the_collection_rate_has_one_decimal_and_a_point) {
    struct row {
        int high;
        const char* shown;
    };
    // The rate is the number reached out of 55 monsters, rounded to one decimal: 3 / 55 = 5.45...%
    // gives 5.5, 10 / 55 = 18.18...% gives 18.2, and 27 / 55 = 49.09...% gives 49.1. A full book
    // keeps its decimal, as 100.0.
    const row rows[] = {{3, "Collect : 5.5%"}, {10, "Collect : 18.2%"}, {27, "Collect : 49.1%"}, {55, "Collect : 100.0%"}};
    text_game g;
    g.start_play();
    for (const row& r : rows) {
        game_manager_script::monster_high_num = r.high;
        g.texts().library_collect_set();
        EXPECT_EQ(text_script::collect_text_string, r.shown) << r.high;
    }
    text_script::language_string = "KOREA";
    g.texts().library_collect_set();
    EXPECT_EQ(text_script::collect_text_string, "수집률 : 100.0%");
    // Outside the six the label stays, while the rate is still worked out.
    text_script::language_string = "";
    // The count drops from 55 to 3 so that the two results differ: a label built again would end
    // in 5.5%, while the kept one still says 100.0%. The bare number, without label or percent
    // sign, does change.
    game_manager_script::monster_high_num = 3;
    g.texts().library_collect_set();
    EXPECT_EQ(text_script::collect_text_string, "수집률 : 100.0%");
    EXPECT_EQ(g.texts().monster_collect_string, "5.5");
}

}  // namespace
}  // namespace grim
