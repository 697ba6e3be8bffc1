/*
 * Plays the part of an ad network through a queue: initialisation, loads and what a shown ad does
 * are pushed to `pending_` and run when `deliver` is called. A load hands over an ad that only the
 * game keeps alive; `show` registers it in `on_show`, and later steps check a weak pointer first,
 * so an ad the game has dropped reports nothing. Banners, the consent form and the ad inspector
 * call back without the queue.
 */
#include "platform/test_ads_service.h"

#include <utility>

namespace grim {

// Serves both kinds of ad. It has to be owned by a shared_ptr, as the loads make it; otherwise
// `weak_from_this` would be empty and its steps would be skipped.
template <class Base>
class test_ads_service::ad final : public Base, public std::enable_shared_from_this<ad<Base>> {
public:
    ad(test_ads_service& owner, std::string unit) : owner_(owner), unit_(std::move(unit)) {}
    bool can_show() const override { return !shown_; }
    std::string response_info() const override { return "test ad for " + unit_; }

    // The rewarded ad's show has an earned callback, the interstitial's none.
    void show(std::function<void(const ad_reward&)> earned) {
        shown_ = true;
        owner_.on_show(this->weak_from_this(), &this->events, std::move(earned));
    }
    // With no earned callback, `on_show` counts the show as an interstitial.
    void show() { show(nullptr); }

private:
    test_ads_service& owner_;
    std::string unit_;
    bool shown_ = false;   // an ad shows once; the game loads the next one
};

class test_ads_service::consent_form final : public consent_controller {
public:
    explicit consent_form(bool form) : form_(form), status_(form ? "required" : "not required") {}
    void gather(std::function<void(std::optional<std::string>)> done) override {
        // Consent that needs no form or is already answered finishes at once; otherwise the
        // callback is kept until `answer`.
        if (!form_ || answered_) {
            done(std::nullopt);
            return;
        }
        waiting_ = std::move(done);
    }
    bool form_required() const override { return form_ && !answered_; }
    void answer(bool granted) override {
        answered_ = true;
        granted_ = granted;
        status_ = granted ? "obtained" : "declined";
        // The state is set first, so the callback already sees the new consent; the exchange
        // empties `waiting_`, so it runs once.
        if (auto done = std::exchange(waiting_, nullptr)) done(std::nullopt);
    }
    bool can_request_ads() const override { return !form_ || (answered_ && granted_); }
    std::string status() const override { return status_; }
    void show_privacy_options(std::function<void(std::optional<std::string>)> done) override {
        if (!answered_) {
            done(std::string("consent has not been gathered"));
            return;
        }
        // `granted_` keeps its old value, but with the form in use `can_request_ads` is false
        // until the next answer, as it tests `answered_` too.
        answered_ = false;   // the game's consent screen asks again
        status_ = "required";
        done(std::nullopt);
    }

private:
    bool form_;
    bool answered_ = false;
    bool granted_ = false;
    std::string status_;
    std::function<void(std::optional<std::string>)> waiting_;
};

class test_ads_service::banner final : public banner_view {
public:
    explicit banner(test_ads_service& owner) : owner_(owner) {}
    void load() override {
        ++owner_.banner_loads;
        if (owner_.config.fill) {
            // These run inside `load`, so the handlers have to be set before it is called.
            if (events.loaded) events.loaded();
            if (events.impression) events.impression();
        } else if (events.load_failed) {
            events.load_failed("no fill");
        }
    }
    void show() override { owner_.banner_shown = true; }
    void hide() override { owner_.banner_shown = false; }
    std::string response_info() const override { return "test banner"; }

private:
    test_ads_service& owner_;
};

test_ads_service::test_ads_service(settings s) : config(std::move(s)) {}

void test_ads_service::configure(bool events_on_main_thread, bool pause_in_background) {
    configured = events_on_main_thread && pause_in_background;
    for (const std::string& id : config.test_devices) notes.push_back("test device " + id);
}

void test_ads_service::initialize(std::function<void(std::optional<adapter_status>)> done) {
    pending_.push_back([done = std::move(done)] { done(adapter_status{{"test adapter", "ready"}}); });
}

void test_ads_service::load_rewarded(const std::string& unit, ad_loaded<rewarded_ad> done) {
    loaded_units.push_back(unit);
    pending_.push_back([this, unit, done = std::move(done)] {
        // `fill` is read at delivery, so a test can still change it after asking for the load.
        if (!config.fill) return done(nullptr, std::string("no fill"));
        done(std::make_shared<ad<rewarded_ad>>(*this, unit), std::nullopt);
    });
}

void test_ads_service::load_interstitial(const std::string& unit, ad_loaded<interstitial_ad> done) {
    loaded_units.push_back(unit);
    pending_.push_back([this, unit, done = std::move(done)] {
        if (!config.fill) return done(nullptr, std::string("no fill"));
        done(std::make_shared<ad<interstitial_ad>>(*this, unit), std::nullopt);
    });
}

std::shared_ptr<banner_view> test_ads_service::create_banner(const std::string&) {
    return std::make_shared<banner>(*this);
}

consent_controller& test_ads_service::consent() {
    // The setting is taken at the first call; changing `config.consent_form` later has no effect.
    if (!consent_) consent_ = std::make_shared<consent_form>(config.consent_form);
    return *consent_;
}

void test_ads_service::on_show(std::weak_ptr<void> alive, ad_events* events,
                               std::function<void(const ad_reward&)> earned) {
    (earned ? rewarded_shows : interstitial_shows) += 1;
    shown_ = {std::move(alive), events, std::move(earned)};
    later([](shown_ad& a) {
        if (a.events->opened) a.events->opened();
    });
    // The reward has to be queued before the close, which clears the earned callback. These steps
    // and the opening run in one delivery, in the order queued.
    if (!config.auto_report) return;
    report_impression();
    report_earned();
    report_closed();
}

// A step runs at the next delivery, and only if the game still holds the ad.
void test_ads_service::later(std::function<void(shown_ad&)> step) {
    // The step reads `shown_` when it runs, not when it is queued, so it acts on the ad shown
    // last.
    pending_.push_back([this, step = std::move(step)] {
        if (shown_.alive.expired()) return;
        step(shown_);
    });
}

void test_ads_service::report_impression() {
    later([](shown_ad& a) {
        if (a.events->paid) a.events->paid(1000, "USD");
        if (a.events->impression) a.events->impression();
    });
}

void test_ads_service::report_earned(double amount, const std::string& type) {
    later([amount, type](shown_ad& a) {
        // Taken out before the call, so a second report gives no second reward; after a close or a
        // failure there is none to take.
        if (auto earned = std::exchange(a.earned, nullptr)) earned({amount, type});
    });
}

void test_ads_service::report_closed() {
    later([](shown_ad& a) {
        a.earned = nullptr;   // closed: no reward can come after
        if (a.events->closed) a.events->closed();
    });
}

void test_ads_service::report_failed(const std::string& error) {
    later([error](shown_ad& a) {
        a.earned = nullptr;
        if (a.events->failed) a.events->failed(error);
    });
}

void test_ads_service::open_ad_inspector(std::function<void(std::optional<std::string>)> done) {
    notes.push_back("ad inspector opened");
    done(std::nullopt);
}

void test_ads_service::deliver() {
    // Steps queued while delivering wait for the next frame.
    auto now = std::exchange(pending_, {});
    // A step may push to `pending_`, which would invalidate the iterators of a loop over that
    // deque itself.
    for (auto& f : now) f();
}

}  // namespace grim
