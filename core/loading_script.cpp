#include "core/loading_script.h"

#include <cmath>

#include "platform/preference_store.h"
#include "platform/ui.h"
#include "texts/text_tables.h"

namespace grim {

void loading_script::bind_fields(field_binder& b) {
    b.component_ref(GRIM_FIELD(loading_text));
    b.component_ref(GRIM_FIELD(store_note_text));
}

void loading_script::start() {
    eng().screen().sleep_timeout = sleep_never;
    show_store_note();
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

// A full disk or a read-only folder: the player learns that the game plays on without saving
// for now, in the saved game's language (read as it stands; the game reads it properly later).
void loading_script::show_store_note() {
    const store_trouble trouble = eng().store().trouble();
    store_note_text->object().set_active(trouble != store_trouble::none);
    if (trouble == store_trouble::none) return;
    const keyed_row* row = game_text_tables().find(trouble == store_trouble::disk_full ? "store_disk_full" : "store_read_only");
    if (row == nullptr) return;
    store_note_text->text = std::string(row->pick(eng().store().get_string("LANGUAGE_STRING")).value_or(""));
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
