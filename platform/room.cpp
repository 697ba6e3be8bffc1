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
    queued_count_ = 0;
    return ++generation_;
}

room_mailbox::report* room_mailbox::push(std::uint64_t generation, kind what) {
    if (generation != generation_) return nullptr;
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

bool room_mailbox::peers(std::uint64_t generation, bool connected, std::string_view participant_id) {
    std::lock_guard lock(mutex_);
    report* r = push(generation, connected ? kind::peers_connected : kind::peers_disconnected);
    if (r != nullptr) r->text.assign(participant_id);
    return r != nullptr;
}

bool room_mailbox::message(std::uint64_t generation, std::string_view sender_id,
                           std::span<const std::uint8_t> data) {
    std::lock_guard lock(mutex_);
    report* r = push(generation, kind::message);
    if (r != nullptr) {
        r->text.assign(sender_id);
        // Room for a hit's or a skill's message from the first on, so that which report a short
        // message lands in never makes it grow.
        if (r->data.capacity() < data.size()) r->data.reserve(std::max<std::size_t>(data.size(), 64));
        r->data.assign(data.begin(), data.end());
    }
    return r != nullptr;
}

bool room_mailbox::log(std::uint64_t generation, std::string_view line) {
    std::lock_guard lock(mutex_);
    report* r = push(generation, kind::log);
    if (r != nullptr) r->text.assign(line);
    return r != nullptr;
}

void room_mailbox::deliver(room_listener* listener, engine_log& log) {
    std::size_t count = 0;
    {
        std::lock_guard lock(mutex_);
        std::swap(queued_, handing_);
        count = queued_count_;
        queued_count_ = 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const report& r = handing_[i];
        // A listener that left the room while this batch was handed over hears no more of it.
        if (r.generation != generation()) break;
        if (r.what == kind::log) {
            log.line(r.text);
            continue;
        }
        if (listener == nullptr) continue;
        switch (r.what) {
        case kind::progress: listener->OnRoomSetupProgress(r.percent); break;
        case kind::connected: listener->OnRoomConnected(r.flag); break;
        case kind::left: listener->OnLeftRoom(); break;
        case kind::peers_connected:
        case kind::peers_disconnected:
            ids_.resize(1);
            ids_[0] = r.text;
            if (r.what == kind::peers_connected) listener->OnPeersConnected(ids_);
            else listener->OnPeersDisconnected(ids_);
            break;
        case kind::message: listener->OnRealTimeMessageReceived(true, r.text, r.data); break;
        case kind::log: break;
        }
    }
}

void offline_room::seek(room_listener& listener) {
    listener_ = &listener;
    const std::uint64_t g = mailbox_.next_generation();
    mailbox_.log(g, "duel room: cannot look for an opponent: " + reason_);
    mailbox_.connected(g, false);
}

void offline_room::leave() { mailbox_.next_generation(); }

void offline_room::forget(room_listener& listener) {
    if (listener_ != &listener) return;
    listener_ = nullptr;
    mailbox_.next_generation();
}

}  // namespace grim
