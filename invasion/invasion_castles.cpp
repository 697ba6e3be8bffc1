// The castle tables of the invasion map and the hit-point formulas by zone.
#include "invasion/invasion_castles.h"

namespace grim {
namespace {

struct zone_layout {
    std::array<int, 12> monster;  // positions; 0 ends a shorter list
    std::array<int, 5> mana;
};

// Zone 1 has a layout of its own; zones 2 to 6 share one.
constexpr zone_layout first_zone{{2, 4, 7, 10, 14, 18, 22, 26, 30, 34, 36, 38}, {15, 20, 25, 31, 37}};
constexpr zone_layout later_zones{{5, 10, 15, 20, 25, 30, 34, 38}, {7, 16, 24, 31, 37}};

// Mana per minute of the five mana castles of each zone, in castle order.
constexpr int mana_per_minute[invasion_zone_count][5] = {
    {1, 1, 1, 2, 2}, {2, 2, 2, 3, 3}, {3, 3, 3, 4, 4},
    {4, 4, 4, 5, 5}, {5, 5, 6, 6, 6}, {6, 6, 7, 7, 7},
};

constexpr int position_addend[invasion_zone_size] = {
    8,    17,   32,   53,   80,   123,  162,  207,  258,  315,   //
    403,  472,  547,  628,  715,  868,  967,  1072, 1183, 1300,  //
    1523, 1652, 1787, 1928, 2075, 2428, 2587, 2752, 2923, 3100,  //
    3583, 3772, 3967, 4168, 4975, 5188, 5407, 5632,
};

// Gold castles 1, 3, 5 and 6 always look the same; a monster castle shows its monster (0),
// a mana castle look 1.
constexpr std::array<std::pair<int, int>, 4> fixed_gold_looks{{{1, 2}, {3, 4}, {5, 3}, {6, 5}}};

const zone_layout& layout_of(int zone) { return zone == 1 ? first_zone : later_zones; }

int index_in(const auto& list, int position) {
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[i] == position) return i;
    return -1;
}

struct castle_row {
    castle_kind kind = castle_kind::gold;
    std::int64_t mana = 0;
    int monster = 0;
};

// One row per castle number (index 0 unused), filled once from the layouts above.
const std::array<castle_row, invasion_castle_count + 1>& castle_rows() {
    static const auto rows = [] {
        std::array<castle_row, invasion_castle_count + 1> r{};
        int next_monster = 4;  // the k-th monster castle unlocks monster k + 3
        for (int n = 1; n <= invasion_castle_count; ++n) {
            const int zone = invasion_castle_zone(n);
            const int pos = invasion_castle_position(n);
            const zone_layout& l = layout_of(zone);
            if (index_in(l.monster, pos) >= 0) {
                r[n].kind = castle_kind::monster;
                r[n].monster = next_monster++;
            } else if (int m = index_in(l.mana, pos); m >= 0) {
                r[n].kind = castle_kind::mana;
                r[n].mana = mana_per_minute[zone - 1][m];
            }
        }
        return r;
    }();
    return rows;
}

decimal_number power(int n, int times) {
    decimal_number r = n;
    for (int i = 1; i < times; ++i) r = r * decimal_number(n);
    return r;
}

}  // namespace

bool invasion_castle_ok(int num) { return num >= 1 && num <= invasion_castle_count; }
int invasion_castle_zone(int num) { return (num - 1) / invasion_zone_size + 1; }
int invasion_castle_position(int num) { return (num - 1) % invasion_zone_size + 1; }

castle_kind invasion_castle_kind(int num) {
    return invasion_castle_ok(num) ? castle_rows()[num].kind : castle_kind::gold;
}
std::int64_t invasion_castle_mana(int num) { return invasion_castle_ok(num) ? castle_rows()[num].mana : 0; }
int invasion_castle_monster(int num) { return invasion_castle_ok(num) ? castle_rows()[num].monster : 0; }

int invasion_castle_fixed_look(int num) {
    switch (invasion_castle_kind(num)) {
    case castle_kind::monster: return 0;
    case castle_kind::mana: return 1;
    case castle_kind::gold: break;
    }
    for (const auto& [castle, look] : fixed_gold_looks)
        if (castle == num) return look;
    return -1;
}

int invasion_zone_gold_multiplier(int zone) { return 2 * zone + 3; }

int invasion_position_addend(int position) {
    return position >= 1 && position <= invasion_zone_size ? position_addend[position - 1] : 0;
}

// Every product is exact: the integer factors are formed first, and the decimal places are
// those of the zone's fraction (0.13, 0.1, 0.02), so castle 1 keeps "308.80".
decimal_number invasion_castle_hp(int num, int addend) { return invasion_zone_castle_hp(invasion_castle_zone(num), num, addend); }

decimal_number invasion_zone_castle_hp(int zone, int num, int addend) {
    const decimal_number n = num;
    switch (zone) {
    case 1:
        return decimal_number(300) + (decimal_number(60 * num) * n) * (n * *decimal_number::parse("0.13")) +
               ((n * n) * n) * n;
    case 2: return decimal_number(2 * addend + 520) * ((n * n) * (n * *decimal_number::parse("0.1")));
    case 3: return decimal_number(5 * addend + 900) * (((n * n) * n) * (n * *decimal_number::parse("0.02")));
    case 4: return decimal_number(7 * addend + 1500) * power(num, 4);
    case 5: return decimal_number(20 * addend + 2000) * power(num, 5);
    default: return decimal_number(40 * addend + 2500) * power(num, 6);
    }
}

int invasion_castle_of_text(std::string_view what) {
    if (what.empty() || what.size() > 3 || what[0] == '0') return 0;
    int n = 0;
    for (char c : what) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return invasion_castle_ok(n) ? n : 0;
}

const level_gate* invasion_level_gate(int num) {
    for (const level_gate& g : invasion_level_gates)
        if (g.castle == num) return &g;
    return nullptr;
}

const tower_entry* invasion_tower(std::string_view letter) {
    for (const tower_entry& t : invasion_towers)
        if (letter.size() == 1 && letter[0] == t.letter) return &t;
    return nullptr;
}

}  // namespace grim
