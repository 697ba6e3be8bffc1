#pragma once
// The options screen: sound, music, language, sign-in, sharing and cloud save.
#include <string>

#include "platform/engine.h"
#include "platform/static_state.h"

namespace grim {

class audio_source;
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

    void bind_fields(field_binder& b) override;

    void first_language_btn_set() {}
    void sound_on_off(const std::string& /*state*/) {}

    // The share button: at the end of the frame, the share text goes to the clipboard and the
    // note shows for a moment.
    void share_btn_click();
    // The support e-mail button: opens the mail program with the prepared message.
    void SendEmail();
    void SendServiceEmail();

private:
    routine share_corou();
    routine share_note_corou();
};

}  // namespace grim
