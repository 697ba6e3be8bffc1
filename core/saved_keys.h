#pragma once
// Every key of the saved game with its kind, its range or letters and its default, in one
// table (core/saved_keys.cpp). Whoever reads a stored value reads it through here, so a
// value out of range, of the wrong kind or not valid UTF-8 never reaches the game: it is
// logged once and replaced by its default (or the nearest value in range, where the table
// says so).
//
//   game_stage = stored_int(eng(), "GAME_STAGE");        // 1 .. 2,000,000; 0 or absent: 1
//   skill_set_main = stored_text(eng(), "SKILL_SET_MAIN");
//
// A new key is one row of the table; a reader of a key without a row fails loudly in tests
// (the read logs "has no row" and yields 0 or "").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace grim {

class engine;
class preference_store;

struct saved_key {
    enum class kind { integer, text };
    // What a bad value becomes: the default, or the nearest value the table allows
    // (an integer clamped into range; a text kept to its allowed letters, each once).
    enum class on_bad { use_default, clamp };

    const char* name;   // the key; a family writes '#' where each of `members` goes
    const char* members = nullptr;  // space-separated, e.g. "1 2 3 4 5 6 7 8"
    kind what = kind::integer;
    on_bad bad = on_bad::use_default;

    // Integers: the range and the default. `zero_is_default`: a stored 0 takes the default
    // without a log line (the keys the game has always written as 0 for "not yet").
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t fallback = 0;
    bool zero_is_default = false;

    // Texts (always valid UTF-8, at most `max_bytes`): `letters` lists the only characters
    // allowed (nullptr: any), `unique` forbids repeats, `ok` checks the whole value. The
    // empty text takes `text_fallback` silently; `required` makes an empty text a fault.
    const char* letters = nullptr;
    bool unique = false;
    std::size_t max_bytes = 64;
    bool (*ok)(std::string_view) = nullptr;
    // What a value that fails becomes, when the key mends a bad value part by part (the
    // artifact slots: only a bad record is emptied); nullptr: the clamp or the default.
    std::string (*fix)(std::string_view) = nullptr;
    const char* text_fallback = "";
    bool required = false;
    bool negative_is_bad = false;   // a currency's text: below zero becomes 0, told as such
};

// One row per key, families expanded (79 keys).
const std::vector<saved_key>& saved_keys();
// The row of a key, or nullptr.
const saved_key* saved_key_row(std::string_view key);

// Whether a value passes its row as it stands.
bool saved_int_ok(const saved_key& row, std::int32_t value);
bool saved_text_ok(const saved_key& row, std::string_view value);
// What a stored value becomes under its row (itself when it passes).
std::int32_t saved_int_fixed(const saved_key& row, std::int32_t value);
std::string saved_text_fixed(const saved_key& row, std::string_view value);

// Reads a key through its row; a fault (wrong kind, out of range, bad letters, invalid
// UTF-8) is logged in one line naming the key, and the default or clamped value is returned.
std::int32_t stored_int(engine& e, std::string_view key);
std::string stored_text(engine& e, std::string_view key);

bool valid_utf8(std::string_view text);

}  // namespace grim
