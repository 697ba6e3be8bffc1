#pragma once
// The ads service: rewarded, interstitial and banner ads behind a consent form.
//
// The game's ads manager (core/ads_manager) is its only user. Every event reaches the game on the
// engine's thread, between frames (the engine calls `deliver`). Ads are shared pointers: a backend
// keeps only weak ones, so an ad the game destroys never hears of itself again.
//
// This build has two backends: `no_fill_ads_service` here, which has no ad network and answers every
// load with no fill; and `test_ads_service` (platform/test_ads_service.h), which fills on demand.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace grim {

// What a full-screen ad reports once shown. Every member may be empty.
struct ad_events {
    std::function<void(long value, const std::string& currency)> paid;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const std::string& error)> failed;   // it could not open
};

struct ad_reward {
    double amount = 0;
    std::string type;
};

class rewarded_ad {
public:
    virtual ~rewarded_ad() = default;
    virtual bool can_show() const = 0;
    // `earned` is called once if the player watched long enough for the reward.
    virtual void show(std::function<void(const ad_reward&)> earned) = 0;
    virtual std::string response_info() const = 0;
    ad_events events;
};

class interstitial_ad {
public:
    virtual ~interstitial_ad() = default;
    virtual bool can_show() const = 0;
    virtual void show() = 0;
    virtual std::string response_info() const = 0;
    ad_events events;
};

struct banner_events {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> load_failed;
    std::function<void(long value, const std::string& currency)> paid;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> opened;
    std::function<void()> closed;
};

// A banner of the standard size at the top of the screen.
class banner_view {
public:
    virtual ~banner_view() = default;
    virtual void load() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual std::string response_info() const = 0;
    banner_events events;
};

// The player's consent. Where a form is needed the game shows its own consent screen and hands the
// player's answer to `answer`; `gather` completes after that (or at once when no form is needed).
class consent_controller {
public:
    virtual ~consent_controller() = default;
    // `done` gets an error text, or nothing when consent was gathered.
    virtual void gather(std::function<void(std::optional<std::string> error)> done) = 0;
    virtual bool form_required() const = 0;       // the game must show its consent screen now
    virtual void answer(bool granted) = 0;         // the player's answer on that screen
    virtual bool can_request_ads() const = 0;
    virtual std::string status() const = 0;
    virtual void show_privacy_options(std::function<void(std::optional<std::string> error)> done) = 0;
};

using adapter_status = std::map<std::string, std::string>;   // adapter name to its state

template <class Ad>
using ad_loaded = std::function<void(std::shared_ptr<Ad> ad, std::optional<std::string> error)>;

class ads_service {
public:
    virtual ~ads_service() = default;
    // Whether this backend has any ad to show; without one the game gives its rewards without ads.
    virtual bool has_ad_network() const = 0;
    // Events on the game's thread; the game paused while the app is in the background.
    virtual void configure(bool events_on_main_thread, bool pause_in_background) = 0;
    // `done` gets the adapters' states, or nothing when initialisation failed.
    virtual void initialize(std::function<void(std::optional<adapter_status>)> done) = 0;
    virtual void load_rewarded(const std::string& unit, ad_loaded<rewarded_ad> done) = 0;
    virtual void load_interstitial(const std::string& unit, ad_loaded<interstitial_ad> done) = 0;
    virtual std::shared_ptr<banner_view> create_banner(const std::string& unit) = 0;
    virtual consent_controller& consent() = 0;
    // Hands over the events and completions that came in since the last frame.
    virtual void deliver() = 0;
};

// No ad network: consent needs no form, initialisation succeeds with no adapter, and every load
// ends with "no fill" (on the next frame, as a network's answer would).
class no_fill_ads_service final : public ads_service {
public:
    bool has_ad_network() const override { return false; }
    void configure(bool, bool) override {}
    void initialize(std::function<void(std::optional<adapter_status>)> done) override;
    void load_rewarded(const std::string& unit, ad_loaded<rewarded_ad> done) override;
    void load_interstitial(const std::string& unit, ad_loaded<interstitial_ad> done) override;
    std::shared_ptr<banner_view> create_banner(const std::string& unit) override;
    consent_controller& consent() override;
    void deliver() override;

private:
    class no_consent;
    std::shared_ptr<consent_controller> consent_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace grim
