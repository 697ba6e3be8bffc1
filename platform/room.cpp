/*
 * Backend threads queue reports in the mailbox under its mutex; deliver swaps the filled queue for
 * an empty one under the same mutex, then calls the listener with the lock released. A generation
 * number ties each report to one room: raising it empties the queue, makes push refuse late
 * reports, and stops a batch already being handed over. The offline room reports its failed
 * searches through the same mailbox, so they also wait for deliver.
 */
#include "platform/room.h"

#include <algorithm>

#include "platform/log.h"

namespace grim {

std::uint64_t room_mailbox::generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

std::uint64_t room_mailbox::next_generation() {
    std::lock_guard lock(mutex_);
    // Only the count goes back to zero; the old reports stay in the vector so that push can reuse
    // them and their strings' space.
    queued_count_ = 0;
    queued_messages_ = 0;
    queued_bytes_.clear();
    return ++generation_;
}

std::uint64_t room_mailbox::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

// The caller must hold mutex_ and finish with the pointer before the next push, which may move the
// vector. A reused slot still holds its earlier text and numbers, so the caller sets whatever its
// kind needs.
room_mailbox::report* room_mailbox::push(std::uint64_t generation, kind what) {
    if (generation != generation_) return nullptr;
    // Room for every message allowed and for the other reports beside them, never more.
    if (queued_count_ >= message_limit + other_limit) return nullptr;
    // With 256 other reports queued, one more log line is refused while a message still fits, up
    // to 16,640 reports together.
    if (what != kind::message && queued_count_ - queued_messages_ >= other_limit) return nullptr;
    if (queued_count_ == queued_.size()) queued_.emplace_back();
    report& r = queued_[queued_count_++];
    r.what = what;
    r.generation = generation;
    return &r;
}

bool room_mailbox::progress(std::uint64_t generation, float percent) {
    std::lock_guard lock(mutex_);
    report* r = push(generation, kind::progress);
    if (r != nullptr) r->percent = percent;
    return r != nullptr;
}

bool room_mailbox::connected(std::uint64_t generation, bool success) {
    std::lock_guard lock(mutex_);
    report* r = push(generation, kind::connected);
    if (r != nullptr) r->flag = success;
    return r != nullptr;
}

bool room_mailbox::left(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    return push(generation, kind::left) != nullptr;
}

bool room_mailbox::link_lost(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    return push(generation, kind::link_lost) != nullptr;
}

bool room_mailbox::peers(std::uint64_t generation, bool connected, std::string_view participant_id) {
    std::lock_guard lock(mutex_);
    report* r = push(generation, connected ? kind::peers_connected : kind::peers_disconnected);
    if (r != nullptr) r->text.assign(participant_id);
    return r != nullptr;
}

bool room_mailbox::message(std::uint64_t generation, std::string_view sender_id,
                           std::span<const std::uint8_t> data) {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return false;
    // A message is taken whole or not at all, and may fill the byte limit exactly. Late messages
    // of an old generation returned above without counting as dropped.
    if (queued_messages_ >= message_limit || queued_bytes_.size() + data.size() > message_bytes_limit) {
        ++dropped_;
        return false;
    }
    report* r = push(generation, kind::message);
    if (r == nullptr) {
        ++dropped_;
        return false;
    }
    ++queued_messages_;
    r->text.assign(sender_id);
    // An offset rather than a pointer, because the byte store may move when it grows.
    r->data_at = queued_bytes_.size();
    r->data_size = data.size();
    // The byte store grows in steps up to its bound and keeps its space.
    const std::size_t need = queued_bytes_.size() + data.size();
    // The first 100-byte message asks for 4096 bytes; at capacity 4096, a need of 5000 asks for
    // 8192. The cap cannot fall below the need, which was checked above.
    if (queued_bytes_.capacity() < need)
        queued_bytes_.reserve(std::min(message_bytes_limit, std::max({need, 2 * queued_bytes_.capacity(), std::size_t{4096}})));
    queued_bytes_.insert(queued_bytes_.end(), data.begin(), data.end());
    return true;
}

bool room_mailbox::log(std::uint64_t generation, std::string_view line) {
    std::lock_guard lock(mutex_);
    report* r = push(generation, kind::log);
    if (r != nullptr) r->text.assign(line);
    return r != nullptr;
}

void room_mailbox::deliver(room_listener* listener, engine_log& log) {
    std::size_t count = 0;
    std::uint64_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        // After the swap producers fill the other pair of vectors, so the listener can run
        // unlocked and even queue new reports without a deadlock.
        std::swap(queued_, handing_);
        std::swap(queued_bytes_, handing_bytes_);
        queued_bytes_.clear();
        // Taken along because handing_ may be longer than the batch, with leftover reports past
        // this count.
        count = queued_count_;
        queued_count_ = 0;
        queued_messages_ = 0;
        dropped = dropped_;
    }
    // A flood is told in one line a second at most, not line by line.
    if (dropped != dropped_logged_) {
        const auto now = std::chrono::steady_clock::now();
        // Drops inside the quiet second stay uncounted in dropped_logged_, so they add to the next
        // line: 3 and then 2 more come out as 5.
        if (now - drop_logged_at_ >= std::chrono::seconds(1)) {
            log.line("duel room: " + std::to_string(dropped - dropped_logged_) +
                     " messages dropped: more came than the game takes between two frames");
            dropped_logged_ = dropped;
            drop_logged_at_ = now;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const report& r = handing_[i];
        // A listener that left the room while this batch was handed over hears no more of it.
        if (r.generation != generation()) break;
        // Handled before the listener test so that log lines come out even when nobody listens.
        if (r.what == kind::log) {
            log.line(r.text);
            continue;
        }
        if (listener == nullptr) continue;
        switch (r.what) {
        case kind::progress: listener->OnRoomSetupProgress(r.percent); break;
        case kind::connected: listener->OnRoomConnected(r.flag); break;
        case kind::left: listener->OnLeftRoom(); break;
        case kind::link_lost: listener->OnRoomLinkLost(); break;
        case kind::peers_connected:
        case kind::peers_disconnected:
            ids_.resize(1);
            ids_[0] = r.text;
            if (r.what == kind::peers_connected) listener->OnPeersConnected(ids_);
            else listener->OnPeersDisconnected(ids_);
            break;
        case kind::message:
            // The span points into handing_bytes_, which the next delivery swaps away and clears;
            // a listener that needs the bytes longer must copy them.
            listener->OnRealTimeMessageReceived(true, r.text, std::span(handing_bytes_).subspan(r.data_at, r.data_size));
            break;
        case kind::log: break;
        }
    }
}

void offline_room::seek(room_listener& listener) {
    listener_ = &listener;
    const std::uint64_t g = mailbox_.next_generation();
    // Queued before the failure so that the log gives the reason ahead of the listener's callback.
    mailbox_.log(g, "duel room: cannot look for an opponent: " + reason_);
    mailbox_.connected(g, false);
}

void offline_room::leave() { mailbox_.next_generation(); }

void offline_room::forget(room_listener& listener) {
    // Only the current listener can end the search; a call for another one changes nothing.
    if (listener_ != &listener) return;
    listener_ = nullptr;
    // A delivery under way holds its own copy of the listener pointer, so clearing listener_ is
    // not enough: the new generation is what stops that batch.
    mailbox_.next_generation();
}

}  // namespace grim
