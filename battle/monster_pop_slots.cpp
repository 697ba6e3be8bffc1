// The slot screen: the recompute pass, the slot panels, the fill order with the gate-monster
// panel, the two views, the compare pop-up and placement.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "battle/effect_manager.h"
#include "battle/monster_catalogue.h"
#include "battle/monster_pop_script.h"
#include "battle/monster_script.h"
#include "battle/scene_family.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "pvp/pvp_script.h"
#include "texts/text_script.h"

namespace grim {

namespace {

// Nine panels of four letter places, written panel by panel.
template <class T>
void bind_letter_row(field_binder& b, std::string_view field, monster_pop_script::letter_row<T>& out) {
    // The flat list comes in scene order, so index i falls in panel i / letter_places at place i %
    // letter_places. With four places to a panel, entry 6 becomes panel 1, place 2.
    std::array<T*, panel_count * letter_places> flat{};
    bind_list(b, field, flat);
    for (std::size_t i = 0; i < flat.size(); ++i) out[i / letter_places][i % letter_places] = flat[i];
}

// A null object is skipped, so callers can pass list entries without testing them first.
void show(game_object* o, bool on) {
    if (o != nullptr) o->set_active(on);
}

// Takes the sound as a member pointer, so the test for a missing sound singleton stands in one
// place. Without the singleton the call does nothing.
void play(void (sound_script::*what)()) {
    if (sound_script* s = sound_script::sound_singleton) (s->*what)();
}

// Where the compare pop-up's attack icons stand for attack texts of 1 to 5 characters.
constexpr float left_icon_x[] = {-146, -156, -166, -176, -186};
// As on the left, one more character moves the icon 10 units to the left, which keeps it in front
// of a widening text.
constexpr float right_icon_x[] = {90, 80, 70, 60, 50};

// The length of the text picks the position: three characters use xs[2], which is -166 for the
// left icon. An empty text or one longer than five characters leaves the icon where it was,
// because xs has no entry for it.
void place_atk_icon(game_object* icon, const std::string& atk_text, const float (&xs)[5]) {
    const std::size_t chars = atk_text.size();
    if (icon == nullptr || chars < 1 || chars > 5) return;
    icon->local_position.x = xs[chars - 1];
}

// After a replacement the search resumes just behind the new line break. Fourteen spaces in a row
// become two breaks, while eight become one break followed by a single space. The text is taken by
// value, so the caller's label text stays as it is.
std::string seven_spaces_to_line_breaks(std::string text) {
    const std::string run(7, ' ');
    for (std::size_t at = text.find(run); at != std::string::npos; at = text.find(run, at + 1)) text.replace(at, run.size(), "\n");
    return text;
}

}  // namespace

void monster_pop_script::bind_fields(field_binder& b) {
    b.object(GRIM_FIELD(monster_pop_canvas));
    b.component_ref(GRIM_FIELD(monster_set_monster_script));
    b.component_ref(GRIM_FIELD(monster_thum_sprite_script));
    b.component_ref(GRIM_FIELD(slot_monster_star_sprite_script));
    b.component_ref(GRIM_FIELD(skill_icon_sprite_script));
    b.component_ref(GRIM_FIELD(main_monstter_name_text));
    b.component_ref(GRIM_FIELD(main_monstter_atk_text));
    b.component_ref(GRIM_FIELD(main_monstter_skill_text));
    b.object(GRIM_FIELD(slot_0_obj));
    // Two ways of indexing meet in these lists. Panel lists such as this one hold the gate monster
    // at 0 and slot n at n. The cover, button and arrow lists hold slots alone, so slot n is at n
    // - 1 there.
    bind_list(b, GRIM_FIELD(slot_monster_name_text));
    bind_list(b, GRIM_FIELD(slot_monster_thum_Image));
    bind_list(b, GRIM_FIELD(slot_monster_star_Image));
    bind_list(b, GRIM_FIELD(slot_monster_lv_text));
    bind_list(b, GRIM_FIELD(slot_monster_atk_text));
    bind_list(b, GRIM_FIELD(slot_monster_skill_text));
    bind_list(b, GRIM_FIELD(skill_detail));
    bind_letter_row(b, GRIM_FIELD(skill_icon));
    bind_letter_row(b, GRIM_FIELD(skill_icon_detail));
    bind_letter_row(b, GRIM_FIELD(skill_num));
    bind_list(b, GRIM_FIELD(slot_monster_bg_white_Image));
    bind_list(b, GRIM_FIELD(slot_hide));
    bind_list(b, GRIM_FIELD(slot_set_btn));
    bind_list(b, GRIM_FIELD(slot_change_btn));
    bind_list(b, GRIM_FIELD(slot_upgrade_btn));
    bind_list(b, GRIM_FIELD(monster_arrow_obj));
    b.object(GRIM_FIELD(monster_change_pop));
    b.component_ref(GRIM_FIELD(monster_change_pop_star_sprite_script));
    b.component_ref(GRIM_FIELD(monster_change_thum_left));
    b.component_ref(GRIM_FIELD(monster_change_pop_name_left));
    b.component_ref(GRIM_FIELD(monster_change_pop_atk_left));
    b.object(GRIM_FIELD(monster_change_pop_atk_icon_left));
    b.component_ref(GRIM_FIELD(monster_change_pop_star_Image_left));
    b.component_ref(GRIM_FIELD(monster_change_thum_right));
    b.component_ref(GRIM_FIELD(monster_change_pop_name_right));
    b.component_ref(GRIM_FIELD(monster_change_pop_atk_right));
    b.object(GRIM_FIELD(monster_change_pop_atk_icon_right));
    b.component_ref(GRIM_FIELD(monster_change_pop_star_Image_right));
    bind_upgrade_fields(b);
}

// The price colours and waits are ready before the saved game's first pass runs.
void monster_pop_script::awake() {
    color_orange = {1, 0.85f, 0, 1};
    color_gray = {0.5f, 0.4f, 0.3f, 1};
    wait_002 = wait_seconds(0.02f);
    wait_003 = wait_seconds(0.03f);
    monster_upgrade_method_float = 0.5f;
}

// Four slots are open at lock level 0 and one more opens per level: level 2 opens slots 1 to 6.
// The clamp keeps a stored level outside 0 to 4 from opening fewer than four slots or more than
// eight.
bool monster_pop_script::slot_unlocked(int n) {
    const int level = std::clamp(game_manager_script::slot_lock_chk, 0, 4);
    return n >= 1 && n <= 4 + level;
}

// Decides whether the gate monster may go into slot n. The number checks come first because
// slot(n) is read further down.
bool monster_pop_script::placement_allowed(int n) const {
    if (!game_manager_script::slot_number_ok(n) || !monster_number_ok(monster_script::monster_num)) return false;
    if (!slot_unlocked(n)) return false;
    int occupied = 0;
    for (int s = 1; s <= slot_count; ++s) occupied += game_manager_script::slot(s).monster_num != 0 ? 1 : 0;
    // Slots fill from the left without gaps. An occupied slot may be replaced, but an empty one
    // must be the next in line: with three monsters placed, slot 4 passes and an empty slot 5 does
    // not.
    return game_manager_script::slot(n).monster_num != 0 || n <= occupied + 1;
}

// ---- The recompute pass ----

void monster_pop_script::slot_all_chk() {
    chk_reset();
    slot_lock_chk();
    for (int n = 1; n <= slot_count; ++n) {
        const monster_slot& s = game_manager_script::slot(n);
        if (s.monster_num == 0) continue;
        // monster_skill_detail_set takes the level from this slot, and compute_power writes its
        // results there. It therefore has to be set before slot_set(n) runs.
        set_slot_select = n;
        monster_script::monster_select_num = s.monster_num;
        // compute_power reads monster_atk_basic and then overwrites it with the levelled figure.
        // The base is set up again here for each monster, before slot_set, so that one slot's
        // level growth does not run into the next.
        monster_set_monster_script->monster_atk_basic_set();
        slot_set(n);
        monster_set_monster_script->monster_set(n);
        // Written in place: buffs recompute the slots in the middle of a battle.
        char line[160];
        const int length = std::snprintf(line, sizeof line, "slot_%d = ATK+%d SPD+%d CRP+%d CRI+%d LVP+%d LVC+%d", n,
                                         chk_monster_power_total, chk_monster_speed_total, chk_monster_cri_power_total,
                                         chk_monster_cri_rate_total, chk_monster_lv_power_total,
                                         chk_monster_lv_cri_power_total);
        // snprintf returns the length the full text would have had, or a negative value on
        // failure. The clamp turns that into the number of characters really in the buffer, at
        // most 159.
        const int kept = std::clamp(length, 0, static_cast<int>(sizeof line) - 1);
        eng().log().line(std::string_view(line, static_cast<std::size_t>(kept)));
    }
    monster_set_monster_script->monster_cri_power_set();
}

// Rebuilds one slot's battle values and its panel. The values are written to the slot in
// set_slot_select, not to n, so the caller must have made both the same, as slot_all_chk does.
void monster_pop_script::slot_set(int n) {
    if (!game_manager_script::slot_number_ok(n)) return;
    monster_slot& s = game_manager_script::slot(n);
    const auto p = static_cast<std::size_t>(n);
    // The slot's own letters are added on top of the running totals. Going back to the bare team
    // bonus here keeps the previous slot's letters out of this one.
    chk_reset();
    s.monster_power = 0;
    s.monster_speed = 0;
    s.monster_cri_power = 0;
    s.monster_cri_rate = 0;
    monster_skill_set(s.monster_skill_string);
    if (text_script* t = text_script::text_script_singlton) {
        t->monster_name_set(s.monster_num);
        // The name comes back through a static, so it is copied into the label before another call
        // can replace it.
        slot_monster_name_text[p]->text = text_script::select_monster_name;
    }
    if (auto img = monster_thum_sprite_script->at(s.monster_num)) {
        slot_monster_thum_Image[p]->img = *img;
    } else {
        eng().log().line("slot_" + std::to_string(n) + ": no thumbnail for monster " + std::to_string(s.monster_num));
    }
    slot_monster_lv_text[p]->text = "Lv." + std::to_string(s.monster_lv);
    // A monster has one star more than it has letters: no letters is one star, four letters are
    // five.
    const int stars = static_cast<int>(s.monster_skill_string.size()) + 1;
    if (auto img = slot_monster_star_sprite_script->at(stars)) {
        slot_monster_star_Image[p]->img = *img;
    } else {
        eng().log().line("slot_" + std::to_string(n) + ": no star image for " + std::to_string(stars) + " stars");
    }
    if (auto* gm = game_manager_script::game_manager_script_singleton) {
        // number_string is shared by callers of this formatter, so the label takes its copy at
        // once. The power it formats was stored by monster_skill_set above.
        gm->number_string_change_gold(s.monster_power);
        slot_monster_atk_text[p]->text = game_manager_script::number_string;
    }
    // This is the finished text that apply_letters built in the member, not the raw letters kept
    // in the slot.
    slot_monster_skill_text[p]->text = monster_skill_string;
    // monster_icon_set draws into the panel named here, so the number has to be set before the
    // call.
    skill_icon_set_slot_num = n;
    monster_icon_set(s.monster_skill_string);
    // The PvP arrays count slots from 0. The copies are taken after the labels have received their
    // new texts.
    pvp_script::slot_name_string[p - 1] = slot_monster_name_text[p]->text;
    pvp_script::slot_atk_string[p - 1] = slot_monster_atk_text[p]->text;
    monster_set_monster_script->sleep_slot_thum_set(n);
    // name_color_set has no parameters; it reads the star count and the label from these two
    // members.
    select_skill_length = stars;
    select_monster_name_text = slot_monster_name_text[p];
    name_color_set();
}

// ---- Fill order and the gate-monster panel ----

void monster_pop_script::monster_pop_bottom_now_set() {
    slot_active_chk_num = 0;
    for (int n = 1; n <= slot_count; ++n) slot_active_chk_num += game_manager_script::slot(n).monster_num != 0 ? 1 : 0;
    // Change replaces the monster of an occupied slot: a locked slot offers nothing under its
    // lock, nor an empty one under its cover.
    for (std::size_t i = 0; i < slot_count; ++i) {
        // The slots are first put in a plain state: covered and without a set button. The lines
        // after the loop then open the occupied ones, so nothing is left over from an earlier
        // fill.
        show(slot_change_btn[i], slot_unlocked(static_cast<int>(i) + 1) && game_manager_script::slots[i].monster_num != 0);
        show(slot_hide[i], true);
        show(slot_set_btn[i], false);
    }
    // Relies on the slots being filled without gaps, since it uncovers the first
    // slot_active_chk_num panels. With three monsters, covers 0 to 2 go away and the set button at
    // index 3, slot 4, is offered.
    for (int i = 0; i < slot_active_chk_num; ++i) show(slot_hide[static_cast<std::size_t>(i)], false);
    // The count test comes first: with a full team the index would lie one past the end of the
    // button list.
    if (slot_active_chk_num < slot_count && slot_unlocked(slot_active_chk_num + 1))
        show(slot_set_btn[static_cast<std::size_t>(slot_active_chk_num)], true);

    // The gate monster has no slot, so panel 0 is filled from the gate's statics and the main
    // labels. This happens only in the placing state, so that state must be set before this pass
    // runs.
    const bool placing = game_manager_script::game_state == "monster_resist";
    if (placing) {
        slot_monster_lv_text[0]->text = "Lv. 1";
        if (auto img = monster_thum_sprite_script->at(monster_script::monster_num)) {
            slot_monster_thum_Image[0]->img = *img;
        } else {
            eng().log().line("gate panel: no thumbnail for monster " + std::to_string(monster_script::monster_num));
        }
        if (auto img = slot_monster_star_sprite_script->at(monster_script::monster_new_star)) {
            slot_monster_star_Image[0]->img = *img;
        } else {
            eng().log().line("gate panel: no star image for " + std::to_string(monster_script::monster_new_star) + " stars");
        }
        slot_monster_skill_text[0]->text = seven_spaces_to_line_breaks(main_monstter_skill_text->text);
        slot_monster_name_text[0]->text = main_monstter_name_text->text;
        slot_monster_name_text[0]->col = main_monstter_name_text->col;
        slot_monster_atk_text[0]->text = main_monstter_atk_text->text;
        skill_icon_set_slot_num = 0;
        monster_icon_set(monster_script::monster_skill);
    }
    show(slot_0_obj, placing);
}

// ---- The two views ----

void monster_pop_script::monster_pop_open() {
    slot_lock_chk();
    show(monster_pop_canvas, true);
    // This pass switches on change and set buttons, and the loop below takes them away again for
    // the upgrade view. Run the other way round, they would stay visible.
    monster_pop_bottom_now_set();
    for (std::size_t i = 0; i < slot_count; ++i) {
        show(slot_change_btn[i], false);
        show(slot_set_btn[i], false);
        show(slot_upgrade_btn[i], game_manager_script::slots[i].monster_num != 0);
        slot_monster_bg_white_Image[i]->col = {1, 1, 1, 0};
    }
    upgrade_cost_set();
}

// The placing view keeps the set and change buttons that the fill pass shows and hides the upgrade
// buttons instead. Whether the gate panel appears depends on game_state, which this method does
// not set.
void monster_pop_script::monster_pop_open_resist() {
    slot_lock_chk();
    for (game_object* d : skill_detail) show(d, false);
    show(monster_pop_canvas, true);
    if (game_manager_script::slot(1).monster_num == 0 && game_manager_script::player_lv == 0)
        monster_set_monster_script->tutorial_set_open(21);
    monster_pop_bottom_now_set();
    for (game_object* u : slot_upgrade_btn) show(u, false);
}

// Details, arrows and the compare pop-up are hidden along with the canvas, so the next opening
// does not start with leftovers from this one.
void monster_pop_script::monster_pop_close() {
    for (game_object* d : skill_detail) show(d, false);
    for (game_object* a : monster_arrow_obj) show(a, false);
    show(monster_pop_canvas, false);
    show(monster_change_pop, false);
}

// ---- Placement ----

void monster_pop_script::slot_new_set_click(int n) {
    if (!placement_allowed(n)) {
        eng().log().line("slot_new_set_click: the gate monster cannot go into slot " + std::to_string(n) + " now");
        return;
    }
    // Tested before slot_change, which fills slot 1 and would make the condition false for a new
    // player's first monster.
    if (game_manager_script::slot(1).monster_num == 0 && game_manager_script::player_lv == 0)
        monster_set_monster_script->tutorial_set_open(3);
    slot_change_select_num = n;
    slot_change();
}

// Sets the monster in slot n on the left against the gate monster on the right. The right side is
// copied from panel 0, so monster_pop_bottom_now_set must have filled that panel in the placing
// state beforehand. The slot number is kept for slot_change, which checks it again.
void monster_pop_script::monster_change_pop_open(int n) {
    play(&sound_script::pop_open_play);
    show(monster_change_pop, true);
    slot_change_select_num = n;
    if (game_manager_script::slot_number_ok(n)) {
        const monster_slot& s = game_manager_script::slot(n);
        const auto p = static_cast<std::size_t>(n);
        if (auto img = monster_thum_sprite_script->at(s.monster_num)) {
            monster_change_thum_left->img = *img;
        } else {
            eng().log().line("compare pop-up: no thumbnail for monster " + std::to_string(s.monster_num));
        }
        monster_change_pop_name_left->text = slot_monster_name_text[p]->text;
        monster_change_pop_name_left->col = slot_monster_name_text[p]->col;
        monster_change_pop_atk_left->text = slot_monster_atk_text[p]->text;
        const int stars = static_cast<int>(s.monster_skill_string.size()) + 1;
        if (auto img = monster_change_pop_star_sprite_script->at(stars)) {
            monster_change_pop_star_Image_left->img = *img;
        } else {
            eng().log().line("compare pop-up: no star image for " + std::to_string(stars) + " stars");
        }
        show(monster_arrow_obj[p - 1], true);
    }
    monster_change_thum_right->img = slot_monster_thum_Image[0]->img;
    monster_change_pop_name_right->text = slot_monster_name_text[0]->text;
    monster_change_pop_name_right->col = slot_monster_name_text[0]->col;
    monster_change_pop_atk_right->text = slot_monster_atk_text[0]->text;
    const int gate_stars = static_cast<int>(monster_script::monster_skill.size()) + 1;
    if (auto img = monster_change_pop_star_sprite_script->at(gate_stars)) {
        monster_change_pop_star_Image_right->img = *img;
    } else {
        eng().log().line("compare pop-up: no star image for " + std::to_string(gate_stars) + " stars");
    }
    // The icon positions depend on the length of the attack texts, so they are set after both
    // texts are in place.
    place_atk_icon(monster_change_pop_atk_icon_left, monster_change_pop_atk_left->text, left_icon_x);
    place_atk_icon(monster_change_pop_atk_icon_right, monster_change_pop_atk_right->text, right_icon_x);
}

// Puts the gate monster into the remembered slot. The slot number arrives through a member, either
// from slot_new_set_click or from the compare pop-up, so the placement rule is tested here as
// well.
void monster_pop_script::slot_change() {
    const int n = slot_change_select_num;
    if (!placement_allowed(n)) {
        eng().log().line("slot_change: the gate monster cannot go into slot " + std::to_string(n) + " now");
        return;
    }
    const auto i = static_cast<std::size_t>(n - 1);
    monster_script::monster_win_rate_plus = 0;
    monster_slot& s = game_manager_script::slot(n);
    // A slot gets a loop of its own only when none runs for it; a replaced monster fights on in the running one.
    if (s.monster_num == 0 && !monster_set_monster_script->monster_atk_start_bool[i])
        start_routine(monster_set_monster_script->monster_atk_start(n), "monster_atk_start");
    // The new monster starts at level 1, whatever level the replaced one had. These writes come
    // after the test above, which needs the slot's old number.
    s.monster_lv = 1;
    s.monster_num = monster_script::monster_num;
    s.monster_skill_string = monster_script::monster_skill;
    preference_store& store = eng().store();
    // The same three values go to the store under the slot's own keys. The gate's start() reads
    // the NUM key of slot 1 to decide on the first tutorial panel.
    store.set_string(slot_store_key(n, "SKILL_STRING"), s.monster_skill_string);
    store.set_int(slot_store_key(n, "NUM"), s.monster_num);
    store.set_int(slot_store_key(n, "LV"), s.monster_lv);
    // Cleared so that figures gathered for the replaced monster do not count for the new one.
    monster_script::slot_num_average[i] = 0;
    monster_script::slot_atk_average[i] = 0;

    slot_all_chk();
    // While the placing state still holds, this pass shows the gate panel again. slot_change_ok
    // therefore has to come after it to put the panel and the buttons away.
    monster_pop_bottom_now_set();
    monster_set_monster_script->monster_change_reset();
    slot_change_ok();
    if (effect_manager* fx = effect_manager::effect_manager_singlton) fx->monster_set_effect_start(n);
    if (auto* gm = game_manager_script::game_manager_script_singleton) gm->menu_click("main");
    play(&sound_script::thunder_sound_play);

    // Both stage tests can apply, and the later one has the last word. At stage 30 with slot 5
    // filled and slot 6 empty, the alert is hidden first and then shown. From stage 10 to 24 slot
    // 5 alone decides.
    if (game_manager_script::monster_menu_alert_view_bool) {
        auto* gm = game_manager_script::game_manager_script_singleton;
        if (gm != nullptr && game_manager_script::game_stage >= 10) {
            if (game_manager_script::slot(5).monster_num != 0) gm->monster_menu_alert_hide();
            else gm->monster_menu_alert_view();
        }
        if (gm != nullptr && game_manager_script::game_stage >= 25) {
            if (game_manager_script::slot(6).monster_num != 0) gm->monster_menu_alert_hide();
            else gm->monster_menu_alert_view();
        }
    }
}

void monster_pop_script::monster_change_pop_close() {
    show(monster_change_pop, false);
    for (game_object* a : monster_arrow_obj) show(a, false);
}

void monster_pop_script::slot_change_ok() {
    show(slot_0_obj, false);
    for (game_object* o : slot_set_btn) show(o, false);
    for (game_object* o : slot_change_btn) show(o, false);
}

// Here p is a panel number, with 0 for the gate monster. A number out of range flips no panel, but
// the arrows are still refreshed and the sound still plays.
void monster_pop_script::slot_detail_click(int p) {
    if (p >= 0 && p < panel_count) {
        game_object* d = skill_detail[static_cast<std::size_t>(p)];
        show(d, !d->active_self());
    }
    monster_arrow_chk();
    play(&sound_script::score_up_sound_play);
}

// Derives the arrows from the detail panels that are open, so it must run after a toggle. The loop
// starts at 1 because the gate panel has no arrow.
void monster_pop_script::monster_arrow_chk() {
    for (game_object* a : monster_arrow_obj) show(a, false);
    for (std::size_t n = 1; n < panel_count; ++n)
        if (skill_detail[n]->active_self()) show(monster_arrow_obj[n - 1], true);
}

}  // namespace grim
