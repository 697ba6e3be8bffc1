#pragma once
// The key-value store where the whole saved game lives: integers and strings by key.
// An absent key (or a key holding the other kind) reads as 0 or "".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace grim {

enum class stored_kind { absent, integer, text };

// Why the saved game cannot be written just now (it is played from memory meanwhile).
enum class store_trouble { none, disk_full, read_only };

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
    // What a key holds when it is not a value the game could have written (a real, a blob, NULL,
    // a number past 32 bits, a row of an unknown kind), said for a log line: "holds NULL".
    // Such a key reads as absent or 0 or "". Nothing when the key is absent or sound.
    virtual std::optional<std::string> odd_value(std::string_view) const { return std::nullopt; }
    virtual void delete_key(std::string_view key) = 0;
    virtual void delete_all() = 0;

    // A group of changes that lands whole or not at all (the full save uses it).
    // Nested pairs join the outer one.
    virtual void begin_batch() = 0;
    virtual void commit_batch() = 0;

    // Lands every change so far as one commit. The engine calls it when a frame ends; a store
    // that syncs to a disk may pace its syncs by the clock and land the changes at a later flush.
    virtual void flush() = 0;
    // Something the player paid for or was paid has just happened: the next flush (or the close
    // of the open batch) lands and syncs at once, whatever the pace.
    virtual void sync_now() {}
    // Whether the store can write its file at the moment.
    virtual store_trouble trouble() const { return store_trouble::none; }
};

}  // namespace grim
