#pragma once
// An ads backend for tests and the headless driver: it fills every load on demand and reports
// what a shown ad does, either by itself (the driver's `--ads test`) or step by step as a test says.
//
// Its settings are its own: whether it fills, whether consent needs the game's form, the test
// devices it names in its log, and an ad inspector that only logs.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_service.h"

namespace grim {

class test_ads_service final : public ads_service {
public:
    struct settings {
        bool fill = true;                 // loads succeed; false: every load fails with "no fill"
        bool consent_form = true;         // consent waits for the game's consent screen
        bool auto_report = true;          // a shown ad reports its impression, its reward and its close
        std::vector<std::string> test_devices{"TEST-DEVICE-1", "TEST-DEVICE-2"};
    };

    test_ads_service() : test_ads_service(settings{}) {}
    explicit test_ads_service(settings s);

    bool has_ad_network() const override { return true; }
    void configure(bool events_on_main_thread, bool pause_in_background) override;
    void initialize(std::function<void(std::optional<adapter_status>)> done) override;
    void load_rewarded(const std::string& unit, ad_loaded<rewarded_ad> done) override;
    void load_interstitial(const std::string& unit, ad_loaded<interstitial_ad> done) override;
    std::shared_ptr<banner_view> create_banner(const std::string& unit) override;
    consent_controller& consent() override;
    void deliver() override;

    // Step by step (auto_report off): what the ad shown last does next, reported at the next frame.
    void report_impression();
    void report_earned(double amount = 10, const std::string& type = "coins");
    void report_closed();
    void report_failed(const std::string& error);
    void open_ad_inspector(std::function<void(std::optional<std::string> error)> done);

    settings config;
    bool configured = false;
    int rewarded_shows = 0;
    int interstitial_shows = 0;
    int banner_loads = 0;
    bool banner_shown = false;
    std::vector<std::string> loaded_units;   // every unit asked for, in order
    std::vector<std::string> notes;          // what the backend did, for tests and the log

private:
    template <class Base>
    class ad;
    class consent_form;
    class banner;
    // The ad on screen: gone when the game has let go of it.
    struct shown_ad {
        std::weak_ptr<void> alive;
        ad_events* events = nullptr;
        std::function<void(const ad_reward&)> earned;
    };
    void on_show(std::weak_ptr<void> alive, ad_events* events, std::function<void(const ad_reward&)> earned);
    void later(std::function<void(shown_ad&)> step);
    std::shared_ptr<consent_form> consent_;
    shown_ad shown_;
    std::deque<std::function<void()>> pending_;
};

}  // namespace grim
