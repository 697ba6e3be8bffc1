#pragma once
// The cloud-save bridge: takes the snapshot the options screen's cloud buttons ask for, sends it
// to the cloud storage (platform/cloud_storage.h) and restores a fetched one. The snapshot record
// and its checks are texts/cloud_snapshot.h; the pop-ups and the load lock are option_script's
// (texts/option_cloud.cpp).
//
// A load always ends: either the fetched snapshot passes every check, lands whole in the saved
// game, the store closes to writes and the game restarts 2 s later, or the black overlay goes
// and the load pop-up shows the failure text; a storage that does not answer fails it after
// `cloud_load_timeout_seconds`.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/routine.h"
#include "texts/cloud_snapshot.h"

namespace grim {

class ui_image;

inline constexpr float cloud_load_timeout_seconds = 10.0f;
inline constexpr float cloud_restart_seconds = 2.0f;
// The snapshot's name in the cloud storage.
inline constexpr const char* cloud_save_file = "grimholt.cloudsave";

class cloudsave_script : public component {
public:
    game_object* bg_all_black = nullptr;          // the black overlay over the whole screen
    ui_image* bg_all_black_image = nullptr;
    game_object* cloud_data_chk_obj = nullptr;    // the load pop-up's failure text

    SaveData snapshot;        // the last one taken
    int snapshots_taken = 0;

    void bind_fields(field_binder& b) override;

    void cloud_save() { SaveGame(); }
    // Black overlay on, then the load.
    void cloud_load();
    void SaveGame();
    void LoadGame();
    // Waits 2 s, then opens the scene "load": the game starts over from the saved game.
    routine reset_game();
    void ShowSelectUI() {}
    void show_save_ui() {}
    void cloud_state_show() {}

    // Sends the last snapshot to the cloud storage; `done` hears whether it is kept there.
    void cloud_upload(std::function<void(bool ok)> done);
    bool load_running() const { return load_waiting_; }

private:
    routine load_timeout_corou();
    void load_reply(std::optional<std::string> bytes, const std::string& problem);
    void load_failed(const std::string& why);

    // Replies of the storage that come after this component is gone find this expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    int load_number_ = 0;
    bool load_waiting_ = false;
};

}  // namespace grim
