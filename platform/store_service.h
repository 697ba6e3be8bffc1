#pragma once
// The store: the platform's purchases of the game's packs for real money.
//
// The shop (core/shop_items.cpp) is its only user. A purchase's answer reaches the game on the
// engine's thread, between frames (the engine calls `deliver`), never inside `purchase` itself.
//
// This build has two backends: `no_store_service` here, which has no store, so nothing can be
// bought; and `test_store_service`, which completes every purchase at once (tests and the
// driver's `--store test`).
#include <functional>
#include <string>
#include <vector>

namespace grim {

class store_service {
public:
    // Whether the purchase went through, and if not why (a line for the log).
    using purchase_done = std::function<void(bool bought, const std::string& problem)>;

    virtual ~store_service() = default;
    // Whether this backend can sell anything; without one every pack button says so.
    virtual bool has_store() const = 0;
    // Buys one product, named by the game ("gem_1", "set_2", "item_3").
    virtual void purchase(const std::string& product, purchase_done done) = 0;
    // Hands over the answers that came in since the last frame.
    virtual void deliver() = 0;
};

// Queues answers until the next `deliver`, as a store's own callbacks would come.
class queued_store_service : public store_service {
public:
    void deliver() override;

protected:
    void answer(purchase_done done, bool bought, std::string problem);

private:
    std::vector<std::function<void()>> pending_;
};

// No store: every purchase is refused.
class no_store_service final : public queued_store_service {
public:
    bool has_store() const override { return false; }
    void purchase(const std::string& product, purchase_done done) override;
};

// A store for tests and the headless driver: every purchase completes at the next frame.
class test_store_service final : public queued_store_service {
public:
    bool has_store() const override { return true; }
    void purchase(const std::string& product, purchase_done done) override;
    std::vector<std::string> bought;   // every product, in order
};

}  // namespace grim
