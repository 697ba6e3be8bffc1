#pragma once
// The options screen: sound, music, language, sign-in, sharing and cloud save.
#include <string>

#include "platform/engine.h"
#include "platform/static_state.h"

namespace grim {

class audio_source;

#define OPTION_STATICS(X) X(int, games_login, 0)

class option_script : public component {
public:
    OPTION_STATICS(GRIM_DECLARE_STATIC)
    static void reset_statics() { OPTION_STATICS(GRIM_RESET_STATIC) }

    void first_language_btn_set() {}
    void sound_on_off(const std::string& /*state*/) {}
};

}  // namespace grim
