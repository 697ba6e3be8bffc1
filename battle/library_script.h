#pragma once
// The monster book: one entry per monster number, pictures up to the highest unlocked monster,
// a pop-up with the monster's name and attack, the auto summon's target, and the collection rate.
// It is opened from its button over the battle field (mode "library") and closed by its close
// button, the back key and the sleep screen.
// Its "new" marks belong to the gate component (monster_script), which the invasion asks to set them.
#include <array>

#include "battle/monster_catalogue.h"
#include "platform/engine.h"
#include "platform/scene_fields.h"

namespace grim {

class ui_text;
class ui_image;
class sprite_script;
class monster_script;

class library_script : public component {
public:
    // ---- Scene references; entry n at index n - 1 ----
    game_object* canvas_library = nullptr;
    game_object* canvas_library_pop = nullptr;
    game_object* sprite_mask = nullptr;
    std::array<ui_image*, monster_count> monster_thum{};
    sprite_script* monster_thum_sprite_script = nullptr;
    ui_image* monster_thum_pop = nullptr;
    ui_text* monster_pop_name = nullptr;
    ui_text* monster_pop_atk = nullptr;
    game_object* auto_thum_btn = nullptr;
    ui_image* auto_thum_btn_Image = nullptr;
    ui_text* collect_text = nullptr;
    monster_script* monster_set_monster_script = nullptr;

    // ---- State ----
    ui_image* monster_thum_select = nullptr;     // the entry being set
    ui_image* monster_thum_select_2 = nullptr;   // and the one after it
    int monster_auto_thum_select_num = 0;        // the monster chosen in the pop-up
    float skill_9_float_plus = 0;                // skill 9's attack percent, when it is in the set

    void bind_fields(field_binder& b) override;

    void canvas_library_open();
    void canvas_library_close();
    void canvas_library_pop_open(int num);
    void canvas_library_pop_close();
    void monster_auto_btn_click();
    void monster_auto_thum_view();
    void monster_auto_thum_hide();

private:
    void set_thumbnail(ui_image* image, int num);
};

}  // namespace grim
