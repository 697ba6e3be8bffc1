// Slot upgrades and unlocks: a placed monster's level bought with gold at a price that follows
// its attack, the lock level that opens slots 5 and 6 by stage and slots 7 and 8 for gems, the
// covers, the unlock pop-up, and the flash, hit and not-enough animations.
#include <algorithm>

#include "battle/monster_pop_script.h"
#include "battle/scene_family.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/shop_script.h"
#include "core/sound_script.h"
#include "platform/preference_store.h"
#include "platform/ui.h"

namespace grim {

namespace {

using gm = game_manager_script;

void show(game_object* o, bool on) { o->set_active(on); }

void play(void (sound_script::*what)()) {
    if (sound_script* s = sound_script::sound_singleton) (s->*what)();
}

// The lock levels: stages 10 and 25 open slots 5 and 6; slot 7 costs 1000 gems (lock level 3),
// slot 8 2000 (lock level 4) once slot 7 is open.
constexpr int slot_5_stage = 10;
constexpr int slot_6_stage = 25;
struct gem_unlock {
    int level;
    int gems;
    const char* price;
};
constexpr gem_unlock gem_unlocks[] = {{3, 1000, "1000"}, {4, 2000, "2000"}};   // slot_unlock_chk_num 1 and 2

constexpr color price_red{1, 0, 0, 1};
constexpr color price_white{1, 1, 1, 1};

}  // namespace

void monster_pop_script::bind_upgrade_fields(field_binder& b) {
    bind_list(b, GRIM_FIELD(slot_upgrade_cost_text));
    bind_list(b, GRIM_FIELD(slot_lock));
    b.component_ref(GRIM_FIELD(slot_7_unlock_cost_text));
    b.component_ref(GRIM_FIELD(slot_8_unlock_cost_text));
    b.object(GRIM_FIELD(slot_unlock_pop));
    b.component_ref(GRIM_FIELD(slot_lock_cost));
    b.object(GRIM_FIELD(hit_effect_obj));
    b.component_ref(GRIM_FIELD(hit_effect_Image));
    b.component_ref(GRIM_FIELD(hit_effect_sprite_script));
}

// ---- Upgrades ----

// Power × level / 2 × stars / 2, both halves taken in float; an empty slot prices its last power.
// During the power period the power is doubled and the price halved, so it stays the same.
void monster_pop_script::upgrade_cost_set() {
    auto* manager = gm::game_manager_script_singleton;
    for (int n = 1; n <= slot_count; ++n) {
        const monster_slot& s = gm::slot(n);
        const float level_half = monster_upgrade_method_float * static_cast<float>(s.monster_lv);
        const float stars_half = static_cast<float>(static_cast<int>(s.monster_skill_string.size()) + 1) * 0.5f;
        decimal_number cost = s.monster_power * decimal_number(level_half) * decimal_number(stars_half);
        if (shop_script::x2_int == 2) cost = cost * decimal_number(0.5f);
        slot_upgrade_cost[static_cast<std::size_t>(n - 1)] = cost;
        if (manager != nullptr) {
            manager->number_string_change_gold(cost);
            slot_upgrade_cost_text[static_cast<std::size_t>(n - 1)]->text = gm::number_string;
        }
    }
    monster_up_cost_hide_chk();
}

// Set only with the prices: they do not follow the gold until the prices are set again.
void monster_pop_script::monster_up_cost_hide_chk() {
    for (std::size_t i = 0; i < slot_count; ++i)
        slot_upgrade_cost_text[i]->col = gm::gold_total >= slot_upgrade_cost[i] ? color_orange : color_gray;
}

void monster_pop_script::slot_upgrade_click(int n) {
    if (gm::slot_number_ok(n) && gm::gold_total >= slot_upgrade_cost[static_cast<std::size_t>(n - 1)]) {
        gm::gold_total = gm::gold_total - slot_upgrade_cost[static_cast<std::size_t>(n - 1)];
        if (auto* manager = gm::game_manager_script_singleton) manager->game_gold_set();
        gm::slot(n).monster_lv += 1;   // stored by the next full save, with the gold
        select_monster_bg_white_Image = slot_monster_bg_white_Image[static_cast<std::size_t>(n - 1)];
        start_routine(upgrade_atk_text_ani(n), "upgrade_atk_text_ani");
    }
    slot_all_chk();
    upgrade_cost_set();
}

routine monster_pop_script::upgrade_atk_text_ani(int n) {
    play(&sound_script::upgrade_sound_play);
    for (std::size_t p = 1; p < panel_count; ++p) show(skill_detail[p], false);
    start_routine(hit_effet_start(n), "hit_effet_start");
    select_monster_bg_white_Image->col = {1, 1, 1, 0.4f};
    static constexpr float fade[] = {0.37f, 0.33f, 0.28f, 0.22f, 0.15f, 0.08f, 0};
    for (float alpha : fade) {
        co_await wait_002;
        select_monster_bg_white_Image->col = {1, 1, 1, alpha};
    }
}

// The hit plays over the upgraded panel: its cover's place in the slot list, 40 above it.
routine monster_pop_script::hit_effet_start(int n) {
    if (gm::slot_number_ok(n)) {
        const game_object* cover = slot_hide[static_cast<std::size_t>(n - 1)];
        const game_object* panel = cover->parent();
        hit_effect_y_pos = cover->local_position.y + (panel != nullptr ? panel->local_position.y : 0);
        if (panel != nullptr) hit_effect_obj->local_position.x = panel->local_position.x + cover->local_position.x;
    }
    hit_effect_obj->local_position.y = hit_effect_y_pos + 40;
    hit_effect_Image->col = {1, 1, 1, 1};
    for (int frame = 0; frame < 4; ++frame) {
        if (frame > 0) co_await wait_003;
        if (auto img = hit_effect_sprite_script->at(frame)) hit_effect_Image->img = *img;
    }
    co_await wait_003;
    hit_effect_Image->col = {1, 1, 1, 0};
}

// ---- The lock level ----

// The current stage counts, not the best one; a class-up leaves the level where it was.
void monster_pop_script::slot_lock_chk() {
    for (game_object* cover : slot_lock) show(cover, true);
    if (gm::game_stage >= slot_5_stage) {
        preference_store& store = eng().store();
        if (gm::slot_lock_chk == 0) {
            gm::slot_lock_chk = 1;
            store.set_int("SLOT_LOCK_CHK", gm::slot_lock_chk);
        }
        if (gm::game_stage >= slot_6_stage && gm::slot_lock_chk == 1) {
            gm::slot_lock_chk = 2;
            store.set_int("SLOT_LOCK_CHK", gm::slot_lock_chk);
        }
    }
    for (int i = 0; i < 4; ++i) show(slot_lock[static_cast<std::size_t>(i)], gm::slot_lock_chk < i + 1);
    if (gm::slot_lock_chk != 0)
        if (auto* manager = gm::game_manager_script_singleton) manager->achieve_chk_monster_slot();
}

// ---- Unlocks for gems ----

void monster_pop_script::slot_unlock(int n) {
    play(&sound_script::score_up_sound_play);
    auto offer = [&](int which) {
        const gem_unlock& u = gem_unlocks[which - 1];
        if (gm::gem_total < u.gems) {
            start_routine(no_gem_ani_corou(which), "no_gem_ani_corou");
            return;
        }
        play(&sound_script::pop_open_play);
        show(slot_unlock_pop, true);
        slot_lock_cost->text = u.price;
        slot_unlock_chk_num = which;
    };
    if (n == 7) {
        offer(1);   // slot 7 is offered at any lock level
    } else if (n == 8) {
        if (gm::slot_lock_chk >= 3) offer(2);
        else start_routine(no_gem_ani_corou(1), "no_gem_ani_corou");   // slot 7 comes first
    }
}

routine monster_pop_script::no_gem_ani_corou(int which) {
    select_no_gem_text = which == 2 ? slot_8_unlock_cost_text : slot_7_unlock_cost_text;
    for (int step = 0; step < 6; ++step) {
        if (step % 2 == 0) select_no_gem_text->col = step % 4 == 0 ? price_red : price_white;
        co_await wait_003;
    }
    select_no_gem_text->col = price_white;
}

// The gems are tested again here, since they may have gone since the pop-up opened, and the lock
// level never falls: a pack may have opened every slot meanwhile.
void monster_pop_script::slot_unlock_open() {
    play(&sound_script::win_sound_play);
    show(slot_unlock_pop, false);
    if (slot_unlock_chk_num != 1 && slot_unlock_chk_num != 2) return;
    const gem_unlock& u = gem_unlocks[slot_unlock_chk_num - 1];
    if (gm::gem_total < u.gems) {
        start_routine(no_gem_ani_corou(slot_unlock_chk_num), "no_gem_ani_corou");
        return;
    }
    gm::slot_lock_chk = std::max(gm::slot_lock_chk, u.level);
    gm::gem_total -= u.gems;
    if (auto* manager = gm::game_manager_script_singleton) manager->game_gem_set();
    eng().store().set_int("SLOT_LOCK_CHK", gm::slot_lock_chk);
    slot_lock_chk();
}

void monster_pop_script::slot_unlock_pop_close() {
    play(&sound_script::score_up_sound_play);
    play(&sound_script::pop_open_play);
    show(slot_unlock_pop, false);
}

}  // namespace grim
