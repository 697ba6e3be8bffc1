// The ads manager on the two ads backends: without an ad network every reward comes at once and
// no ad is ever shown; with the filling test backend the consent screen asks first, a rewarded ad
// grants its reward once when it is earned, an early close grants nothing, time stopped for an ad
// comes back, and the interstitial shows on every third request.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "battle/effect_manager.h"
#include "core/ads_manager.h"
#include "core/game_manager_script.h"
#include "core/shop_script.h"
#include "platform/test_ads_service.h"
#include "tests/support/case_names.h"
#include "tests/support/game_fixture.h"

namespace grim {
namespace {

using gm = game_manager_script;

// Counts lines equal to the whole text, not lines that merely contain it.
std::size_t count_of(memory_log_sink& log, const std::string& line) {
    const auto& l = log.lines();
    return static_cast<std::size_t>(std::count(l.begin(), l.end(), line));
}

// A game on the test backend, step by step; consent given unless the test says otherwise.
struct ads_world {
    // Declared before g so that it is destroyed after it: the game is handed a pointer to this
    // backend. With auto_report off, an ad's impression, reward, failure and close happen only
    // when a test reports them.
    test_ads_service ads{test_ads_service::settings{.auto_report = false}};
    std::unique_ptr<testing::game_fixture> g;
    explicit ads_world(bool agree = true) {
        g = std::make_unique<testing::game_fixture>(1, nullptr, nullptr, nullptr, &ads);
        g->start_play();
        // Without consent nothing is loaded, so tests that show an ad need this branch. The frames
        // matter as well, because the backend's answers arrive on later frames.
        if (agree) {
            manager().consent_agree();
            g->host->frames(3);   // initialised, then both ads loaded
        }
    }
    ads_manager& manager() { return g->get<ads_manager>("ads_manager"); }
    effect_manager& fx() { return *effect_manager::effect_manager_singlton; }
    std::size_t logged(const std::string& line) { return count_of(g->log(), line); }
};

TEST(ads_without_a_network, every_reward_comes_at_once_and_no_ad_is_shown) {
    testing::game_fixture g;
    g.start_play();
    // Gives both load requests time to be answered with no fill, which is logged once for each
    // kind of ad.
    g.host->frames(3);
    EXPECT_EQ(gm::shop_ad_item, 1);
    EXPECT_FALSE(g.object("consent_pop").active_self()) << "no form is needed";
    EXPECT_EQ(count_of(g.log(), "Rewarded ad failed to load an ad with error : no fill"), 1u);
    EXPECT_EQ(count_of(g.log(), "Interstitial ad failed to load an ad with error : no fill"), 1u);

    shop_script& shop = g.get<shop_script>("shop_manager");
    shop.x2_btn_click();
    EXPECT_EQ(shop_script::x2_int, 2);
    const int gems = gm::gem_total;
    shop.shop_bonus_click();
    EXPECT_EQ(gm::gem_total, gems + 5);
    effect_manager& fx = *effect_manager::effect_manager_singlton;
    // The box answers a tap only on the battle screens, so the mode is set before the click.
    gm::game_state = "main";
    fx.box_drop();
    fx.box_count_start();
    fx.box_click();
    EXPECT_EQ(fx.gold_busy_count(), 30);
    // Three rewards have been granted by now, the power period, the gems and the box, and none
    // went through an ad.
    EXPECT_EQ(count_of(g.log(), "Showing rewarded ad."), 0u);

    // Asked for anyway, the ad is not there.
    g.get<game_manager_script>("game_manager").ad_btn_click("battle_point");
    EXPECT_EQ(count_of(g.log(), "Rewarded ad is not ready yet."), 1u);
}

TEST(ads_without_a_network, a_scene_built_again_before_the_no_fill_answers_hears_nothing_of_the_old_one) {
    testing::game_fixture g;
    g.start_play();   // both loads asked for; the answers come at the next frame
    // The scene is replaced before any frame has run, so the answers to the old manager's requests
    // are still on their way. If they reached the new scene, the line would be logged twice.
    auto err = g.eng().load_scene_now("play");
    ASSERT_FALSE(err) << *err;
    g.host->frames(3);
    EXPECT_EQ(count_of(g.log(), "Rewarded ad failed to load an ad with error : no fill"), 1u)
        << "the new scene's load only";
}

TEST(ads_with_the_test_backend, the_consent_screen_asks_first_and_a_decline_loads_nothing) {
    ads_world t(false);
    EXPECT_TRUE(t.g->object("consent_pop").active_self());
    EXPECT_TRUE(t.ads.configured) << "events on the game's thread, paused in the background";
    t.manager().consent_decline();
    t.g->host->frames(3);
    EXPECT_FALSE(t.g->object("consent_pop").active_self());
    EXPECT_TRUE(t.ads.loaded_units.empty());
    // Asking for an ad after a decline is allowed: it ends in a log line and no ad.
    t.manager().RewardShow();
    EXPECT_EQ(t.logged("Rewarded ad is not ready yet."), 1u);
}

TEST(ads_with_the_test_backend, a_box_opens_on_the_earned_reward_once_and_the_name_is_cleared) {
    ads_world t;
    ASSERT_EQ(gm::shop_ad_item, 0) << "a backend with ads: the shop's rewards come through them";
    t.fx().box_drop();
    t.fx().box_count_start();
    t.fx().box_click();
    // The click only notes which reward is wanted and shows the ad. The name is kept until the
    // reward is earned and decides what is granted.
    EXPECT_EQ(t.manager().ad_name, "box");
    EXPECT_EQ(t.ads.rewarded_shows, 1);
    t.ads.report_impression();
    // A report is acted on when the next frame runs, so each check of its effect comes after a
    // frame.
    t.g->host->frame();
    EXPECT_EQ(t.fx().gold_busy_count(), 0) << "an impression alone grants nothing";
    t.ads.report_earned();
    t.g->host->frame();
    EXPECT_EQ(t.fx().gold_busy_count(), 30);
    EXPECT_EQ(t.manager().ad_name, "");
    // The first report granted the box and cleared the name, so a second one finds nothing left to
    // grant.
    t.ads.report_earned();   // a second report of the same ad
    t.ads.report_closed();
    t.g->host->frames(2);
    EXPECT_EQ(t.fx().gold_busy_count(), 30);
    EXPECT_EQ(t.logged("Rewarded ad full screen content closed."), 1u);
    // The rewarded ad and the interstitial loaded at the start make two units, and the rewarded ad
    // loaded after the close is the third.
    EXPECT_EQ(t.ads.loaded_units.size(), 3u) << "the next rewarded ad is loaded after the close";

    // The next ad shown with no name set grants nothing.
    t.fx().box_drop();
    // Shown directly and not through the box, so no name is set. A new box was dropped just
    // before, which means the missing name alone holds back the coins.
    t.manager().RewardShow();
    t.ads.report_earned();
    t.g->host->frame();
    EXPECT_EQ(t.fx().gold_busy_count(), 30);
}

TEST(ads_with_the_test_backend, an_ad_closed_before_its_reward_grants_nothing) {
    ads_world t;
    // One chained assignment sets the battle points to 2 and remembers the value for the
    // comparison.
    const int points = gm::battle_point = 2;
    t.g->get<game_manager_script>("game_manager").ad_btn_click("battle_point");
    t.ads.report_impression();
    t.ads.report_closed();
    // All three reports are made before a frame runs, so this also checks their order: once
    // closed, the ad can no longer grant its reward. The close clears the name too.
    t.ads.report_earned();   // too late: the ad is gone
    t.g->host->frames(2);
    EXPECT_EQ(gm::battle_point, points);
    EXPECT_EQ(t.manager().ad_name, "");
}

struct reward_case {
    const char* what;
    const char* name;
};
class ad_rewards : public ::testing::TestWithParam<reward_case> {};

// Every case checks all four rewards, so a name that granted another's reward as well would fail.
// The unknown name "gold" must leave everything as it was.
TEST_P(ad_rewards, each_name_grants_its_reward) {
    ads_world t;
    gm::battle_point = 2;
    const int gems = gm::gem_total;
    // A box is dropped in every case; otherwise the coin count could stay 0 merely because there
    // was no box to open.
    t.fx().box_drop();
    t.g->get<game_manager_script>("game_manager").ad_btn_click(GetParam().name);
    t.ads.report_earned();
    t.g->host->frame();
    const std::string n = GetParam().name;
    EXPECT_EQ(gm::battle_point, n == "battle_point" ? 3 : 2);
    EXPECT_EQ(shop_script::x2_int, n == "powerx2" ? 2 : 1);
    EXPECT_EQ(gm::gem_total, gems + (n == "bonus" ? 5 : 0));
    EXPECT_EQ(t.fx().gold_busy_count(), n == "box" ? 30 : 0);
}

INSTANTIATE_TEST_SUITE_P(ads, ad_rewards,
                         ::testing::Values(reward_case{"battle_point", "battle_point"}, reward_case{"powerx2", "powerx2"},
                                           reward_case{"bonus", "bonus"}, reward_case{"box", "box"},
                                           reward_case{"unknown", "gold"}),
                         testing::named_by_what{});

TEST(ads_with_the_test_backend, time_stopped_for_an_ad_comes_back_when_it_closes_or_fails) {
    ads_world t;
    engine& e = t.g->eng();
    // A scale of 2 and not the usual 1 shows that the earlier value is put back and not just reset
    // to normal speed.
    e.set_time_scale(2);
    t.manager().watchVideoPlay("box");
    EXPECT_FLOAT_EQ(e.time().time_scale, 0);
    // Closed without a reward: time has to return whether or not the ad was earned.
    t.ads.report_closed();
    t.g->host->frame();
    EXPECT_FLOAT_EQ(e.time().time_scale, 2);

    t.g->host->frame();   // the next ad is loaded
    t.manager().watchVideoPlay("box");
    EXPECT_FLOAT_EQ(e.time().time_scale, 0);
    // A failure to show is the other way out of a stopped game. It must restore the time as the
    // close does, or play would stand still for good.
    t.ads.report_failed("the screen was taken");
    t.g->host->frame();
    EXPECT_FLOAT_EQ(e.time().time_scale, 2);

    t.manager().watchVideoPlay("box");   // the failed ad cannot be shown again
    EXPECT_FLOAT_EQ(e.time().time_scale, 2) << "no ad on screen: time goes on";
}

TEST(ads_with_the_test_backend, the_interstitial_shows_on_every_third_request) {
    ads_world t;
    ads_manager& m = t.manager();
    ASSERT_EQ(m.timerset, 3);
    ASSERT_EQ(m.timer, 3) << "no xtimer stored: the frequency";
    // Each request counts down and stores the result, 3 to 2 to 1. The request that finds 1 shows
    // the ad and puts the countdown back to 3.
    m.ShowAds();
    EXPECT_EQ(t.g->store().get_int("xtimer"), 2);
    m.ShowAds();
    EXPECT_EQ(t.g->store().get_int("xtimer"), 1);
    EXPECT_EQ(t.ads.interstitial_shows, 0);
    m.ShowAds();
    EXPECT_EQ(t.ads.interstitial_shows, 1);
    EXPECT_EQ(t.g->store().get_int("xtimer"), 3);
    EXPECT_EQ(t.logged("Showroi"), 1u);
}

TEST(ads_with_the_test_backend, a_stored_countdown_of_0_shows_at_the_next_request_and_none_without_an_ad) {
    test_ads_service ads{test_ads_service::settings{.consent_form = false, .auto_report = false}};
    testing::game_fixture g(1, nullptr, nullptr, nullptr, &ads);
    // Stored before play starts, because the manager takes its countdown from the store when it
    // starts.
    g.store().set_int("xtimer", 0);
    g.start_play();
    ads_manager& m = g.get<ads_manager>("ads_manager");
    m.ShowAds();
    EXPECT_EQ(count_of(g.log(), "Interstitial ad is not ready yet."), 1u);
    // The countdown stays at 0 while no ad is loaded, so the ad that is due is not lost: the next
    // request after loading shows it.
    EXPECT_EQ(g.store().get_int("xtimer"), 0) << "no countdown step without an ad";
    g.host->frames(3);
    m.ShowAds();
    EXPECT_EQ(ads.interstitial_shows, 1);
    EXPECT_EQ(g.store().get_int("xtimer"), 3);
}

TEST(ads_with_the_test_backend, the_banner_loads_shows_and_hides) {
    ads_world t;
    ads_manager& m = t.manager();
    m.ShowBanner();
    EXPECT_FALSE(t.ads.banner_shown) << "no banner view yet";
    // The banner has to be loaded before it can be shown. The earlier ShowBanner is not
    // remembered, so it is called again here.
    m.LoadAd();
    m.ShowBanner();
    EXPECT_EQ(t.ads.banner_loads, 1);
    EXPECT_TRUE(t.ads.banner_shown);
    EXPECT_EQ(t.logged("Banner view recorded an impression."), 1u);
    m.HideBanner();
    EXPECT_FALSE(t.ads.banner_shown);
}

}  // namespace
}  // namespace grim
