#pragma once
// The scene objects of the options screen's cloud side, which option_script's cloud handlers
// drive (texts/option_cloud.cpp): the lock over the load button, the three pop-ups and the
// cloud-save bridge. They live on an object of their own, beside the screen they fill.
#include "platform/engine.h"

namespace grim {

class cloudsave_script;
class ui_text;

struct option_cloud_objects : component {
    game_object* load_lock_obj = nullptr;
    ui_text* load_lock_time_text = nullptr;
    game_object* cloud_save_pop_obj = nullptr;
    game_object* cloud_load_pop_obj = nullptr;
    game_object* cloud_save_ing_pop_obj = nullptr;   // the saving pop-up
    ui_text* cloud_save_text = nullptr;              // its "Data Save" text
    game_object* cloud_end_obj = nullptr;            // its end text when the save was not kept
    game_object* cloud_save_ok_obj = nullptr;        // its end text when it was
    game_object* cloud_end_btn_obj = nullptr;        // its end button
    cloudsave_script* cloudsave = nullptr;

    void bind_fields(field_binder& b) override;
};

}  // namespace grim
