// The invasion map's arrow: its frames and its place over the next castle.
#include "invasion/invasion_arrow_script.h"

#include <algorithm>

#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "invasion/invasion_castles.h"
#include "platform/ui.h"

namespace grim {

void invasion_arrow_script::bind_fields(field_binder& b) {
    b.component_ref(GRIM_FIELD(arrow_sprite_script));
    b.objects(GRIM_FIELD(arrow_obj));
    b.component_refs(GRIM_FIELD(arrow_Image));
    b.objects(GRIM_FIELD(casle_Transform));
    // invasion_arrow_pos_set indexes these lists without checks of its own, so their sizes are
    // checked here.
    if (arrow_obj.size() != invasion_zone_count || arrow_Image.size() != invasion_zone_count)
        b.fail("arrow_obj", "needs one arrow and one image for each of the six zones");
    if (casle_Transform.size() != invasion_castle_count) b.fail("casle_Transform", "needs one anchor for each of the 228 castles");
}

void invasion_arrow_script::start() {
    wait_arrow_time = wait_seconds(0.035f);
    start_routine(arrow_ani_start_corou(), "arrow_ani_start_corou");
}

// Outside the map the shown frame holds, and the next visit goes on from it.
routine invasion_arrow_script::arrow_ani_start_corou() {
    for (;;) {
        if (game_manager_script::game_state == "map") {
            const int frames = static_cast<int>(arrow_sprite_script->sprite_img.size());
            // Wrapped before use, so the index stays valid even if the frame list is shorter than
            // at the last step.
            if (ani_count >= frames) ani_count = 0;
            if (frames > 0)
                for (ui_image* image : arrow_Image) image->img = arrow_sprite_script->sprite_img[ani_count];
            ++ani_count;
        }
        // Waits outside the map too, or the loop would spin without ever giving control back.
        co_await wait_arrow_time;
    }
}

// The count cleared is also the index of the next castle's anchor: with 5 cleared, entry 5 belongs
// to castle 6.
void invasion_arrow_script::invasion_arrow_pos_set(int cleared) {
    cleared = std::clamp(cleared, 0, invasion_castle_count);
    for (game_object* a : arrow_obj) a->set_active(false);
    // With every castle cleared the division can pass the last zone, so the result is capped.
    const int zone = std::min(cleared / invasion_zone_size + 1, invasion_zone_count);
    arrow_obj[zone - 1]->set_active(true);
    if (cleared < invasion_castle_count) {
        // A copy, so raising it by 60 leaves the anchor itself in place.
        vec3 at = casle_Transform[cleared]->local_position;
        at.y += arrow_raise;
        arrow_obj[zone - 1]->local_position = at;
        return;
    }
    // No castle is left to mark; the arrow still active is moved out of view with the rest.
    for (game_object* a : arrow_obj) a->local_position = off_map;
}

}  // namespace grim
