#pragma once
// What the options screen's switches, language buttons and sign-in buttons show, and the game's
// own leaderboard and achievements screens that open from it. option_script binds them
// (texts/option_settings.cpp) and fills them: the switches and languages in
// texts/option_settings.cpp, sign-in and the two games screens in texts/option_games.cpp.
#include <array>
#include <cstddef>

#include "core/player_state_screen.h"
#include "platform/engine.h"
#include "platform/scene_fields.h"

namespace grim {

class audio_source;
class sprite_script;
class ui_image;
class ui_text;

// The six language buttons, in the order of their images: button 1 to 6.
inline constexpr std::array<const char*, 6> option_languages{"ENGLISH", "KOREA", "JAPAN", "RUSIA", "CHINA", "TAIWAN"};
// The leaderboard screen's lines; a board with more shows its best ones.
inline constexpr std::size_t leaderboard_lines = 5;
// One achievement per player tier from 1.
inline constexpr std::size_t achievement_lines = player_tier_count - 1;

struct option_controls {
    // The music and the effects.
    audio_source* bgm_AudioSource = nullptr;
    audio_source* sound_AudioSource = nullptr;
    // On/off looks: 0 and 2 while on, 1 and 3 while off (the "on" button, then the "off" one).
    sprite_script* on_off_sprite_script = nullptr;
    ui_image* bgm_on_Image = nullptr;
    ui_image* bgm_off_Image = nullptr;
    ui_image* sound_on_Image = nullptr;
    ui_image* sound_off_Image = nullptr;
    // Language looks: 0 active, 1 inactive.
    sprite_script* language_sprite_script = nullptr;
    std::array<ui_image*, option_languages.size()> language_btn_Image{};
    // Sign-in looks: signed in, the sign-in button 0 and the sign-out button 3; else 1 and 2.
    sprite_script* login_sprite_script = nullptr;
    ui_image* login_btn_Image = nullptr;
    ui_image* logout_btn_Image = nullptr;

    // The leaderboard screen: one line per place, and a line for an empty or unreadable board.
    game_object* leaderboard_pop_obj = nullptr;
    std::array<game_object*, leaderboard_lines> leaderboard_line_obj{};
    std::array<ui_text*, leaderboard_lines> leaderboard_rank_text{};
    std::array<ui_text*, leaderboard_lines> leaderboard_name_text{};
    std::array<ui_text*, leaderboard_lines> leaderboard_score_text{};
    ui_text* leaderboard_info_text = nullptr;
    // The achievements screen: each tier's name, its state, and the tier's icon.
    game_object* achievement_pop_obj = nullptr;
    std::array<ui_text*, achievement_lines> achievement_name_text{};
    std::array<ui_text*, achievement_lines> achievement_state_text{};
    std::array<ui_image*, achievement_lines> achievement_icon_Image{};
    ui_text* achievement_info_text = nullptr;

    void bind(field_binder& b);
};

}  // namespace grim
