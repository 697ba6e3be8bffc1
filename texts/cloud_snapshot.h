#pragma once
// The cloud save's snapshot: the 65 values of the saved game that travel to the cloud, their
// byte form, and the checks a fetched snapshot passes before it replaces the saved game. The
// cloud-save bridge that takes, sends and restores it is texts/cloudsave_script.h.
//
// The byte form is our own and plain text, readable and built of nothing but known fields:
//
//   GRIMHOLT CLOUD SAVE
//   version 1
//   daily_string_save t 11 2026.12.27.      a text: its length in bytes, a space, the bytes
//   daily_bonus_int i 3                     a number: a 32-bit integer in decimal
//   ...                                     every field once, in the record's order
//   check 8d1c2e4f                          CRC-32 of every byte before this line, in hex
//
// A reader takes the fields in any order but each exactly once, and nothing it does not know.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace grim {

class engine;
class preference_store;

inline constexpr int cloud_snapshot_version = 1;
inline constexpr std::string_view cloud_snapshot_magic = "GRIMHOLT CLOUD SAVE";

struct save_data_read;

// One snapshot, field for field the values the game would store under each key at that moment.
struct SaveData {
    std::string daily_string_save;
    std::int32_t daily_bonus_int = 0;
    std::string language_string;
    std::int32_t player_lv = 0;
    std::int32_t pvp_win = 0;
    std::int32_t game_stage_best = 0;
    std::int32_t game_stage = 0;
    std::int32_t game_sub_stage = 0;
    std::int32_t monster_high_num = 0;
    std::int32_t slot_lock_chk = 0;
    std::array<std::string, 8> slot_monster_skill_string;   // slot_1_monster_skill_string ...
    std::array<std::int32_t, 8> slot_monster_num{};
    std::array<std::int32_t, 8> slot_monster_lv{};
    std::string skill_buy_string;
    std::string skill_set_main;
    std::string skill_set_map;
    std::string skill_set_pvp;
    std::array<std::int32_t, 10> skill_level{};             // skill_1_level ... skill_10_level
    std::int32_t invasion_clear_int = 0;
    std::string gold_total_save_string;
    std::string mana_total_save_string;
    std::int32_t gem_total = 0;
    std::string artifact_save_string;
    std::int32_t ticket_star = 0;
    std::int32_t ticket_ran = 0;
    std::int32_t monster_revive_scroll = 0;
    std::int32_t monster_revive_scroll_high = 0;
    std::int32_t battle_point = 0;
    std::string shop_buy_save_string;
    std::int32_t invasion_clear_zone_int = 0;
    std::array<std::int32_t, 5> tower_best_int{};           // tower_a_best_int ... tower_e_best_int

    bool operator==(const SaveData&) const = default;

    // The record's byte form, and a record read back from bytes (with why not).
    static std::string ToBytes(const SaveData& data);
    static save_data_read FromBytes(std::string_view bytes);
};

struct save_data_read {
    std::optional<SaveData> data;
    std::string problem;   // empty when read
};

// Every field with its name in the byte form and its key in the saved game, in the record's order.
// `f(name, key, value)` gets a std::int32_t& or a std::string&.
template <class Record, class F>
void for_each_save_field(Record& d, F&& f);

// A snapshot of the game as it stands: the statics, gold and mana as their stored texts, and
// the daily keys from the store while no daily check has read them into the statics.
SaveData take_snapshot(engine& e);

// The first field that the saved game's table of keys would not take as it stands, or nothing:
// the same checks the game's own load applies, field by field.
std::optional<std::string> snapshot_problem(const SaveData& d);

// Writes every field under its key in one batch (the whole snapshot lands, or nothing).
void write_snapshot(preference_store& store, const SaveData& d);

// CRC-32 (zlib's, of the common reflected polynomial 0xEDB88320), as the byte form's check line carries it.
std::uint32_t crc32(std::string_view bytes);

template <class Record, class F>
void for_each_save_field(Record& d, F&& f) {
    f("daily_string_save", "DAILY_STRING_SAVE", d.daily_string_save);
    f("daily_bonus_int", "DAILY_BONUS_INT", d.daily_bonus_int);
    f("language_string", "LANGUAGE_STRING", d.language_string);
    f("player_lv", "PLAYER_LV", d.player_lv);
    f("pvp_win", "PVP_WIN", d.pvp_win);
    f("game_stage_best", "GAME_STAGE_BEST", d.game_stage_best);
    f("game_stage", "GAME_STAGE", d.game_stage);
    f("game_sub_stage", "GAME_SUB_STAGE", d.game_sub_stage);
    f("monster_high_num", "MONSTER_HIGH_NUM", d.monster_high_num);
    f("slot_lock_chk", "SLOT_LOCK_CHK", d.slot_lock_chk);
    const auto slot_twins = [&](const char* what, auto& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::string name = "slot_" + std::to_string(i + 1) + "_monster_" + what;
            std::string key;
            for (char c : name) key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            f(name, key, values[i]);
        }
    };
    slot_twins("skill_string", d.slot_monster_skill_string);
    slot_twins("num", d.slot_monster_num);
    slot_twins("lv", d.slot_monster_lv);
    f("skill_buy_string", "SKILL_BUY_STRING", d.skill_buy_string);
    f("skill_set_main", "SKILL_SET_MAIN", d.skill_set_main);
    f("skill_set_map", "SKILL_SET_MAP", d.skill_set_map);
    f("skill_set_pvp", "SKILL_SET_PVP", d.skill_set_pvp);
    for (std::size_t i = 0; i < d.skill_level.size(); ++i)
        f("skill_" + std::to_string(i + 1) + "_level", "SKILL_" + std::to_string(i + 1) + "_LEVEL", d.skill_level[i]);
    f("invasion_clear_int", "INVASION_CLEAR_INT", d.invasion_clear_int);
    f("gold_total_save_string", "GOLD_TOTAL", d.gold_total_save_string);
    f("mana_total_save_string", "MANA_TOTAL", d.mana_total_save_string);
    f("gem_total", "GEM_TOTAL", d.gem_total);
    f("artifact_save_string", "ARTIFACT_SAVE_STRING", d.artifact_save_string);
    f("ticket_star", "TICKET_STAR", d.ticket_star);
    f("ticket_ran", "TICKET_RAN", d.ticket_ran);
    f("monster_revive_scroll", "MONSTER_REVIVE_SCROLL", d.monster_revive_scroll);
    f("monster_revive_scroll_high", "MONSTER_REVIVE_SCROLL_HIGH", d.monster_revive_scroll_high);
    f("battle_point", "BATTLE_POINT", d.battle_point);
    f("shop_buy_save_string", "SHOP_BUY_SAVE_STRING", d.shop_buy_save_string);
    f("invasion_clear_zone_int", "INVASION_CLEAR_ZONE_INT", d.invasion_clear_zone_int);
    for (std::size_t i = 0; i < d.tower_best_int.size(); ++i) {
        const char lower = static_cast<char>('a' + i), upper = static_cast<char>('A' + i);
        f(std::string("tower_") + lower + "_best_int", std::string("TOWER_") + upper + "_BEST_INT", d.tower_best_int[i]);
    }
}

}  // namespace grim
