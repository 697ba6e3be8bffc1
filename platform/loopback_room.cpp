/*
 * Pairs rooms through the hub's single waiting place: the first seeker is parked there, and the
 * next one takes it out and links both through peer_. One hub mutex guards both sides' links and
 * generations, so a pair is joined or split under one lock. Reports go into each side's mailbox
 * and reach its listener when that room's deliver runs.
 */
#include "platform/loopback_room.h"

namespace grim {

void loopback_room_hub::set_online(bool online) {
    std::lock_guard lock(mutex_);
    online_ = online;
}

loopback_room::~loopback_room() {
    std::lock_guard lock(hub_.mutex_);
    part_locked();
}

// Changes nothing when the room neither waits nor has a peer. The peer left behind keeps
// in_search_ set, so its own later leave() still reports.
void loopback_room::part_locked() {
    if (hub_.waiting_ == this) hub_.waiting_ = nullptr;
    if (peer_ != nullptr) {
        peer_->mailbox_.peers(peer_->room_generation_, false, self_id_);
        peer_->peer_ = nullptr;
        peer_ = nullptr;
    }
}

void loopback_room::seek(room_listener& listener) {
    std::lock_guard lock(hub_.mutex_);
    part_locked();
    listener_ = &listener;
    room_generation_ = mailbox_.next_generation();
    if (!hub_.online_) {
        in_search_ = false;
        mailbox_.log(room_generation_, "duel room: cannot look for an opponent: the room is offline");
        mailbox_.connected(room_generation_, false);
        return;
    }
    in_search_ = true;
    self_id_ = "player_" + std::to_string(hub_.next_player_++);
    mailbox_.progress(room_generation_, 20);
    loopback_room* other = hub_.waiting_;
    if (other == nullptr || other == this) {
        hub_.waiting_ = this;
        return;
    }
    hub_.waiting_ = nullptr;
    peer_ = other;
    other->peer_ = this;
    // Both peer_ links must be set by now, as each side reads its opponent's id through them:
    // player_1, who waited, hears of player_2, and the reverse.
    for (loopback_room* side : {this, other}) {
        side->mailbox_.progress(side->room_generation_, 100);
        side->mailbox_.connected(side->room_generation_, true);
        side->mailbox_.peers(side->room_generation_, true, side->peer_->self_id_);
    }
}

void loopback_room::leave() {
    std::lock_guard lock(hub_.mutex_);
    part_locked();
    const bool was_searching = in_search_;
    in_search_ = false;
    room_generation_ = mailbox_.next_generation();
    if (was_searching) mailbox_.left(room_generation_);
}

void loopback_room::vanish() {
    std::lock_guard lock(hub_.mutex_);
    part_locked();
    in_search_ = false;
    room_generation_ = mailbox_.next_generation();
}

void loopback_room::cut() {
    std::lock_guard lock(hub_.mutex_);
    // Read before part_locked clears peer_; a cut while still waiting reports no lost link.
    const bool in_room = peer_ != nullptr;
    part_locked();
    in_search_ = false;
    room_generation_ = mailbox_.next_generation();
    if (in_room) mailbox_.link_lost(room_generation_);
}

bool loopback_room::send(std::span<const std::uint8_t> data) {
    if (data.size() > room_message_limit) return false;
    std::lock_guard lock(hub_.mutex_);
    if (peer_ == nullptr) return false;
    // Filed under the receiver's generation, not the sender's, since each room numbers its own
    // searches.
    return peer_->mailbox_.message(peer_->room_generation_, self_id_, data);
}

std::string loopback_room::self_id() const {
    std::lock_guard lock(hub_.mutex_);
    return in_search_ ? self_id_ : std::string();
}

void loopback_room::forget(room_listener& listener) {
    if (listener_ != &listener) return;
    std::lock_guard lock(hub_.mutex_);
    part_locked();
    in_search_ = false;
    listener_ = nullptr;
    room_generation_ = mailbox_.next_generation();
}

}  // namespace grim
