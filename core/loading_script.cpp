#include "core/loading_script.h"

#include <cmath>

#include "platform/ui.h"

namespace grim {

void loading_script::bind_fields(field_binder& b) { b.component_ref("loading_text", loading_text); }

void loading_script::start() {
    eng().screen().sleep_timeout = sleep_never;
    start_routine(loading_start_corou(), "loading_start_corou");
}

int loading_script::shown_percent(float progress) {
    const float percent = progress * 100.0f;
    const int rounded = static_cast<int>(std::nearbyint(percent));  // halves to even
    return rounded < 90 ? rounded : 100;
}

routine loading_script::loading_start_corou() {
    auto op = eng().load_scene_async("play");
    for (;;) {
        if (op->is_done()) {
            // A broken scene file: the player sees what is wrong instead of a loading screen that never ends.
            if (!op->error().empty()) loading_text->text = "The game cannot start:\n" + op->error();
            co_return;
        }
        load_progress = op->progress() * 100.0f;
        load_progress_int = shown_percent(op->progress());
        loading_text->text = std::to_string(load_progress_int) + "%";
        co_await next_frame{};
    }
}

}  // namespace grim
