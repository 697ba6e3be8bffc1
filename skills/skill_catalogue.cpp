#include "skills/skill_catalogue.h"

#include <cmath>

namespace grim {

namespace {

// Skills 1 to 10: code, cooldown, cap, buy price, unit price, price factor.
constexpr std::array<skill_entry, skill_count> catalogue{{
    {'1', 7, 9999, 500, 100, 0.1f},        // Lightning Bolt
    {'2', 20, 9999, 3000, 500, 0.1f},      // Fire Storm
    {'3', 60, 700, 70000, 15000, 0.5f},    // Shout of anger
    {'4', 70, 700, 40000, 4000, 0.5f},     // Steal Gold
    {'5', 90, 500, 80000, 25000, 0.5f},    // Wind Rush
    {'6', 60, 999, 70000, 15000, 0.5f},    // Power of transcendence
    {'7', 40, 9999, 10000, 1500, 0.1f},    // Freeze
    {'8', 30, 9999, 8000, 1200, 0.1f},     // Poison
    {'9', 0, 1500, 90000, 35000, 0.5f},    // Aura of battlefield
    {'a', 0, 999, 90000, 35000, 0.5f},     // Concentrated attack
}};

// The damage skills' factor F and addend A.
struct damage_terms {
    float factor;
    std::int64_t addend;
};
std::optional<damage_terms> damage_terms_of(int skill) {
    switch (skill) {
        case 1: return damage_terms{38, 48};
        case 2: return damage_terms{355, 382};
        case 7: return damage_terms{150, 152};
        case 8: return damage_terms{120, 124};
        default: return std::nullopt;
    }
}

// A whole number from a float: an exact half goes to the even neighbour, anything else to
// floor(g + 0.5) with the sum taken in 32-bit float.
float round_damage(float g) {
    const float whole = std::floor(g);
    if (g - whole == 0.5f) return std::fmod(whole, 2.0f) == 0 ? whole : whole + 1;
    const float up = g + 0.5f;
    return std::floor(up);
}

// base + step × (L − 1), with L − 1 as a float.
float stepped(float base, float step, int level) { return base + static_cast<float>(level - 1) * step; }

}  // namespace

const skill_entry* skill_catalogue_entry(int n) {
    return skill_number_ok(n) ? &catalogue[static_cast<std::size_t>(n - 1)] : nullptr;
}

bool skill_number_ok(int n) { return n >= 1 && n <= skill_count; }

int skill_of_code(char code) {
    if (code >= '1' && code <= '9') return code - '0';
    if (code == 'a') return 10;
    return 0;
}

std::string skill_level_key(int n) { return "SKILL_" + std::to_string(n) + "_LEVEL"; }

bool skill_owned(std::string_view bought, int n) {
    const skill_entry* e = skill_catalogue_entry(n);
    return e != nullptr && bought.find(e->code) != std::string_view::npos;
}

std::int64_t skill_damage_at(int skill, int level) {
    const auto terms = damage_terms_of(skill);
    if (!terms) return 0;
    const float lv = static_cast<float>(level);
    const float a = lv * 0.5f;
    // L × L fits 32 bits up to every cap; the product is taken in 64 bits so no level can overflow it.
    const float b = a * static_cast<float>(static_cast<std::int64_t>(level) * level);
    const float c = b * terms->factor;
    const float d = lv * 0.0005f + 0.1f;
    const float g = d * c;
    return static_cast<std::int64_t>(round_damage(g)) + terms->addend;
}

std::int64_t skill_level_price(int skill, int level) {
    const skill_entry* e = skill_catalogue_entry(skill);
    if (e == nullptr) return 0;
    const std::int64_t t = static_cast<std::int64_t>(std::trunc(static_cast<float>(level) * e->price_factor));
    const std::int64_t lv = level;
    return e->up_cost + e->up_cost * lv * lv * (t + 1);
}

std::int64_t skill_levels_price(int skill, int level, int count) {
    std::int64_t sum = 0;
    for (int i = 0; i < count; ++i) sum += skill_level_price(skill, level + i);
    return sum;
}

float skill_3_act_time_at(int level) { return stepped(8, 0.03f, level); }
float skill_4_act_time_at(int level) { return stepped(10, 0.1f, level); }
float skill_5_act_time_at(int level) { return stepped(7, 0.03f, level); }
float skill_6_act_up_at(int level) { return static_cast<float>(2 * static_cast<std::int64_t>(level) + 48); }
float skill_6_act_up_time_at(int level) { return std::fmin(stepped(8, 0.03f, level), 15.0f); }
float skill_7_stop_time_at(int level) { return std::fmin(stepped(3, 0.01f, level), 10.0f); }
std::int64_t skill_passive_percent_at(int level) { return static_cast<std::int64_t>(level) + 19; }

bool skill_set_ok(std::string_view set) {
    if (set.size() != empty_skill_set.size()) return false;
    bool seen[skill_count + 1] = {};
    for (char c : set) {
        if (c == '0') continue;
        const int n = skill_of_code(c);
        if (n == 0 || seen[n]) return false;
        seen[n] = true;
    }
    return true;
}

}  // namespace grim
