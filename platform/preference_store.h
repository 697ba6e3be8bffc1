#pragma once
// The key-value store where the whole saved game lives: integers and strings by key.
// An absent key (or a key holding the other kind) reads as 0 or "".
#include <cstdint>
#include <string>
#include <string_view>

namespace grim {

enum class stored_kind { absent, integer, text };

class preference_store {
public:
    virtual ~preference_store() = default;

    virtual void set_int(std::string_view key, std::int32_t value) = 0;
    virtual void set_string(std::string_view key, std::string_view value) = 0;
    virtual std::int32_t get_int(std::string_view key) const = 0;
    virtual std::string get_string(std::string_view key) const = 0;
    virtual bool has_key(std::string_view key) const = 0;
    // Which kind of value a key holds.
    virtual stored_kind kind_of(std::string_view key) const {
        if (!has_key(key)) return stored_kind::absent;
        return get_string(key).empty() ? stored_kind::integer : stored_kind::text;
    }
    virtual void delete_key(std::string_view key) = 0;
    virtual void delete_all() = 0;

    // A group of changes that lands whole or not at all (the full save uses it).
    // Nested pairs join the outer one.
    virtual void begin_batch() = 0;
    virtual void commit_batch() = 0;

    // Makes every change so far durable. The engine calls it when a frame ends.
    virtual void flush() = 0;
};

}  // namespace grim
