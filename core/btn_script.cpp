/*
 * Scales an object down while it is pressed and back on release, working from the scale read once
 * in start, and looks up sprites by number, giving nothing for a number outside the table.
 */
#include "core/btn_script.h"

#include "platform/scene_fields.h"

namespace grim {

void btn_script::bind_fields(field_binder& b) { b.flag(GRIM_FIELD(chk_box_scale), field_need::optional); }

void btn_script::start() {
    this_scale_x = object().local_scale.x;
    this_scale_y = object().local_scale.y;
}

void btn_script::mouse_down() {
    const float k = chk_box_scale ? 0.95f : 0.9f;
    // Works from the stored scale, not the current one, so repeated presses do not add up: 1 goes
    // to 0.9 each time.
    object().local_scale.x = this_scale_x * k;
    object().local_scale.y = this_scale_y * k;
}

void btn_script::mouse_up() {
    object().local_scale.x = this_scale_x;
    object().local_scale.y = this_scale_y;
}

void sprite_script::bind_fields(field_binder& b) { b.sprites(GRIM_FIELD(sprite_img)); }

std::optional<sprite> sprite_script::at(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= sprite_img.size()) return std::nullopt;
    return sprite_img[static_cast<std::size_t>(index)];
}

}  // namespace grim
