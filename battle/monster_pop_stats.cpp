// One slot's battle values: the team bonus of the fourth letters, the slot's own letters, the
// attack per hit with its percent terms, speed and critical values, the letter texts and icons.
#include <algorithm>

#include "battle/monster_catalogue.h"
#include "battle/monster_pop_script.h"
#include "battle/monster_script.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/shop_script.h"
#include "platform/ui.h"
#include "skills/artifact_script.h"
#include "skills/canvas_skill_script.h"
#include "skills/skill_script.h"
#include "texts/text_script.h"

namespace grim {

namespace {

// The two UTF-8 bytes are written as escapes, so the dot does not depend on the encoding of the
// source file.
const char* const middle_dot = "\xC2\xB7";

// May be null, so callers test the result; the numbers are worked out either way.
text_script* texts() { return text_script::text_script_singlton; }

// The icon shown for a letter in places 1 to 3, and for a fourth letter.
struct letter_icon {
    char letter;
    int icon;
};
constexpr letter_icon own_letter_icons[] = {{'a', 1}, {'b', 2}, {'c', 3}, {'d', 4}, {'e', 5}, {'f', 6}};
// A fourth letter has its own icons and no 'f'. Icon 0 is in neither table: monster_icon_set uses
// it for places without a letter.
constexpr letter_icon team_letter_icons[] = {{'a', 7}, {'b', 8}, {'c', 9}, {'d', 10}, {'e', 11}};

}  // namespace

// Clears the sums and then rebuilds the team bonus from the slots, so what remains is the starting
// point for any one slot. Own letters are added to it later by monster_skill_detail_set.
void monster_pop_script::chk_reset() {
    chk_monster_power = chk_monster_speed = chk_monster_cri_power = chk_monster_cri_rate = 0;
    chk_monster_lv_power = chk_monster_lv_cri_power = 0;
    chk_monster_power_total = 0;
    chk_monster_speed_total = chk_monster_cri_power_total = chk_monster_cri_rate_total = 0;
    chk_monster_lv_power_total = chk_monster_lv_cri_power_total = 0;
    chk_monster_power_total_all = chk_monster_speed_total_all = chk_monster_cri_power_total_all = 0;
    chk_monster_cri_rate_total_all = chk_monster_gold_bonus_all = 0;
    for (int n = 1; n <= slot_count; ++n) {
        const std::string& letters = game_manager_script::slot(n).monster_skill_string;
        // A string of exactly four letters has a team letter. Shorter ones have none, and longer
        // ones are refused by apply_letters too.
        if (letters.size() == 4) monster_skill_detail_set_2(letters[3]);
    }
    // The team sums are copied, not used directly, so own letters can raise the totals without
    // changing the team's share. The two per-level totals get no team share, and the gold bonus
    // stays in its own sum.
    chk_monster_power_total = chk_monster_power_total_all;
    chk_monster_speed_total = chk_monster_speed_total_all;
    chk_monster_cri_power_total = chk_monster_cri_power_total_all;
    chk_monster_cri_rate_total = chk_monster_cri_rate_total_all;
}

// Adds one of a monster's own letters to the totals. Its strength grows with the number of
// letters, the fourth included, so select_skill_all must be set first: a step of 2 on a monster
// with three letters gives 6.
void monster_pop_script::monster_skill_detail_set(char letter) {
    const int count = static_cast<int>(select_skill_all.size());
    if (game_manager_script::slot_number_ok(set_slot_select)) slot_select_lv = game_manager_script::slot(set_slot_select).monster_lv;
    if (letter < 'a' || letter > 'f') {
        eng().log().line(std::string("monster_skill_detail_set: letter '") + letter + "' is not a to f; ignored");
        return;
    }
    const int shown = own_letter_steps[letter - 'a'] * count;
    switch (letter) {
        // The plain field keeps the last value while the total adds up, so a letter that occurs
        // twice counts twice in the total.
        case 'a': chk_monster_power = shown; chk_monster_power_total += chk_monster_power; break;
        case 'b': chk_monster_speed = shown; chk_monster_speed_total += chk_monster_speed; break;
        case 'c': chk_monster_cri_power = shown; chk_monster_cri_power_total += chk_monster_cri_power; break;
        case 'd': chk_monster_cri_rate = shown; chk_monster_cri_rate_total += chk_monster_cri_rate; break;
        case 'e':
            // Letters e and f grow with the monster's level: a shown value of 6 at level 10 adds
            // 60.
            chk_monster_lv_power = slot_select_lv * shown;
            chk_monster_lv_power_total += chk_monster_lv_power;
            break;
        default:
            chk_monster_lv_cri_power = slot_select_lv * shown;
            chk_monster_lv_cri_power_total += chk_monster_lv_cri_power;
            break;
    }
    // The text gets the figure before the level is applied, so for e and f it is the amount per
    // level.
    text_script::skill_bonus = shown;
    if (text_script* t = texts()) t->skill_text_set(letter);
}

// A team letter adds a fixed amount, regardless of how many letters the monster has. It goes into
// the _all sums, which chk_reset clears first and then copies into the totals.
void monster_pop_script::monster_skill_detail_set_2(char letter) {
    if (letter < 'a' || letter > 'e') {
        eng().log().line(std::string("monster_skill_detail_set_2: fourth letter '") + letter + "' is not a to e; ignored");
        return;
    }
    const int amount = team_letter_amounts[letter - 'a'];
    switch (letter) {
        case 'a': chk_monster_power_total_all += amount; break;
        case 'b': chk_monster_speed_total_all += amount; break;
        case 'c': chk_monster_cri_power_total_all += amount; break;
        case 'd': chk_monster_cri_rate_total_all += amount; break;
        default: chk_monster_gold_bonus_all += amount; break;
    }
    if (text_script* t = texts()) t->monster_skill_text_what_2(letter);
}

// Fetches the text and adds nothing. chk_reset has already counted this letter, and going through
// monster_skill_detail_set_2 would add it to the _all sums a second time.
void monster_pop_script::monster_skill_detail_set_2_name(char letter) {
    if (letter < 'a' || letter > 'e') return;
    if (text_script* t = texts()) t->monster_skill_text_what_2(letter);
}

// The letters are stored first because their number scales each bonus and the star factor. The
// totals must be complete before compute_power reads them. With no valid slot selected, just the
// totals and texts are produced.
void monster_pop_script::monster_skill_set(const std::string& letters) {
    select_skill_all = letters;
    apply_letters(letters);
    if (game_manager_script::slot_number_ok(set_slot_select)) compute_power(set_slot_select);
}

void monster_pop_script::apply_letters(const std::string& letters) {
    for (auto& line : monster_skill_line) line.clear();
    monster_skill_string.clear();
    if (letters.size() > letter_places) {
        eng().log().line("monster_skill_set: '" + letters + "' has more than four letters; none applied");
        return;
    }
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (i < 3) {
            monster_skill_detail_set(letters[i]);
        } else {
            monster_skill_detail_set_2_name(letters[i]);
        }
        // The text call leaves its result in a shared static, so it is copied before the next
        // letter replaces it.
        monster_skill_line[i] = text_script::skill_bonus_string;
    }
    // Written in place: a buff's end recomputes every slot, and its frame allocates nothing.
    for (std::size_t i = 0; i < letters.size(); ++i) {
        // Three letters give three dotted lines joined by line breaks. A fourth starts its line
        // with a colour tag, which the i >= 3 branch below closes.
        if (i > 0) monster_skill_string += i < 3 ? "\n" : "\n<color=#FF9900>";
        monster_skill_string += middle_dot;
        monster_skill_string += monster_skill_line[i];
        if (i >= 3) monster_skill_string += "</color>";
    }
}

// Attack per hit, speed and critical values of slot n from the running totals.
void monster_pop_script::compute_power(int n) {
    monster_slot& s = game_manager_script::slot(n);
    skill_9_float_plus =
        skill_script::skill_9_act_bool ? static_cast<float>(canvas_skill_script::skill_9_damage) : 0.0f;
    const bool skill_6 =
        skill_script::skill_6_act_bool || skill_script::skill_6_act_bool_map || skill_script::skill_6_act_bool_pvp;
    skill_6_act_plus = skill_6 ? canvas_skill_script::skill_6_act_up : 0.0f;

    const decimal_number b = monster_script::monster_atk_basic;
    const decimal_number steps(s.monster_lv - 1);
    // At level 1 steps is 0 and the result is the plain base. At level 5 there are four steps,
    // which add four equal shares of the base plus 4 flat points.
    const decimal_number level_base = b + (b * steps) * *decimal_number::from_parts(2, 0, false, 1) + steps;
    // The levelled figure replaces the base, so a second call without setting the base again would
    // apply the level twice.
    monster_script::monster_atk_basic = level_base;

    const float sources[] = {
        static_cast<float>(chk_monster_power_total),
        static_cast<float>(chk_monster_lv_power_total),
        static_cast<float>(game_manager_script::player_lv),
        artifact_script::artifact_atk_bonus,
        skill_9_float_plus,
        skill_6_act_plus,
    };
    decimal_number power = level_base;
    // Each percentage is taken from level_base, not from the growing power, so the sources add up
    // and do not compound. A base of 100 with sources of 50 and 20 percent gives 170, not 180.
    for (float p : sources) power = power + level_base * percent_factor(p);
    // The cap keeps the star count between 1 and 5 even for an overlong letter string, since the
    // result of star_factor is dereferenced without a test.
    const int letters = static_cast<int>(std::min<std::size_t>(select_skill_all.size(), letter_places));
    star_plus = *star_factor(letters + 1);
    power = power * star_plus;
    power = power * decimal_number(shop_script::x2_int);
    s.monster_power = power;
    if (auto* gm = game_manager_script::game_manager_script_singleton) {
        gm->number_string_change_gold(power);
        s.damage_string = game_manager_script::number_string;
    }

    // 40 speed points make 1.0. Skill 5 adds its own amount afterwards, outside this scale.
    s.monster_speed = 0.025f * static_cast<float>(chk_monster_speed_total);
    if (skill_script::skill_5_act_bool || skill_script::skill_5_act_bool_map || skill_script::skill_5_act_bool_pvp)
        s.monster_speed += skill_script::skill_5_speed_up_speed;
    // Critical power starts from 100: totals of 30 and 20 give 150. The critical rate below has no
    // such base.
    s.monster_cri_power = chk_monster_cri_power_total + chk_monster_lv_cri_power_total + 100;
    s.monster_cri_rate = chk_monster_cri_rate_total;
}

// Works out icon and percentage for up to four letters, then draws them into the panel chosen by
// skill_icon_set_slot_num. what_set and what_set_2 take their letter from select_what and leave
// their results in members, which are copied after each call.
void monster_pop_script::monster_icon_set(const std::string& letters) {
    select_skill_icon_num = 0;
    select_skill_bonus_string.clear();
    skill_icon_num.fill(0);
    for (auto& t : skill_bonus_text) t.clear();
    const int count = static_cast<int>(letters.size());
    for (int k = 0; k < count && k < letter_places; ++k) {
        select_what = letters[static_cast<std::size_t>(k)];
        if (k < 3) {
            what_set(count);
        } else {
            what_set_2();
        }
        skill_icon_num[static_cast<std::size_t>(k)] = select_skill_icon_num;
        skill_bonus_text[static_cast<std::size_t>(k)] = select_skill_bonus_string;
    }
    const int p = skill_icon_set_slot_num;
    if (p < 0 || p >= panel_count) return;
    // Runs over all the places, not just those with letters. Unused ones get icon 0 and an empty
    // text, which wipes what the panel showed for an earlier monster.
    for (std::size_t k = 0; k < letter_places; ++k) {
        const int icon = skill_icon_num[k];
        if (auto img = skill_icon_sprite_script->at(icon)) {
            skill_icon[static_cast<std::size_t>(p)][k]->img = *img;
            skill_icon_detail[static_cast<std::size_t>(p)][k]->img = *img;
        } else {
            eng().log().line("monster_icon_set: letter icon " + std::to_string(icon) + " is not in the list");
        }
        skill_num[static_cast<std::size_t>(p)][k]->text = skill_bonus_text[k];
    }
}

// The percentage is the same step times letter count that monster_skill_detail_set adds, so a
// change to one formula has to be made in the other. For e and f it shows the amount per level.
void monster_pop_script::what_set(int count) {
    for (const letter_icon& l : own_letter_icons) {
        if (l.letter != select_what) continue;
        select_skill_icon_num = l.icon;
        if (count >= 1 && count <= letter_places)
            select_skill_bonus_string = std::to_string(own_letter_steps[l.letter - 'a'] * count) + "%";
        return;
    }
    eng().log().line(std::string("what_set: letter '") + select_what + "' has no icon");
}

void monster_pop_script::what_set_2() {
    for (const letter_icon& l : team_letter_icons) {
        if (l.letter != select_what) continue;
        select_skill_icon_num = l.icon;
        // The amount is not multiplied by the letter count, which matches what
        // monster_skill_detail_set_2 adds.
        select_skill_bonus_string = std::to_string(team_letter_amounts[l.letter - 'a']) + "%";
        return;
    }
    eng().log().line(std::string("what_set_2: fourth letter '") + select_what + "' has no icon");
}

// Colours the label by star count. A count without a colour keeps the old one, and the log is
// reached through the label because it is known to be set at this point.
void monster_pop_script::name_color_set() {
    if (select_monster_name_text == nullptr) return;
    if (auto c = star_color(select_skill_length)) {
        select_monster_name_text->col = *c;
    } else {
        select_monster_name_text->eng().log().line("name_color_set: " + std::to_string(select_skill_length) +
                                                   " stars is not 1 to 5; colour kept");
    }
}

}  // namespace grim
