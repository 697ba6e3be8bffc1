/*
 * Writes the current time scale onto the button's text, touching it only when the speed changes.
 */
#include "core/speed_label.h"

#include <cmath>

#include "platform/ui.h"

namespace grim {

std::string speed_label_script::text_of(float time_scale) {
    // Tenths, without a trailing ".0": 1 -> "x1", 1.5 -> "x1.5".
    const long tenths = std::lround(time_scale * 10.0f);
    // Rounding comes first, so 1.25 becomes 13 tenths and reads "x1.3".
    std::string s = "x" + std::to_string(tenths / 10);
    if (tenths % 10 != 0) s += "." + std::to_string(tenths % 10);
    return s;
}

void speed_label_script::start() {
    label_ = object().get_component<ui_text>();
    update();
}

void speed_label_script::update() {
    const float s = eng().time().time_scale;
    // shown_ starts at -1, so the first running speed is always written.
    if (label_ == nullptr || s <= 0 || s == shown_) return;
    shown_ = s;
    label_->text = text_of(s);
}

}  // namespace grim
