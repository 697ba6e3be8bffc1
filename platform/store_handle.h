#pragma once
// The engine's handle on the saved game: every read and write of the game goes through it to the
// backend's store. A wipe deletes every key and then closes the handle to writes until a scene that
// starts a new game is built (engine::wipe_store; the engine reopens it). Until then the old game
// still runs for a few frames, and a save on pause, focus loss or quit, or a single key stored by a
// routine, would otherwise write the wiped game back.
#include <cstdint>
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
        wiped_ = true;
        refusal_logged_ = false;
    }
    void reopen() { wiped_ = false; }
    bool wiped() const { return wiped_; }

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
    void begin_batch() override { backend_.begin_batch(); }
    void commit_batch() override { backend_.commit_batch(); }
    void flush() override { backend_.flush(); }

private:
    bool writable(std::string_view key) {
        if (!wiped_) return true;
        if (!refusal_logged_) {
            log_.line("the saved game was wiped: the old game's writes are dropped (first: " + std::string(key) + ")");
            refusal_logged_ = true;
        }
        return false;
    }

    preference_store& backend_;
    engine_log& log_;
    bool wiped_ = false;
    bool refusal_logged_ = false;
};

}  // namespace grim
