// The three skill sets (stage, invasion, duel) and their editor on the skill screen: the tabs,
// selecting one of the five places, putting an owned skill into it or taking a skill out. Every
// edit writes the edited set into all three sets and their keys.
#include "battle/monster_pop_script.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "invasion/invasion_script.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "pvp/pvp_script.h"
#include "skills/canvas_skill_script.h"
#include "texts/text_script.h"

namespace grim {

namespace {

using gm = game_manager_script;

// Where an editor icon stands for places 1 to 5, and where it waits while not shown.
constexpr float place_x[skill_set_places] = {-216, -108, 0, 108, 216};
constexpr float hidden_x = -1000;

constexpr color marker_white{1, 1, 1, 1};
constexpr color marker_orange{1, 0.5f, 0, 1};

void show(game_object* o, bool on) {
    if (o != nullptr) o->set_active(on);
}

void set_sprite(ui_image* img, const sprite_script* list, int index) {
    if (img == nullptr || list == nullptr) return;
    if (auto s = list->at(index)) img->img = *s;
}

void move_x(game_object* o, float x) {
    if (o != nullptr) o->local_position.x = x;
}

void play(void (sound_script::*what)()) {
    if (sound_script* s = sound_script::sound_singleton) (s->*what)();
}

// The set the editor works on, by the name of its mode; nothing for any other name.
std::string* edited_set() {
    const std::string& which = canvas_skill_script::now_set_skill_string;
    if (which == "main") return &gm::skill_set_main;
    if (which == "map") return &gm::skill_set_map;
    if (which == "pvp") return &gm::skill_set_pvp;
    return nullptr;
}

}  // namespace

void canvas_skill_script::skill_set_type(int num) {
    if (text_script* t = text_script::text_script_singlton) t->skill_text_set();
    skill_plus_btn_reset();
    skill_buy_btn_set();
    skill_icon_hide();
    select_skill_type = num;
    set_sprite(skill_type_stage_btn, skill_type_btn_sprite_script, 3);
    set_sprite(skill_type_invasion_btn, skill_type_btn_sprite_script, 4);
    set_sprite(skill_type_pvp_btn, skill_type_btn_sprite_script, 5);
    // Tabs 1 to 3: the stage, invasion and duel sets; Steal Gold's marker shows outside the stage.
    struct tab {
        bool gold_no;
        const char* mode;
        ui_image* canvas_skill_script::*button;
        void (canvas_skill_script::*show_its_set)();
    };
    static constexpr tab tabs[] = {
        {false, "main", &canvas_skill_script::skill_type_stage_btn, &canvas_skill_script::skill_stage_set},
        {true, "map", &canvas_skill_script::skill_type_invasion_btn, &canvas_skill_script::skill_map_set},
        {true, "pvp", &canvas_skill_script::skill_type_pvp_btn, &canvas_skill_script::skill_pvp_set},
    };
    if (num < 1 || num > 3) return;
    const tab& t = tabs[num - 1];
    show(gold_no_btn, t.gold_no);
    now_set_skill_string = t.mode;
    set_sprite(this->*t.button, skill_type_btn_sprite_script, num - 1);
    (this->*t.show_its_set)();
}

void canvas_skill_script::show_set(const std::string& set) {
    skill_number_reset();
    for (int p = 1; p <= skill_set_places && static_cast<std::size_t>(p) <= set.size(); ++p) {
        select_icon_obj_string = set[static_cast<std::size_t>(p - 1)];
        select_skill_icon_pos_set(p);
    }
    if (gm* g = gm::game_manager_script_singleton) g->skill_9_act_chk();
}

void canvas_skill_script::skill_stage_set() { show_set(gm::skill_set_main); }
void canvas_skill_script::skill_map_set() { show_set(gm::skill_set_map); }
void canvas_skill_script::skill_pvp_set() { show_set(gm::skill_set_pvp); }

void canvas_skill_script::select_skill_icon_pos_set(int p) {
    const int n = skill_of_code(select_icon_obj_string);
    if (n == 0 || p < 1 || p > skill_set_places) return;
    select_icon_obj_what = skill_icon[static_cast<std::size_t>(n - 1)];
    set_sprite(skill_number_left_icon[static_cast<std::size_t>(n - 1)], number_left_icon_sprite_script, p);
    move_x(select_icon_obj_what, place_x[p - 1]);
}

void canvas_skill_script::skill_icon_hide() {
    for (game_object* icon : skill_icon) move_x(icon, hidden_x);
}

void canvas_skill_script::skill_number_reset() {
    for (ui_image* badge : skill_number_left_icon) set_sprite(badge, number_left_icon_sprite_script, 0);
}

// A place of the battle bar opens the editor on its mode's set, unless that mode's battle runs.
void canvas_skill_script::skill_plus_click(int num) {
    gm* g = gm::game_manager_script_singleton;
    const std::string mode = gm::game_state;
    if (g != nullptr) {
        if (mode == "main") {
            g->menu_click("skill");
            skill_set_type(1);
        } else if (mode == "map" && !invasion_script::invasion_start_bool) {
            g->menu_click("skill");
            skill_set_type(2);
        } else if (mode == "pvp" && !pvp_script::pvp_start_bool) {
            g->menu_click("skill");
            skill_set_type(3);
        }
    }
    skill_plus_btn_click(num);
}

// A second tap on the selected place deselects it, except while the invasion set is still empty.
void canvas_skill_script::skill_plus_btn_click(int num) {
    skill_arrow_hide();
    if (num != select_plus_icon_num_chk) {
        select_plus_icon_num_chk = num;
        for (game_object* b : skill_slot_upgrade_btn) show(b, false);
        for (ui_image* marker : skill_plus_icon_Image)
            if (marker != nullptr) marker->col = marker_white;
        if (num >= 1 && num <= skill_set_places && skill_plus_icon_Image[static_cast<std::size_t>(num - 1)] != nullptr)
            skill_plus_icon_Image[static_cast<std::size_t>(num - 1)]->col = marker_orange;
    } else if (gm::skill_set_map != empty_skill_set) {
        skill_plus_btn_reset();
    }
}

void canvas_skill_script::skill_plus_btn_reset() {
    select_plus_icon_num_chk = 0;
    for (game_object* b : skill_slot_upgrade_btn) show(b, true);
    for (ui_image* marker : skill_plus_icon_Image)
        if (marker != nullptr) marker->col = marker_white;
}

void canvas_skill_script::store_all_sets(const std::string& set) {
    gm::skill_set_main = gm::skill_set_map = gm::skill_set_pvp = set;
    preference_store& store = eng().store();
    store.set_string("SKILL_SET_MAIN", set);
    skill_stage_set();
    store.set_string("SKILL_SET_MAP", set);
    skill_map_set();
    store.set_string("SKILL_SET_PVP", set);
    skill_pvp_set();
}

// Only an owned skill goes into a set; it leaves any place it held, and a skill it displaces
// leaves the set.
void canvas_skill_script::skill_slot_plus_click(int n) {
    play(&sound_script::upgrade_sound_play);
    const int place = select_plus_icon_num_chk;
    if (place < 1 || place > skill_set_places) return;
    std::string* edited = edited_set();
    if (edited == nullptr) {
        eng().log().line("skill_slot_plus_click: no skill set is named '" + now_set_skill_string + "'; nothing placed");
        return;
    }
    std::string set = *edited;
    if (skill_owned(gm::skill_buy_string, n) && set.size() == static_cast<std::size_t>(skill_set_places)) {
        const char code = skill_catalogue_entry(n)->code;
        for (char& c : set)
            if (c == code) c = '0';
        const char displaced = set[static_cast<std::size_t>(place - 1)];
        set[static_cast<std::size_t>(place - 1)] = code;
        if (const int other = skill_of_code(displaced); other != 0)
            move_x(skill_icon[static_cast<std::size_t>(other - 1)], hidden_x);
    }
    store_all_sets(set);
    skill_plus_btn_reset();
}

void canvas_skill_script::skill_icon_minus_click(int n) {
    play(&sound_script::score_up_sound_play);
    std::string* edited = edited_set();
    if (edited == nullptr) {
        eng().log().line("skill_icon_minus_click: no skill set is named '" + now_set_skill_string + "'; nothing removed");
        return;
    }
    std::string set = *edited;
    if (const skill_entry* e = skill_catalogue_entry(n)) {
        move_x(skill_icon[static_cast<std::size_t>(n - 1)], hidden_x);
        for (char& c : set)
            if (c == e->code) c = '0';
    }
    store_all_sets(set);
}

void canvas_skill_script::skill_pvp_fake_set() {
    const std::string& set = gm::skill_set_pvp;
    for (std::size_t p = 0; p < skill_fake_icon.size(); ++p) {
        const int n = p < set.size() ? skill_of_code(set[p]) : 0;
        set_sprite(skill_fake_icon[p], skill_fake_icon_sprite_script, n);
    }
}

void canvas_skill_script::skill_set_info_obj_close() { show(skill_set_info_obj, false); }

}  // namespace grim
