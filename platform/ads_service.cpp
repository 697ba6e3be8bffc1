/*
 * Stands in for an ad network by answering every request without an ad. Completions of
 * initialisation and of rewarded and interstitial loads wait in `pending_` until `deliver` runs
 * them in the order they were asked. Banners and consent bypass that queue: their callbacks run
 * inside the call itself.
 */
#include "platform/ads_service.h"

#include <utility>

namespace grim {

namespace {

// A banner with nothing to show: every load fails with no fill.
class empty_banner final : public banner_view {
public:
    void load() override {
        // Calling an empty std::function throws, so a banner whose owner set no handler fails
        // silently.
        if (events.load_failed) events.load_failed("no fill");
    }
    void show() override {}
    void hide() override {}
    std::string response_info() const override { return ""; }
};

}  // namespace

class no_fill_ads_service::no_consent final : public consent_controller {
public:
    void gather(std::function<void(std::optional<std::string>)> done) override { done(std::nullopt); }
    bool form_required() const override { return false; }
    void answer(bool) override {}
    bool can_request_ads() const override { return true; }
    std::string status() const override { return "not required"; }
    void show_privacy_options(std::function<void(std::optional<std::string>)> done) override {
        done(std::string("no privacy options: this build shows no ads"));
    }
};

void no_fill_ads_service::initialize(std::function<void(std::optional<adapter_status>)> done) {
    pending_.push_back([done = std::move(done)] { done(adapter_status{}); });
}

void no_fill_ads_service::load_rewarded(const std::string&, ad_loaded<rewarded_ad> done) {
    pending_.push_back([done = std::move(done)] { done(nullptr, std::string("no fill")); });
}

void no_fill_ads_service::load_interstitial(const std::string&, ad_loaded<interstitial_ad> done) {
    pending_.push_back([done = std::move(done)] { done(nullptr, std::string("no fill")); });
}

std::shared_ptr<banner_view> no_fill_ads_service::create_banner(const std::string&) {
    return std::make_shared<empty_banner>();
}

consent_controller& no_fill_ads_service::consent() {
    // Made on first use and then kept, so the returned reference stays good for as long as the
    // service lives.
    if (!consent_) consent_ = std::make_shared<no_consent>();
    return *consent_;
}

void no_fill_ads_service::deliver() {
    // The queue is emptied before any callback runs, so one that asks for another load adds to the
    // fresh `pending_` and is answered by the next `deliver`.
    auto now = std::exchange(pending_, {});
    for (auto& f : now) f();
}

}  // namespace grim
