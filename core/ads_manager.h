#pragma once
// The game's one ads component: rewarded ads that carry a reward name, the interstitial shown on
// every `timerset`-th request with its countdown stored under "xtimer", the banner at the top, and
// the consent screen. It reaches the ads service through the engine (platform/ads_service.h);
// callers find it by type.
//
// A rewarded ad's reward is granted once, when the service reports it earned; an ad closed early
// grants nothing. Whatever stops time for an ad gives the previous time scale back when it ends.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/ads_service.h"
#include "platform/engine.h"
#include "platform/scene_fields.h"
#include "platform/static_state.h"

namespace grim {

class shop_script;

// Absent: not initialised, or the last attempt failed; false: running; true: done.
#define ADS_MANAGER_STATICS(X) X(std::optional<bool>, _isInitialized, std::nullopt)

class ads_manager : public component {
public:
    ADS_MANAGER_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { ADS_MANAGER_STATICS(GRIM_RESET_STATIC) }

    // Configuration set on the scene object.
    std::string banner_adid_android;
    std::string inter_adid_android;
    std::string reward_adid_android;
    int timerset = 3;
    std::string request_keyword;
    game_object* consent_pop = nullptr;   // the consent screen

    int timer = 0;             // show requests left before the next interstitial ("xtimer")
    std::string ad_name;       // the reward of the next rewarded ad
    shop_script* shop_manager_shop_script = nullptr;

    std::shared_ptr<interstitial_ad> _interstitialAd;
    std::shared_ptr<banner_view> _bannerView;
    std::shared_ptr<rewarded_ad> _rewardedAd;

    void bind_fields(field_binder& b) override;
    void start() override;

    // Rewarded ads.
    void RewardShow();
    void RequestRewardBasedVideo();
    void DestroyRewardAd();
    void watchVideo(const std::string& key);
    void watchVideoPlay(const std::string& key);
    void watchVideoPlayNotKey();

    // The interstitial.
    void ShowAds();
    void RequestInterstitial();
    void DestroyInter();

    // The banner.
    void RequestBanner();
    void LoadAd();
    void ShowBanner();
    void HideBanner();
    void DestroyBannerAd();

    // Consent and initialisation.
    void gather_consent();
    void consent_agree();
    void consent_decline();
    void initialize_ads();
    void HandleInitCompleteAction(const adapter_status& status);
    void OpenPrivacyOptions();

    void LogResponseInfo();
    void LogResponseInfoBanner();
    void LogResponseInfoReward();
    void PrintStatus(const std::string& message);
    std::string CreateAdRequest() const { return request_keyword; }

private:
    bool reward_show();   // false when no ad could be shown
    void RegisterEventHandlers(rewarded_ad& ad);
    void RegisterEventHandlers(interstitial_ad& ad);
    void ListenToAdEvents();
    void grant(const std::string& what);
    void consent_answered(bool granted);
    void stop_time();
    void restore_time();
    std::optional<float> stopped_scale_;   // the scale before an ad stopped time

    // A completion the service may call after this manager is gone (the scene reloaded after a
    // wipe): it runs only while the manager lives.
    template <class F>
    auto while_alive(F f) {
        return [alive = std::weak_ptr<char>(alive_), f = std::move(f)](auto&&... args) {
            if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace grim
