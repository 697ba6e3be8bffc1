#pragma once
// A button that shrinks while pressed.
#include <optional>
#include <vector>

#include "platform/engine.h"

namespace grim {

class btn_script : public component {
public:
    float this_scale_x = 1;
    float this_scale_y = 1;
    bool chk_box_scale = false;

    void bind_fields(field_binder& b) override;
    void start() override;
    void mouse_down();
    void mouse_up();
};

// A table of sprites the scene fills; each screen indexes it by its own small numbers.
class sprite_script : public component {
public:
    std::vector<sprite> sprite_img;
    void bind_fields(field_binder& b) override;
    // The sprite at `index`; nothing when the index is outside the table.
    std::optional<sprite> at(int index) const;
};

class language_script : public component {};

}  // namespace grim
