#pragma once
// Fits the play view to a 9:16 frame with black bars.
#include "platform/engine.h"
#include "platform/geometry.h"

namespace grim {

class camera_re : public component {
public:
    int ScreenSizeX = 0;
    int ScreenSizeY = 0;

    void awake() override { RescaleCamera(); }
    void RescaleCamera();

    // The viewport that shows 9:16 inside a screen of this size.
    static rect fitted_viewport(int width, int height);
};

}  // namespace grim
