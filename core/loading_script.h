#pragma once
// The loading scene: loads "play" and shows the percent done.
#include "platform/engine.h"
#include "platform/routine.h"

namespace grim {

class ui_text;

class loading_script : public component {
public:
    ui_text* loading_text = nullptr;
    ui_text* store_note_text = nullptr;   // why the saved game cannot be written, when it cannot
    float load_progress = 0;
    int load_progress_int = 0;

    void bind_fields(field_binder& b) override;
    void start() override;
    routine loading_start_corou();
    void show_error(const std::string& error);
    void show_store_note();

    // The percent shown for a load progress of 0 to 1.
    static int shown_percent(float progress);
};

}  // namespace grim
