/*
 * Gives the camera a centred viewport of 9:16 shape and redoes it when the screen's size differs
 * from the last one handled.
 */
#include "core/camera_re.h"

#include "platform/world.h"

namespace grim {

rect camera_re::fitted_viewport(int width, int height) {
    // The screen's shape relative to 9:16: 1080 by 2400 gives 0.8, so the view takes 0.8 of the
    // height and starts at 0.1.
    const float a = (static_cast<float>(width) / static_cast<float>(height)) / 0.5625f;
    if (a < 1) return {0, (1 - a) * 0.5f, 1, a};  // narrower than 9:16: bars above and below
    return {(1 - 1 / a) * 0.5f, 0, 1 / a, 1};      // bars left and right
}

void camera_re::RescaleCamera() {
    const int w = eng().screen().width;
    const int h = eng().screen().height;
    if (w == ScreenSizeX && h == ScreenSizeY) return;
    // Leaves before the division by height, and without storing the size, so a later call tries
    // again.
    if (w <= 0 || h <= 0) return;
    if (camera* cam = get_component<camera>()) cam->viewport = fitted_viewport(w, h);
    ScreenSizeX = w;
    ScreenSizeY = h;
}

}  // namespace grim
