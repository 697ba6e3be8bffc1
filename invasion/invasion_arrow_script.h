#pragma once
// The animated arrow over the next castle of the invasion map: one arrow per zone map, placed
// from the anchor of the castle it marks at every rebuild, its frames turning while the map shows.
#include <vector>

#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/scene_fields.h"

namespace grim {

class sprite_script;
class ui_image;

class invasion_arrow_script : public component {
public:
    static constexpr float arrow_raise = 60;  // the arrow hangs this far above its castle
    static constexpr vec3 off_map{10000, 10060, 0};

    // ---- Scene references (index z - 1 for zone z, n - 1 for castle n) ----
    sprite_script* arrow_sprite_script = nullptr;
    std::vector<game_object*> arrow_obj;
    std::vector<ui_image*> arrow_Image;
    std::vector<game_object*> casle_Transform;   // each castle's anchor, in its zone's arrow space

    // ---- State ----
    wait_seconds wait_arrow_time{0.035f};
    int ani_count = 0;

    void bind_fields(field_binder& b) override;
    void start() override;

    routine arrow_ani_start_corou();
    void invasion_arrow_pos_set(int cleared);
};

}  // namespace grim
