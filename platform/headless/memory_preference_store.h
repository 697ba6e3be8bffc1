/*
 * Integers and strings share one sorted map, which the setters, getters and kind checks all
 * consult, so a write can be read back at once. Storing the other kind under a key replaces the
 * old value and its kind together. A read of an absent key, or of one holding the other kind,
 * gives zero or an empty string, so only has_key or kind_of can tell a stored zero from nothing.
 * The batch calls and flush have no work to do, since every write takes effect immediately.
 */
#pragma once
// The saved game kept in memory, for tests and simulations.
#include <map>
#include <string>
#include <variant>

#include "platform/preference_store.h"

namespace grim {

class memory_preference_store final : public preference_store {
public:
    // A key already stored keeps its room: the game stores the same keys again at every commit.
    void set_int(std::string_view key, std::int32_t value) override {
        if (auto it = values_.find(key); it != values_.end()) {
            it->second = value;
        } else {
            values_.emplace(std::string(key), value);
        }
    }
    void set_string(std::string_view key, std::string_view value) override {
        auto it = values_.find(key);
        if (it == values_.end()) {
            values_.emplace(std::string(key), std::string(value));
        } else if (auto* text = std::get_if<std::string>(&it->second)) {
            // Assigning into the string already held can reuse its buffer, where a new string
            // might have to allocate.
            text->assign(value);
        } else {
            it->second = std::string(value);
        }
    }
    std::int32_t get_int(std::string_view key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return 0;
        const auto* v = std::get_if<std::int32_t>(&it->second);
        // Text is not parsed: a key holding the string "12" reads as 0 here.
        return v != nullptr ? *v : 0;
    }
    std::string get_string(std::string_view key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return {};
        const auto* v = std::get_if<std::string>(&it->second);
        return v != nullptr ? *v : std::string();
    }
    bool has_key(std::string_view key) const override { return values_.find(key) != values_.end(); }
    stored_kind kind_of(std::string_view key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return stored_kind::absent;
        return std::holds_alternative<std::int32_t>(it->second) ? stored_kind::integer : stored_kind::text;
    }
    void delete_key(std::string_view key) override {
        auto it = values_.find(key);
        if (it != values_.end()) values_.erase(it);
    }
    void delete_all() override { values_.clear(); }
    void begin_batch() override {}
    void commit_batch() override {}
    void flush() override {}

private:
    // The transparent comparator lets find take a string_view directly, so lookups build no
    // temporary std::string.
    std::map<std::string, std::variant<std::int32_t, std::string>, std::less<>> values_;
};

}  // namespace grim
