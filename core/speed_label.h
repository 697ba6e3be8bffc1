#pragma once
// The speed button's label: shows the game speed in force ("x1", "x1.5", "x2"), so that the
// button tells what a tap has chosen. It keeps its text while the game is paused (speed 0).
#include <string>

#include "platform/engine.h"

namespace grim {

class ui_text;

class speed_label_script : public component {
public:
    void start() override;
    void update() override;

    // The label of a game speed.
    static std::string text_of(float time_scale);

private:
    ui_text* label_ = nullptr;
    float shown_ = -1;
};

}  // namespace grim
