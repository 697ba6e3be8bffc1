// The amounts that rise or slide in when something is paid out ("+15", "+41800") carry the icon of
// what they pay, the same picture as that thing's counter, beside the number and clear of it.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

struct rising_amount {
    const char* amount;    // the text of the number
    const char* icon;      // the picture beside it
    const char* counter;   // the counter's own picture of the same thing
};

TEST(rising_amounts, each_stands_beside_the_icon_its_counter_shows) {
    testing::game_fixture g;
    g.start_play();
    const rising_amount cases[] = {
        {"gold_plus_text", "gold_plus_icon", "gold_icon"},                                 // a monster sold for gold
        {"mana_plus_text", "mana_plus_icon", "mana_icon"},                                 // a monster given up for soul
        {"artifact_sell_ani_set", "artifact_sell_ani_gem_icon", "gem_icon"},               // an artifact sold
        {"revive_buy_text", "revive_buy_text_icon", "scroll_icon"},                        // revive scrolls bought
        {"revive_buy_high_text", "revive_buy_high_text_icon", "scroll_high_icon"},
        {"ticket_plus_l_text", "ticket_plus_l_text_icon", "ticket_num_1_icon"},            // tickets bought
        {"ticket_plus_r_text", "ticket_plus_r_text_icon", "ticket_num_2_icon"},
        {"invation_get_gold_text", "invasion_get_gold_icon", "gold_icon"},                 // the map's income
        {"invation_get_mana_text", "invasion_get_mana_icon", "mana_icon"},
    };
    for (const rising_amount& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(g.get<ui_image>(c.icon).img, g.get<ui_image>(c.counter).img) << "the counter's picture";
        const game_object& icon = g.object(c.icon);
        const game_object& text = g.object(c.amount);
        EXPECT_TRUE(icon.active_self());
        // Both in the amount's own frame: the icon is its child or its sibling.
        const vec3 at = icon.parent() == &text ? vec3{} : text.local_position;
        const float text_left = at.x - text.rect_size.x / 2;
        EXPECT_LE(icon.local_position.x + icon.rect_size.x / 2, text_left) << "left of the number, clear of it";
        EXPECT_GE(icon.local_position.x + icon.rect_size.x / 2, text_left - 40) << "and close to it";
        EXPECT_NEAR(icon.local_position.y, at.y, 1) << "on the number's line";
        EXPECT_EQ(g.get<ui_text>(c.amount).align, text_align::left) << "the number starts by its icon";
    }
}

}  // namespace
}  // namespace grim
