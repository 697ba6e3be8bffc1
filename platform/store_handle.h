#pragma once
// The engine's handle on the saved game: every read and write of the game goes through it to the
// backend's store. A wipe deletes every key and then closes the handle to writes until a scene that
// starts a new game is built (engine::wipe_store; the engine reopens it). Until then the old game
// still runs for a few frames, and a save on pause, focus loss or quit, or a single key stored by a
// routine, would otherwise write the wiped game back. A restored cloud save closes the handle the
// same way (hold), keeping the keys it has just written for the new game to read.
//
// It also keeps every commit one moment of the game: a scene may name what must land with any
// change (the game's gold, which changes in memory only as coins arrive), and that is written
// just before each flush that lands changes, in the same transaction.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/preference_store.h"

namespace grim {

class store_handle final : public preference_store {
public:
    store_handle(preference_store& backend, engine_log& log) : backend_(backend), log_(log) {}

    void wipe() {
        backend_.delete_all();
        close("the saved game was wiped");
    }
    // Closes to writes like a wipe, keeping every key.
    void hold() { close("the saved game is kept as it is for the restart"); }
    void reopen() { wiped_ = false; }
    bool wiped() const { return wiped_; }
    // What is written with every commit that lands changes; empty to write nothing more.
    void set_before_commit(std::function<void(preference_store&)> write) { before_commit_ = std::move(write); }

    void set_int(std::string_view key, std::int32_t value) override {
        if (writable(key)) backend_.set_int(key, value);
    }
    void set_string(std::string_view key, std::string_view value) override {
        if (writable(key)) backend_.set_string(key, value);
    }
    void delete_key(std::string_view key) override {
        if (writable(key)) backend_.delete_key(key);
    }
    void delete_all() override {
        if (writable("every key")) backend_.delete_all();
    }
    std::int32_t get_int(std::string_view key) const override { return backend_.get_int(key); }
    std::string get_string(std::string_view key) const override { return backend_.get_string(key); }
    bool has_key(std::string_view key) const override { return backend_.has_key(key); }
    stored_kind kind_of(std::string_view key) const override { return backend_.kind_of(key); }
    std::optional<std::string> odd_value(std::string_view key) const override { return backend_.odd_value(key); }
    void begin_batch() override {
        ++batch_depth_;
        backend_.begin_batch();
    }
    // A full save writes the whole game itself, the gold among it.
    void commit_batch() override {
        if (batch_depth_ > 0) --batch_depth_;
        backend_.commit_batch();
        if (batch_depth_ == 0) changed_ = false;
    }
    void sync_now() override { backend_.sync_now(); }
    store_trouble trouble() const override { return backend_.trouble(); }
    void flush() override {
        if (batch_depth_ > 0) return;  // the batch lands whole when it closes
        add_to_commit();
        backend_.flush();
        changed_ = false;
    }

private:
    void add_to_commit() {
        if (!changed_ || !before_commit_ || adding_) return;
        adding_ = true;
        before_commit_(*this);
        adding_ = false;
    }

    void close(const char* why) {
        wiped_ = true;
        refusal_logged_ = false;
        closed_why_ = why;
    }

    bool writable(std::string_view key) {
        if (!wiped_) {
            changed_ = true;
            return true;
        }
        if (!refusal_logged_) {
            log_.line(closed_why_ + ": the old game's writes are dropped (first: " + std::string(key) + ")");
            refusal_logged_ = true;
        }
        return false;
    }

    preference_store& backend_;
    engine_log& log_;
    bool wiped_ = false;
    bool refusal_logged_ = false;
    std::string closed_why_;
    bool changed_ = false;   // something was written since the last commit
    bool adding_ = false;
    int batch_depth_ = 0;
    std::function<void(preference_store&)> before_commit_;
};

}  // namespace grim
