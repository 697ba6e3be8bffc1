// The store's two backends: none, and one that completes every purchase.
#include "platform/store_service.h"

namespace grim {

void queued_store_service::answer(purchase_done done, bool bought, std::string problem) {
    pending_.push_back([done = std::move(done), bought, problem = std::move(problem)] {
        if (done) done(bought, problem);
    });
}

void queued_store_service::deliver() {
    // The list is taken out before the calls, so a purchase made inside a callback joins an empty
    // list and is answered at the next `deliver`.
    auto answers = std::move(pending_);
    pending_.clear();
    for (auto& a : answers) a();
}

void no_store_service::purchase(const std::string& product, purchase_done done) {
    answer(std::move(done), false, "this build has no store; '" + product + "' is not bought");
}

void test_store_service::purchase(const std::string& product, purchase_done done) {
    // The product is listed at the call itself, before its answer is delivered.
    bought.push_back(product);
    answer(std::move(done), true, "");
}

}  // namespace grim
