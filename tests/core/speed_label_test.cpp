// The speed button shows the speed in force after each tap, and keeps it while the game pauses.
#include <gtest/gtest.h>

#include "core/game_manager_script.h"
#include "core/speed_label.h"
#include "platform/ui.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

TEST(speed_label, follows_each_tap_of_the_speed_button) {
    testing::game_fixture g;
    g.start_play();
    auto& label = g.get<ui_text>("speed_btn_label");
    auto& hub = g.get<game_manager_script>("game_manager");
    EXPECT_EQ(label.text, "x1");
    for (const char* shown : {"x1.5", "x2", "x1", "x1.5"}) {
        hub.speed_2_click();
        g.host->frame();
        EXPECT_EQ(label.text, shown);
    }
    g.eng().set_time_scale(0);   // paused
    g.host->frame();
    EXPECT_EQ(label.text, "x1.5");
}

TEST(speed_label, writes_tenths_without_a_trailing_zero) {
    EXPECT_EQ(speed_label_script::text_of(1), "x1");
    EXPECT_EQ(speed_label_script::text_of(1.5f), "x1.5");
    EXPECT_EQ(speed_label_script::text_of(2), "x2");
}

}  // namespace
}  // namespace grim
