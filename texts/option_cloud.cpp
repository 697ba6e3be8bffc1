// The options screen's cloud side: the save and load pop-ups, the "Data Save" animation, and the
// 30-minute lock over the load button with its countdown. The snapshot and its storage are the
// cloud-save bridge's (texts/cloudsave_script.h).
#include <array>

#include "battle/monster_script.h"
#include "core/game_manager_script.h"
#include "platform/scene_fields.h"
#include "platform/ui.h"
#include "texts/cloudsave_script.h"
#include "texts/option_cloud.h"
#include "texts/option_script.h"

namespace grim {

namespace {

constexpr float data_save_step_seconds = 0.2f;
// How long the saving pop-up waits for the cloud's answer after its animation.
constexpr float cloud_answer_wait_seconds = 10;
constexpr std::array<const char*, 6> data_save_texts = {
    "Data Save", "Data Save .", "Data Save . .", "Data Save . . .", "Data Save . . . .", "Data Save . . . . .",
};

}  // namespace

void option_cloud_objects::bind_fields(field_binder& b) {
    b.object(GRIM_FIELD(load_lock_obj));
    b.component_ref(GRIM_FIELD(load_lock_time_text));
    b.object(GRIM_FIELD(cloud_save_pop_obj));
    b.object(GRIM_FIELD(cloud_load_pop_obj));
    b.object(GRIM_FIELD(cloud_save_ing_pop_obj));
    b.component_ref(GRIM_FIELD(cloud_save_text));
    b.object(GRIM_FIELD(cloud_end_obj));
    b.object(GRIM_FIELD(cloud_end_btn_obj));
    b.object(GRIM_FIELD(cloud_save_ok_obj));
    b.component_ref("cloudsave_script", cloudsave);
}

option_cloud_objects* option_script::cloud() {
    if (cloud_ == nullptr) cloud_ = object().owner_scene().find_component<option_cloud_objects>(true);
    return cloud_;
}

void option_script::cloud_save_pop_open() {
    option_cloud_objects* c = cloud();
    if (c == nullptr) return;
    login_btn_click();
    c->cloud_save_pop_obj->set_active(true);
    c->cloudsave->cloud_save();
}

void option_script::cloud_load_pop_open() {
    option_cloud_objects* c = cloud();
    if (c == nullptr) return;
    // The lock's overlay covers this button; a press that reaches it anyway does nothing.
    if (game_manager_script::cloud_lock_chk == 1) return eng().log().line("cloud load: locked for now");
    login_btn_click();
    c->cloudsave->cloud_data_chk_obj->set_active(false);
    c->cloud_load_pop_obj->set_active(true);
}

void option_script::cloud_pop_close() {
    option_cloud_objects* c = cloud();
    if (c == nullptr) return;
    c->cloud_save_pop_obj->set_active(false);
    c->cloud_load_pop_obj->set_active(false);
}

// The snapshot goes to the cloud once, here; the animation's own snapshots stay in the game.
// The lock is stored before the snapshot leaves, so a kill at any moment cannot leave a kept
// snapshot without its lock; a save the cloud did not keep takes back a lock it set.
void option_script::cloud_save_btn_click() {
    option_cloud_objects* c = cloud();
    if (c == nullptr) return;
    cloud_upload_state = cloud_upload::waiting;
    start_routine(cloud_save_start(), "cloud_save_start");
    c->cloudsave->cloud_save();
    cloud_locked_before_save = game_manager_script::cloud_lock_chk == 1;
    game_manager_script::cloud_lock_chk = 1;
    eng().store().set_int("CLOUD_LOCK_CHK", 1);
    eng().store().flush();
    c->cloudsave->cloud_upload([this](bool ok) {
        if (ok) {
            cloud_upload_state = cloud_upload::kept;
            return cloud_lock_start();   // a late answer still locks: the snapshot is there
        }
        if (cloud_upload_state == cloud_upload::waiting) cloud_save_not_kept();
    });
}

void option_script::cloud_save_not_kept() {
    cloud_upload_state = cloud_upload::failed;
    if (cloud_locked_before_save) return;
    game_manager_script::cloud_lock_chk = 0;
    eng().store().set_int("CLOUD_LOCK_CHK", 0);
    load_lock_set();
}

routine option_script::cloud_save_start() {
    option_cloud_objects& c = *cloud();
    game_manager_script::monster_attack_act_bool = false;
    monster_script::monster_auto_tab_bool = false;
    c.cloud_save_pop_obj->set_active(false);
    c.cloud_save_ing_pop_obj->set_active(true);
    c.cloud_end_obj->set_active(false);
    c.cloud_save_ok_obj->set_active(false);
    c.cloud_end_btn_obj->set_active(false);
    for (const char* step : data_save_texts) {
        c.cloud_save_text->text = step;
        co_await wait_seconds(data_save_step_seconds);
    }
    // The last step stays up until the cloud has answered; no answer is a failure.
    for (float waited = 0; cloud_upload_state == cloud_upload::waiting && waited < cloud_answer_wait_seconds;
         waited += data_save_step_seconds)
        co_await wait_seconds(data_save_step_seconds);
    if (cloud_upload_state == cloud_upload::waiting) cloud_save_not_kept();
    const bool kept = cloud_upload_state == cloud_upload::kept;
    c.cloud_save_text->text.clear();
    c.cloud_save_ok_obj->set_active(kept);
    c.cloud_end_obj->set_active(!kept);
    c.cloud_end_btn_obj->set_active(true);
    c.cloudsave->cloud_save();
    if (auto* gm = game_manager_script::game_manager_script_singleton) gm->monster_atk_start_set_singlton();
}

void option_script::cloud_end_btn_click() {
    option_cloud_objects* c = cloud();
    if (c == nullptr) return;
    c->cloud_save_ing_pop_obj->set_active(false);
    c->cloudsave->cloud_save();
}

void option_script::cloud_load_btn_click() {
    option_cloud_objects* c = cloud();
    if (c == nullptr) return;
    if (game_manager_script::cloud_lock_chk == 1) return eng().log().line("cloud load: locked for now");
    c->cloudsave->cloud_load();
}

void option_script::cloud_lock_start() {
    game_manager_script::cloud_lock_chk = 1;
    eng().store().set_int("CLOUD_LOCK_CHK", 1);
    // A new lock counts its own 30 minutes, even over a countdown that runs.
    stop_routine("load_lock_time_corou");
    time_active_bool = false;
    load_lock_set();
}

void option_script::load_lock_set() {
    option_cloud_objects* c = cloud();
    if (c == nullptr) return;
    c->load_lock_obj->set_active(game_manager_script::cloud_lock_chk == 1);
    if (game_manager_script::cloud_lock_chk != 1 || time_active_bool) return;
    time_progress = 0;   // each lock counts its own 30 minutes
    // On the options' own manager, which stays active while the screen is closed: the lock runs
    // out on time whatever the player does meanwhile.
    start_routine(load_lock_time_corou(), "load_lock_time_corou");
}

routine option_script::load_lock_time_corou() {
    option_cloud_objects& c = *cloud();
    time_active_bool = true;
    while (time_progress < cloud_lock_seconds) {
        const int left = cloud_lock_seconds - 1 - time_progress;
        ++time_progress;
        time_m = left / 60;
        time_s = left % 60;
        time_m_string = std::to_string(time_m);
        time_s_string = (time_s < 10 ? "0" : "") + std::to_string(time_s);
        c.load_lock_time_text->text = time_m_string + ":" + time_s_string;
        co_await wait_seconds(1);
    }
    game_manager_script::cloud_lock_chk = 0;
    c.load_lock_time_text->text = "30:00";
    eng().store().set_int("CLOUD_LOCK_CHK", 0);
    c.load_lock_obj->set_active(false);
    time_active_bool = false;
}

}  // namespace grim
