// The invasion result pop-up's line, worded by the kind of castle taken or by the loss, and the
// monster book's collection rate.
#include <charconv>

#include "core/game_manager_script.h"
#include "battle/monster_catalogue.h"
#include "platform/ui.h"
#include "texts/text_script.h"

namespace grim {

namespace {

void set_text(ui_text* t, std::string_view s) {
    if (t != nullptr) t->text = std::string(s);
}

}  // namespace

// The amount and its unit word stand inside the prefix's colour tag; the suffix closes it.
void text_script::invasion_win_info_set(const std::string& gold_text) {
    auto prefix = built_text("invasion_gold_prefix"), suffix = built_text("invasion_gold_suffix");
    if (prefix && suffix) set_text(win_info_text, std::string(*prefix) + gold_text + std::string(*suffix));
}

void text_script::invasion_win_info_set_mana(const std::string& gold_text) {
    auto prefix = built_text("invasion_mana_prefix"), suffix = built_text("invasion_mana_suffix");
    if (prefix && suffix) set_text(win_info_text, std::string(*prefix) + gold_text + std::string(*suffix));
}

void text_script::invasion_win_info_set_monster() {
    if (auto text = built_text("invasion_monster")) set_text(win_info_text, *text);
}

void text_script::invasion_lose_info_set() {
    if (auto text = built_text("invasion_lose")) set_text(win_info_text, *text);
}

// The share of the monster numbers unlocked, with one decimal and a '.' whatever the device's
// language: 5.5 at the start, 100.0 with every monster.
void text_script::library_collect_set() {
    monster_collect_p = static_cast<float>(game_manager_script::monster_high_num) / static_cast<float>(monster_count) * 100.0f;
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, monster_collect_p, std::chars_format::fixed, 1);
    monster_collect_string = ec == std::errc() ? std::string(buf, end) : std::string("0.0");
    if (auto label = built_text("collect_label")) collect_text_string = std::string(*label) + monster_collect_string + "%";
}

}  // namespace grim
