#pragma once
// A third client on the duel server, as anyone with an account on it may be: it listens to every
// room subject, keeps what it heard to send again, and publishes forgeries of its own.
#include <nats/nats.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace grim::testing {

class room_eavesdropper {
public:
    explicit room_eavesdropper(const std::string& address) {
        if (natsConnection_ConnectTo(&nc_, address.c_str()) != NATS_OK) return;
        natsConnection_Subscribe(&sub_, nc_, "grimholt.duel.room.>", on_message, this);
    }
    ~room_eavesdropper() {
        stop_listening();
        natsConnection_Destroy(nc_);
    }
    room_eavesdropper(const room_eavesdropper&) = delete;
    room_eavesdropper& operator=(const room_eavesdropper&) = delete;

    bool listening() const { return sub_ != nullptr; }
    void stop_listening() {
        if (sub_ == nullptr) return;
        natsSubscription_Unsubscribe(sub_);
        natsSubscription_Destroy(sub_);
        sub_ = nullptr;
    }

    // What it heard so far: subject and bytes, the most recent `keep` at most.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> taken(std::size_t keep = 100000) {
        std::lock_guard lock(mutex_);
        const std::size_t from = heard_.size() > keep ? heard_.size() - keep : 0;
        return {heard_.begin() + static_cast<std::ptrdiff_t>(from), heard_.end()};
    }
    // The room subjects it heard messages on, in the order first heard.
    std::vector<std::string> subjects() {
        std::lock_guard lock(mutex_);
        return subjects_;
    }
    // Waits until both sides of a room have been heard: the match is made.
    bool wait_for_room(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (subjects().size() >= 2) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    bool publish(const std::string& subject, const std::vector<std::uint8_t>& bytes) {
        return natsConnection_Publish(nc_, subject.c_str(), bytes.data(), static_cast<int>(bytes.size())) == NATS_OK;
    }
    void flush() { natsConnection_FlushTimeout(nc_, 5000); }

private:
    static void on_message(natsConnection*, natsSubscription*, natsMsg* m, void* self) {
        auto& e = *static_cast<room_eavesdropper*>(self);
        const auto* d = reinterpret_cast<const std::uint8_t*>(natsMsg_GetData(m));
        std::string subject = natsMsg_GetSubject(m);
        {
            std::lock_guard lock(e.mutex_);
            if (std::find(e.subjects_.begin(), e.subjects_.end(), subject) == e.subjects_.end()) e.subjects_.push_back(subject);
            e.heard_.emplace_back(std::move(subject), std::vector<std::uint8_t>(d, d + natsMsg_GetDataLength(m)));
        }
        natsMsg_Destroy(m);
    }

    natsConnection* nc_ = nullptr;
    natsSubscription* sub_ = nullptr;
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> heard_;
    std::vector<std::string> subjects_;
};

// Messages a forger makes up: the room's old unsealed form and a sealed form with a made-up
// tag, each a hit of the largest kind numbered far ahead, a bare leave, and zeros of a seal's length.
inline std::vector<std::vector<std::uint8_t>> room_forgeries() {
    const std::string hit = "player_2_damage:99999999";
    std::vector<std::uint8_t> old_form{'M', 0, 0, 0, 0, 0, 0x0f, 0x42, 0x40};
    old_form.insert(old_form.end(), hit.begin(), hit.end());
    std::vector<std::uint8_t> sealed_form = old_form;
    sealed_form.resize(old_form.size() + 32, 0xab);
    return {old_form, sealed_form, {'L'}, std::vector<std::uint8_t>(41, 0)};
}

}  // namespace grim::testing
