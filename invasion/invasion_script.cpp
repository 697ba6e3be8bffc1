// The invasion screen's rewards and the selected castle's position addend.
#include "invasion/invasion_script.h"

namespace grim {

void invasion_script::awake() {
    color_yellow = color{1, 0.8f, 0, 1};
    build_rewards();
}

void invasion_script::start() { chk_tower_battle = false; }

// The gold index runs through all 146 gold castles of the map without restarting at a zone;
// k × n² stays below 2²⁴, so it is exact as a 32-bit integer.
void invasion_script::build_rewards() {
    gold_int_count = 1;
    gold_plus_method = invasion_zone_gold_multiplier(1);
    castle_reward.fill(0);
    for (int n = 1; n <= invasion_castle_count; ++n) {
        if (invasion_castle_position(n) == 1) gold_plus_method = invasion_zone_gold_multiplier(invasion_castle_zone(n));
        switch (invasion_castle_kind(n)) {
        case castle_kind::gold:
            castle_reward[n] = std::int64_t{gold_plus_method * gold_int_count * gold_int_count} + 10;
            ++gold_int_count;
            break;
        case castle_kind::mana: castle_reward[n] = invasion_castle_mana(n); break;
        case castle_kind::monster: break;
        }
    }
}

// A castle number outside 1 to 228, or not whole, leaves the addend as it was.
void invasion_script::invasion_castle_hp_plus_set() {
    if (csstle_hp_num_int != csstle_hp_num_int.truncate()) return;
    if (csstle_hp_num_int < decimal_number(1) || csstle_hp_num_int > decimal_number(invasion_castle_count)) return;
    invasion_castle_hp_plus = invasion_position_addend(invasion_castle_position(csstle_hp_num_int.to_int32()));
}

}  // namespace grim
