// The duel's messages on the duel screen: what the own game sends, and what the opponent's
// messages do here.
#include <string>

#include "core/game_manager_script.h"
#include "pvp/pvp_script.h"
#include "skills/canvas_skill_script.h"

namespace grim {
namespace {

using gm = game_manager_script;

// Unreadable messages logged one by one before the rest of a flood goes unlogged.
constexpr int problems_logged_limit = 20;

std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::int64_t own_skill_damage(duel_skill skill) {
    switch (skill) {
    case duel_skill::bolt: return canvas_skill_script::skill_1_damage;
    case duel_skill::fire: return canvas_skill_script::skill_2_damage;
    case duel_skill::ice: return canvas_skill_script::skill_7_damage;
    case duel_skill::poison: return canvas_skill_script::skill_8_damage;
    default: return 0;
    }
}

}  // namespace

void pvp_script::send_text(const std::string& text) { eng().room().send(bytes_of(text)); }

void pvp_script::player_2_act(int num) {
    write_player_2_act(outgoing_, num);
    send_text(outgoing_);
}

void pvp_script::player_2_damage(const decimal_number& damage) {
    write_player_2_damage(outgoing_, damage);
    send_text(outgoing_);
    pvp_player_1_total_damage += damage;
    pvp_vs_damage_set();
}

void pvp_script::skill_pvp_act(const std::string& skill_name) {
    const auto skill = duel_skill_from_name(skill_name);
    if (!skill) {
        eng().log().line("skill_pvp_act: no duel skill named " + skill_name);
        return;
    }
    const std::int64_t damage = own_skill_damage(*skill);
    write_skill_act(outgoing_, *skill, damage);
    send_text(outgoing_);
    if (duel_skill_deals_damage(*skill)) {
        pvp_player_1_total_damage += decimal_number(damage);
        pvp_vs_damage_set();
        skill_number_own(*skill);
    }
}

void pvp_script::player_what_send() {
    std::array<duel_slot_view, duel_slot_count> line_up;
    for (int n = 0; n < duel_slot_count; ++n) {
        const monster_slot& s = gm::slots[n];
        line_up[n] = {s.monster_num, slot_name_string[n], slot_atk_string[n],
                      static_cast<int>(s.monster_skill_string.size())};
    }
    write_player_what(outgoing_, gm::player_lv, line_up);
    send_text(outgoing_);
}

void pvp_script::fixed_update() {
    if (player_2_area_ani_bool) player_what_send();
}

void pvp_script::on_destroy() { eng().room().forget(*this); }

void pvp_script::read_problem(const std::string& problem) {
    if (problems_logged_ < problems_logged_limit)
        eng().log().line("duel message not read: " + problem);
    else if (problems_logged_ == problems_logged_limit)
        eng().log().line("duel message not read: more unreadable messages follow; no more are logged");
    ++problems_logged_;
}

void pvp_script::OnRealTimeMessageReceived(bool /*is_reliable*/, const std::string& /*sender_id*/,
                                           std::span<const std::uint8_t> data) {
    duel_message& m = received_;
    read_duel_message(data, m);
    if (!m.problem.empty()) read_problem(m.problem);
    switch (m.kind) {
    case duel_message::kind_type::none: return;
    case duel_message::kind_type::player_2_act: player_2_attack_play(m.slot); return;
    case duel_message::kind_type::player_2_damage:
        pvp_player_2_damage_decimal = m.damage;
        pvp_player_2_total_damage += m.damage;
        start_routine(player_2_damage_corou(m.damage));
        return;
    case duel_message::kind_type::skill_act:
        if (duel_skill_deals_damage(m.skill)) receive_skill_damage = m.skill_damage;
        skill_pvp_act_receive(std::string(duel_skill_name(m.skill)));
        return;
    case duel_message::kind_type::player_what:
        player_2_lv = m.level;
        for (int n = 1; n <= m.slots_read; ++n) {
            const duel_slot& s = m.slots[n - 1];
            if (s.monster_num == 0 || player_2_slot_shown[n - 1]) continue;
            player_2_slots[n - 1] = s;
            player_2_slot_set(n);
        }
        return;
    }
}

routine pvp_script::player_2_damage_corou(decimal_number damage) {
    player_2_hit_show(damage);
    co_await wait_seconds(0.1f);
    pvp_vs_damage_set();
}

void pvp_script::skill_pvp_act_receive(const std::string& skill_name) {
    const auto skill = duel_skill_from_name(skill_name);
    if (!skill || !duel_skill_deals_damage(*skill)) return;   // a buff of the opponent changes no number here
    pvp_player_2_total_damage += decimal_number(receive_skill_damage);
    pvp_vs_damage_set();
    skill_number_received(*skill);
}

void pvp_script::player_2_slot_set(int slot) { player_2_slot_shown[slot - 1] = true; }

}  // namespace grim
