// The cloud-save bridge: snapshots, the upload, and the load with its restore and restart.
#include "texts/cloudsave_script.h"

#include "platform/scene_fields.h"
#include "platform/ui.h"

namespace grim {

void cloudsave_script::bind_fields(field_binder& b) {
    b.object(GRIM_FIELD(bg_all_black));
    b.component_ref(GRIM_FIELD(bg_all_black_image));
    b.object(GRIM_FIELD(cloud_data_chk_obj));
}

// Replaces the single stored snapshot, so cloud_upload sends whatever the latest call here took.
void cloudsave_script::SaveGame() {
    eng().log().line("savegame");
    snapshot = take_snapshot(eng());
    ++snapshots_taken;
}

// The bytes are built during this call, so snapshots taken while the upload is still running do
// not change what is sent.
void cloudsave_script::cloud_upload(std::function<void(bool ok)> done) {
    std::weak_ptr<int> alive = alive_;
    eng().cloud().put(cloud_save_file, SaveData::ToBytes(snapshot),
                      [this, alive, done = std::move(done)](bool ok, const std::string& problem) {
                          // Checked before any member is touched, since `this` dangles once the
                          // component is gone; `done` is then never called.
                          if (alive.expired()) return;
                          eng().log().line(ok ? std::string("cloud save: kept") : "cloud save: not kept: " + problem);
                          if (done) done(ok);
                      });
}

// The overlay goes up before LoadGame because load_failed takes it down; raised afterwards, it
// would stay up if the storage failed at once.
void cloudsave_script::cloud_load() {
    bg_all_black->set_active(true);
    bg_all_black_image->col = color{0, 0, 0, 1};
    LoadGame();
}

void cloudsave_script::LoadGame() {
    eng().log().line("loadgame");
    if (load_waiting_) return;   // the overlay covers the buttons; one load at a time
    load_waiting_ = true;
    cloud_data_chk_obj->set_active(false);
    // Tells this load's reply from an older one: if load 1 times out and load 2 starts, a late
    // reply carrying 1 no longer matches and is dropped.
    const int number = ++load_number_;
    start_routine(load_timeout_corou(), "load_timeout_corou");
    std::weak_ptr<int> alive = alive_;
    eng().cloud().get(cloud_save_file, [this, alive, number](std::optional<std::string> bytes, const std::string& problem) {
        if (alive.expired() || number != load_number_ || !load_waiting_) return;   // too late: the load has ended
        load_reply(std::move(bytes), problem);
    });
}

routine cloudsave_script::load_timeout_corou() {
    co_await wait_seconds(cloud_load_timeout_seconds);
    if (load_waiting_) load_failed("the cloud storage did not answer in " + std::to_string(int(cloud_load_timeout_seconds)) + " s");
}

// Each refusal returns before write_snapshot, so a failed load leaves the saved game as it was.
// FromBytes checks the byte form, then snapshot_problem the values.
void cloudsave_script::load_reply(std::optional<std::string> bytes, const std::string& problem) {
    load_waiting_ = false;
    stop_routine("load_timeout_corou");
    if (!bytes) return load_failed(problem);
    save_data_read read = SaveData::FromBytes(*bytes);
    if (!read.data) return load_failed("the cloud save is refused: " + read.problem);
    if (auto bad = snapshot_problem(*read.data)) return load_failed("the cloud save is refused: " + *bad);
    // The snapshot lands whole; then nothing of the running game may be written over it before
    // the restart reads it back.
    write_snapshot(eng().store(), *read.data);
    eng().hold_store_until_restart();
    eng().log().line("cloud load: restored; the game restarts");
    start_routine(reset_game(), "reset_game");
}

// Shared end of timeouts, storage errors and refused snapshots. Clearing the flag lets a new load
// start and makes a reply after the timeout count as late.
void cloudsave_script::load_failed(const std::string& why) {
    load_waiting_ = false;
    eng().log().line("cloud load failed: " + why);
    bg_all_black->set_active(false);
    cloud_data_chk_obj->set_active(true);
}

routine cloudsave_script::reset_game() {
    co_await wait_seconds(cloud_restart_seconds);
    eng().load_scene_async("load");
}

}  // namespace grim
