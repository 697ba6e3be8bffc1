#include "core/loading_script.h"

#include <cmath>

#include "platform/ui.h"

namespace grim {

void loading_script::bind_fields(field_binder& b) { b.component_ref(GRIM_FIELD(loading_text)); }

void loading_script::start() {
    eng().screen().sleep_timeout = sleep_never;
    start_routine(loading_start_corou(), "loading_start_corou");
}

// The error in small type across the lower screen, as written (a path may hold '<').
void loading_script::show_error(const std::string& error) {
    loading_text->text = "The game cannot start:\n" + error;
    loading_text->rich_text = false;
    loading_text->best_fit = true;
    loading_text->min_size = 18;
    loading_text->max_size = 36;
    loading_text->object().rect_size = {960, 1000};
    loading_text->object().local_position.y = -380;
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
            if (!op->error().empty()) show_error(op->error());
            co_return;
        }
        load_progress = op->progress() * 100.0f;
        load_progress_int = shown_percent(op->progress());
        loading_text->text = std::to_string(load_progress_int) + "%";
        co_await next_frame{};
    }
}

}  // namespace grim
