// The skill screen's feedback: a row flashes white after a purchase or an upgrade while the hit
// sprite plays over it, and the hint arrow glides down to the set editor while skills are owned
// but no set holds one.
#include "core/btn_script.h"
#include "core/sound_script.h"
#include "platform/ui.h"
#include "skills/canvas_skill_script.h"

namespace grim {

namespace {

// The rows' heights by skill; from the top the rows are skills 1, 2, 8, 7, 4, 3, 6, 5, 9, 10.
constexpr float row_height[skill_count] = {33, -130, -782, -619, -1108, -945, -456, -293, -1271, -1434};

constexpr float flash_alphas[] = {0.37f, 0.33f, 0.28f, 0.22f, 0.15f, 0.08f};
constexpr int hit_frames = 4;

constexpr vec3 arrow_rest{-215, -1000, 0};
constexpr vec3 arrow_start{-215, -350, 0};
constexpr float arrow_stop_y = -400;

}  // namespace

// Each step writes the overlay the selection names at that moment: a flash started on another
// row meanwhile takes the rest of this one over, and the row it leaves is cleared at once rather
// than kept half white.
routine canvas_skill_script::bg_white_on(int n) {
    if (!skill_number_ok(n)) co_return;
    if (sound_script* s = sound_script::sound_singleton) s->upgrade_sound_play();
    ui_image* row = skill_bg_white_Image[static_cast<std::size_t>(n - 1)];
    if (select_skill_bg_white_Image != nullptr && select_skill_bg_white_Image != row)
        select_skill_bg_white_Image->col = {1, 1, 1, 0};
    select_skill_bg_white_Image = row;
    start_routine(hit_effet_start(n), "hit_effet_start");
    if (select_skill_bg_white_Image != nullptr) select_skill_bg_white_Image->col = {1, 1, 1, 0.4f};
    co_await wait_002;
    for (float a : flash_alphas) {
        if (select_skill_bg_white_Image != nullptr) select_skill_bg_white_Image->col = {1, 1, 1, a};
        co_await wait_002;
    }
    if (select_skill_bg_white_Image != nullptr) select_skill_bg_white_Image->col = {1, 1, 1, 0};
}

routine canvas_skill_script::hit_effet_start(int n) {
    if (!skill_number_ok(n)) co_return;
    hit_effect_y_pos = row_height[n - 1];
    if (hit_effect_obj != nullptr) hit_effect_obj->local_position.y = hit_effect_y_pos;
    if (hit_effect_Image != nullptr) hit_effect_Image->col = {1, 1, 1, 1};
    for (int frame = 0; frame < hit_frames; ++frame) {
        if (hit_effect_Image != nullptr && hit_effect_sprite_script != nullptr)
            if (auto s = hit_effect_sprite_script->at(frame)) hit_effect_Image->img = *s;
        co_await wait_003;
    }
    if (hit_effect_Image != nullptr) hit_effect_Image->col = {1, 1, 1, 0};
}

// One unit a frame, whatever the game speed, until it rests just below its stop.
routine canvas_skill_script::skill_arrow_start() {
    if (black_bg_arrow != nullptr) black_bg_arrow->set_active(true);
    if (skill_arrow == nullptr) co_return;
    skill_arrow->local_position = arrow_start;
    while (skill_arrow->local_position.y >= arrow_stop_y) {
        skill_arrow->local_position = {arrow_start.x, skill_arrow->local_position.y - 1, arrow_start.z};
        co_await next_frame{};
    }
}

void canvas_skill_script::skill_arrow_hide() {
    if (skill_arrow != nullptr) skill_arrow->local_position = arrow_rest;
    if (black_bg_arrow != nullptr) black_bg_arrow->set_active(false);
}

}  // namespace grim
