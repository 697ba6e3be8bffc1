#pragma once
// The options screen: sound, music, language, sign-in, sharing and cloud save. The switches and
// the language buttons are in texts/option_settings.cpp, sign-in with the leaderboard and
// achievements screens in texts/option_games.cpp, sharing and the support e-mail in
// texts/option_share.cpp.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/games_service.h"
#include "platform/static_state.h"
#include "texts/option_controls.h"

namespace grim {

class audio_source;
struct option_cloud_objects;
class ui_text;

#define OPTION_STATICS(X) X(int, games_login, 0)

inline constexpr float share_note_seconds = 2.0f;

class option_script : public component {
public:
    OPTION_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { OPTION_STATICS(GRIM_RESET_STATIC) }

    // The configuration values of the app that sharing and the support e-mail carry.
    std::string store_page;
    std::string support_address;
    std::string user_id;   // decimal digits
    ui_text* share_note_text = nullptr;   // the note that the share text is on the clipboard

    int bgm_save = 0;     // 0 on, 1 off
    int sound_save = 0;   // 0 on, 1 off
    option_controls controls;

    void bind_fields(field_binder& b) override;
    // The stored switches, then the sign-in unless the player chose to stay signed out.
    void start() override;

    // Each time the options open: the lock over the cloud load button (texts/option_cloud.cpp),
    // and the language buttons show the current language again.
    void first_language_btn_set();
    // "on" or "off"; any other text changes nothing but the looks and the stored value.
    void bgm_on_off(const std::string& what);
    void sound_on_off(const std::string& what);
    // A language code: its button lit and its table applied; any text is stored.
    void btn_l_click(const std::string& what);

    // Sign-in (texts/option_games.cpp). Only the player's own "no" is stored as signed out.
    void login_btn_click();
    void logout_btn_click();
    // The best stage to the leaderboard, then the game's leaderboard screen; the achievements
    // screen; and their close buttons.
    void games_ranking_show();
    void games_archive_show();
    void games_pop_close();

    // The share button: at the end of the frame, the share text goes to the clipboard and the
    // note shows for a moment.
    void share_btn_click();
    // The support e-mail button: opens the mail program with the prepared message.
    void SendEmail();
    void SendServiceEmail();

    // The cloud save and load pop-ups, the "Data Save" animation and the 30-minute load lock
    // (texts/option_cloud.cpp); their scene objects are on an object of their own (texts/option_cloud.h).
    static constexpr int cloud_lock_seconds = 1800;
    bool time_active_bool = false;   // the lock countdown runs
    int time_progress = 0;           // seconds of the lock counted so far
    int time_m = 0;
    int time_s = 0;
    std::string time_m_string;
    std::string time_s_string;
    // The cloud's answer to the last save: the saving pop-up's end text waits for it.
    enum class cloud_upload { none, waiting, kept, failed };
    cloud_upload cloud_upload_state = cloud_upload::none;
    bool cloud_locked_before_save = false;   // a lock that held already stays when a save fails

    void cloud_save_pop_open();
    void cloud_load_pop_open();
    void cloud_pop_close();
    void cloud_save_btn_click();
    void cloud_end_btn_click();
    void cloud_load_btn_click();
    // A cloud save has been kept: loading is locked for the next 30 minutes.
    void cloud_lock_start();
    // Opening the options: the lock's overlay over the load button while the lock holds.
    void load_lock_set();

private:
    option_cloud_objects* cloud();   // found in the scene at first use; none in a scene without them
    option_cloud_objects* cloud_ = nullptr;
    routine cloud_save_start();
    void cloud_save_not_kept();
    routine load_lock_time_corou();
    routine share_corou();
    routine share_note_corou();
    void sign_in_ended(sign_in_result result);
    void login_looks(bool signed_in);
    void leaderboard_fill(const std::optional<std::vector<leaderboard_entry>>& lines);
    void achievements_fill(const std::optional<std::vector<int>>& percents);
    // A service's answer may come after this screen is gone (the scene built again): it then does nothing.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace grim
