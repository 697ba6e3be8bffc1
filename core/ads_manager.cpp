/*
 * Drives rewarded ads, the interstitial and the banner through the engine's ads service, and gates
 * the first loads behind consent. Control runs from start to gather_consent, from its completion
 * to initialize_ads, and from there to the first interstitial and rewarded requests; the banner
 * waits for its own calls. When a full-screen ad closes, its handler requests the next one. A
 * rewarded ad's prize travels in ad_name, which has to be set before the reward is reported and is
 * cleared by the grant, a close or a failed opening. Completions handed to the service for loads,
 * consent and initialisation are wrapped in while_alive.
 */
#include "core/ads_manager.h"

#include <string>

#include "battle/effect_manager.h"
#include "core/game_manager_script.h"
#include "core/saved_keys.h"
#include "core/shop_script.h"
#include "platform/preference_store.h"

namespace grim {

namespace {

// The value is printed as the service gives it, with no scaling: 2500 and "USD" give "2500 USD".
std::string amount_text(long value, const std::string& currency) { return std::to_string(value) + " " + currency; }

// 10 as "10", 2.5 as "2.5".
std::string reward_text(const ad_reward& r) {
    std::string n = std::to_string(r.amount);
    // to_string writes a floating-point amount with six decimals, so "2.500000" is trimmed to
    // "2.5" and "10.000000" to "10.", whose bare point goes next. The point also stops the trim
    // from reaching the zero that belongs to 10.
    n.erase(n.find_last_not_of('0') + 1);
    if (n.back() == '.') n.pop_back();
    return n + " " + r.type;
}

}  // namespace

void ads_manager::bind_fields(field_binder& b) {
    b.text(GRIM_FIELD(banner_adid_android));
    b.text(GRIM_FIELD(inter_adid_android));
    b.text(GRIM_FIELD(reward_adid_android));
    b.number(GRIM_FIELD(timerset));
    b.text(GRIM_FIELD(request_keyword), field_need::optional);
    b.object(GRIM_FIELD(consent_pop));
}

// Configures the service, restores the interstitial's countdown, and gathers consent: a backend
// with an ad network then loads the first ads; the one without answers with no fill.
void ads_manager::start() {
    engine& e = eng();
    e.ads().configure(true, true);
    // A stored countdown is taken whatever its value, so progress towards the next interstitial
    // survives a restart. Testing for the key itself, not for a zero, keeps a missing entry apart
    // from a stored 0.
    timer = e.store().kind_of("xtimer") == stored_kind::absent ? timerset : stored_int(e, "xtimer");
    ad_name = "";
    // Hidden before consent is gathered, because gather_consent may switch the screen on; in the
    // other order a form just asked for would vanish.
    consent_pop->set_active(false);
    gather_consent();
}

// ---- rewarded ads ----

void ads_manager::RewardShow() { reward_show(); }

// True means that the service was told to show the ad, not that a reward was earned.
// watchVideoPlay relies on this to decide whether to stop time.
bool ads_manager::reward_show() {
    if (!_rewardedAd || !_rewardedAd->can_show()) {
        eng().log().line("Rewarded ad is not ready yet.");
        return false;
    }
    eng().log().line("Showing rewarded ad.");
    // ad_name is read when the reward is reported, not when the ad is shown, so it must stay in
    // place for as long as the ad runs.
    _rewardedAd->show([this](const ad_reward& r) {
        eng().log().line("Rewarded ad granted a reward: " + reward_text(r));
        grant(ad_name);
    });
    return true;
}

// The reward of the ad just watched, once: the name is cleared before anything is granted.
void ads_manager::grant(const std::string& what) {
    // The copy is needed: reward_show passes ad_name itself by reference, so clearing the member
    // also empties `what`, and the comparisons below would match nothing.
    const std::string name = what;
    ad_name = "";
    // A name that matches no branch, the empty one included, grants nothing. battle_point_plus
    // caps the total at five, so a point won with five held does not raise it.
    if (name == "battle_point") {
        if (auto* g = game_manager_script::game_manager_script_singleton) g->battle_point_plus();
    } else if (name == "powerx2" || name == "bonus") {
        shop_manager_shop_script = eng().active_scene()->find_component<shop_script>(true);
        if (shop_manager_shop_script == nullptr) return;
        if (name == "powerx2") shop_manager_shop_script->x2_time_go();
        else shop_manager_shop_script->bonus_time_go();
    } else if (name == "box") {
        if (auto* m = effect_manager::effect_manager_singlton) m->box_open();
    }
}

void ads_manager::RequestRewardBasedVideo() {
    // The old ad is dropped before the new one is requested, so reward_show answers "not ready"
    // until the load completes. After a failed load it stays that way until another request
    // succeeds.
    if (_rewardedAd) DestroyRewardAd();
    eng().log().line("Loading rewarded ad.");
    eng().ads().load_rewarded(reward_adid_android, while_alive([this](std::shared_ptr<rewarded_ad> ad,
                                                                       std::optional<std::string> error) {
        if (error) {
            eng().log().line("Rewarded ad failed to load an ad with error : " + *error);
            return;
        }
        if (!ad) {
            eng().log().line("Unexpected error: Rewarded load event fired with null ad and null error.");
            return;
        }
        eng().log().line("Rewarded ad loaded with response : " + ad->response_info());
        _rewardedAd = std::move(ad);
        // The move has emptied `ad`, so the handlers are attached through the member.
        RegisterEventHandlers(*_rewardedAd);
    }));
}

void ads_manager::DestroyRewardAd() {
    eng().log().line("Destroying rewarded ad.");
    _rewardedAd.reset();
}

void ads_manager::RegisterEventHandlers(rewarded_ad& ad) {
    ad.events.paid = [this](long v, const std::string& c) { eng().log().line("Rewarded ad paid " + amount_text(v, c) + "."); };
    ad.events.impression = [this] { eng().log().line("Rewarded ad recorded an impression."); };
    ad.events.clicked = [this] { eng().log().line("Rewarded ad was clicked."); };
    ad.events.opened = [this] { eng().log().line("Rewarded ad full screen content opened."); };
    ad.events.closed = [this] {
        restore_time();
        ad_name = "";   // closed before the reward: nothing is owed
        RequestRewardBasedVideo();
        eng().log().line("Rewarded ad full screen content closed.");
    };
    // An ad that reward_show accepted can still fail to open, and watchVideoPlay may have stopped
    // time for it by then, so this path gives the time scale back as a close does.
    ad.events.failed = [this](const std::string& error) {
        restore_time();
        ad_name = "";
        eng().log().line("Rewarded ad failed to open full screen content with error : " + error);
    };
}

// This and watchVideoPlayNotKey show the ad with time still running. The argument is ignored; the
// reward is whatever ad_name already holds.
void ads_manager::watchVideo(const std::string&) { RewardShow(); }
void ads_manager::watchVideoPlayNotKey() { RewardShow(); }

// Time stops only while an ad is really on screen.
void ads_manager::watchVideoPlay(const std::string&) {
    if (reward_show()) stop_time();
}

void ads_manager::stop_time() {
    // Only the first stop saves the scale. With a scale of 2, a second call would otherwise save
    // the 0 set by the first, and restore_time would leave the game frozen instead of returning to
    // 2.
    if (!stopped_scale_) stopped_scale_ = eng().time().time_scale;
    eng().set_time_scale(0);
}

void ads_manager::restore_time() {
    // The rewarded handlers call this for ads that never stopped time as well; with no saved scale
    // the current one is left alone.
    if (!stopped_scale_) return;
    eng().set_time_scale(*stopped_scale_);
    stopped_scale_.reset();
}

// ---- the interstitial ----

void ads_manager::ShowAds() {
    // A request made while no ad is ready returns here and does not count towards the next
    // interstitial.
    if (!_interstitialAd || !_interstitialAd->can_show()) {
        eng().log().line("Interstitial ad is not ready yet.");
        return;
    }
    eng().log().line("Showing interstitial ad.");
    // With timerset at 3, the timer goes 3 to 2, then 2 to 1, and the third request brings it to
    // 0, shows the ad and sets it back to 3. A stored value of 0 or less shows the ad on the first
    // counted request.
    timer -= 1;
    if (timer <= 0) {
        _interstitialAd->show();
        eng().log().line("Showroi");
        timer = timerset;
    }
    // Stored after every counted request, shown or not, so that start can pick the count up again.
    eng().store().set_int("xtimer", timer);
}

void ads_manager::RequestInterstitial() {
    // Works as the rewarded request does: the held ad goes first, and ShowAds counts nothing until
    // a new one has loaded.
    if (_interstitialAd) DestroyInter();
    eng().log().line("Loading interstitial ad.");
    eng().ads().load_interstitial(inter_adid_android, while_alive([this](std::shared_ptr<interstitial_ad> ad,
                                                             std::optional<std::string> error) {
        if (error) {
            eng().log().line("Interstitial ad failed to load an ad with error : " + *error);
            return;
        }
        if (!ad) {
            eng().log().line("Unexpected error: Interstitial load event fired with null ad and null error.");
            return;
        }
        eng().log().line("Interstitial ad loaded with response : " + ad->response_info());
        _interstitialAd = std::move(ad);
        RegisterEventHandlers(*_interstitialAd);
    }));
}

void ads_manager::DestroyInter() {
    eng().log().line("Destroying interstitial ad.");
    _interstitialAd.reset();
}

void ads_manager::RegisterEventHandlers(interstitial_ad& ad) {
    ad.events.paid = [this](long v, const std::string& c) { eng().log().line("Interstitial ad paid " + amount_text(v, c) + "."); };
    ad.events.impression = [this] { eng().log().line("Interstitial ad recorded an impression."); };
    ad.events.clicked = [this] { eng().log().line("Interstitial ad was clicked."); };
    ad.events.opened = [this] { eng().log().line("Interstitial ad full screen content opened."); };
    // An interstitial carries no reward and does not stop time here, so a close has nothing to
    // settle before the next load.
    ad.events.closed = [this] {
        RequestInterstitial();
        eng().log().line("Interstitial ad full screen content closed.");
    };
    ad.events.failed = [this](const std::string& error) {
        eng().log().line("Interstitial ad failed to open full screen content with error : " + error);
    };
}

// ---- the banner ----

void ads_manager::RequestBanner() {
    eng().log().line("Creating banner view.");
    if (_bannerView) DestroyBannerAd();
    _bannerView = eng().ads().create_banner(banner_adid_android);
    // The events are attached before LoadAd calls load, so the outcome of the first load is logged
    // too.
    ListenToAdEvents();
    eng().log().line("Banner view created.");
}

void ads_manager::LoadAd() {
    // The view is created on demand, on first use or after DestroyBannerAd; an existing one is
    // kept and loaded again. ShowBanner and HideBanner create nothing and do nothing without a
    // view.
    if (!_bannerView) RequestBanner();
    eng().log().line("Loading banner ad.");
    _bannerView->load();
}

void ads_manager::ShowBanner() {
    if (!_bannerView) return;
    eng().log().line("Showing banner view.");
    _bannerView->show();
}

void ads_manager::HideBanner() {
    if (!_bannerView) return;
    eng().log().line("Hiding banner view.");
    _bannerView->hide();
}

void ads_manager::DestroyBannerAd() {
    eng().log().line("Destroying banner view.");
    _bannerView.reset();
}

// Needs _bannerView to be set, as RequestBanner does just before the call. The loaded handler
// reads the view through the member when it fires.
void ads_manager::ListenToAdEvents() {
    banner_events& ev = _bannerView->events;
    ev.loaded = [this] { eng().log().line("Banner view loaded an ad with response : " + _bannerView->response_info()); };
    ev.load_failed = [this](const std::string& e) { eng().log().line("Banner view failed to load an ad with error : " + e); };
    ev.paid = [this](long v, const std::string& c) { eng().log().line("Banner view paid " + amount_text(v, c) + "."); };
    ev.impression = [this] { eng().log().line("Banner view recorded an impression."); };
    ev.clicked = [this] { eng().log().line("Banner view was clicked."); };
    ev.opened = [this] { eng().log().line("Banner view full screen content opened."); };
    ev.closed = [this] { eng().log().line("Banner view full screen content closed."); };
}

// ---- consent and initialisation ----

// Where the service needs the player's answer, the game's consent screen asks for it.
void ads_manager::gather_consent() {
    eng().log().line("Gathering consent.");
    consent_controller& consent = eng().ads().consent();
    consent.gather(while_alive([this](std::optional<std::string> error) {
        consent_controller& c = eng().ads().consent();
        if (error) eng().log().line("Failed to gather consent with error: " + *error);
        else eng().log().line("Consent status: " + c.status());
        // An error is only logged; whether ads may start is asked of the service in both cases.
        if (c.can_request_ads()) initialize_ads();
    }));
    // Checked as soon as gather returns, without waiting for its completion to run.
    if (consent.form_required()) consent_pop->set_active(true);
}

void ads_manager::consent_agree() { consent_answered(true); }
void ads_manager::consent_decline() { consent_answered(false); }

// Closes the screen and passes the answer on. Ads are not started from here but from the
// completion given to gather.
void ads_manager::consent_answered(bool granted) {
    consent_pop->set_active(false);
    eng().ads().consent().answer(granted);
}

void ads_manager::initialize_ads() {
    // Stops a second start both while initialisation runs and after it is done, so consent can be
    // gathered again without initialising twice.
    if (_isInitialized.has_value()) return;
    // Set before the call, since a completion that ran inside initialize would otherwise have its
    // result overwritten with false.
    _isInitialized = false;
    eng().log().line("Initializing the ads service.");
    eng().ads().initialize(while_alive([this](std::optional<adapter_status> status) {
        if (!status) {
            eng().log().line("Failed to initialize the ads service.");
            // Back to absent, so that a later gathering of consent can try again.
            _isInitialized.reset();
            return;
        }
        for (const auto& [name, state] : *status) eng().log().line("Adapter " + name + " is " + state);
        eng().log().line("The ads service is initialized.");
        _isInitialized = true;
        HandleInitCompleteAction(*status);
    }));
}

void ads_manager::HandleInitCompleteAction(const adapter_status&) {
    eng().log().line("Initialization complete.");
    RequestInterstitial();
    RequestRewardBasedVideo();
}

void ads_manager::OpenPrivacyOptions() {
    consent_controller& c = eng().ads().consent();
    c.show_privacy_options(while_alive([this](std::optional<std::string> error) {
        if (error) eng().log().line("Failed to show consent privacy form with error: " + *error);
        else eng().log().line("Privacy form opened successfully.");
    }));
    // If the service still needs an answer, consent is gathered anew, which also brings the game's
    // consent screen back.
    if (c.form_required()) gather_consent();
}

// ---- logs ----

void ads_manager::LogResponseInfo() {
    if (_interstitialAd) eng().log().line(_interstitialAd->response_info());
}
void ads_manager::LogResponseInfoBanner() {
    if (_bannerView) eng().log().line(_bannerView->response_info());
}
void ads_manager::LogResponseInfoReward() {
    if (_rewardedAd) eng().log().line(_rewardedAd->response_info());
}
void ads_manager::PrintStatus(const std::string& message) { eng().log().line(message); }

// A rewarded ad asked for by name, from the shop's offers or a scene button.
void game_manager_script::ad_btn_click(const std::string& what) {
    // The manager is looked up in the active scene on each click; without one the click does
    // nothing.
    ads = eng().active_scene()->find_component<ads_manager>(true);
    if (ads == nullptr) return;
    // The name goes in before the show, because the reward callback reads it from the manager.
    // RewardShow, unlike watchVideoPlay, leaves time running.
    ads->ad_name = what;
    ads->RewardShow();
}

}  // namespace grim
