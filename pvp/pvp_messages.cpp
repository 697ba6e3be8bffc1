// The duel's messages on the duel screen: what the own game sends, and what the opponent's
// messages do here.
#include <string>

#include "battle/damage_num_script.h"
#include "battle/monster_catalogue.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "platform/number_text.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "pvp/pvp_script.h"
#include "skills/canvas_skill_script.h"

namespace grim {
namespace {

using gm = game_manager_script;

// Unreadable messages logged one by one before the rest of a flood goes unlogged.
constexpr int problems_logged_limit = 20;

// The opponent's hits sent just before its result may reach this side after this side's result.
constexpr double hits_in_flight_seconds = 2;

// The span looks into the string's own storage, so it holds only while that string lives and is
// not rewritten.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Buffs fall to the default and yield 0, so a buff's message goes out with no damage in it.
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

// Nothing goes out before the race has started or once the result is in.
void pvp_script::player_2_act(int num) {
    if (!own_strikes_count()) return;
    write_player_2_act(outgoing_, num);
    send_text(outgoing_);
}

// Both games keep both totals: the amount sent here is added to the own total at once, and the
// opponent's game adds the same amount to its copy when the message arrives.
void pvp_script::player_2_damage(const decimal_number& damage) {
    if (!own_strikes_count()) return;   // a hit landing after the result counts on neither side
    write_player_2_damage(outgoing_, damage);
    send_text(outgoing_);
    pvp_player_1_total_damage += damage;
    pvp_vs_damage_set();
}

// An unknown name is logged even outside the race, since the name is looked up before the phase is
// weighed. A buff is shown and sent but leaves the totals and the numbers alone.
void pvp_script::skill_pvp_act(const std::string& skill_name) {
    const auto skill = duel_skill_from_name(skill_name);
    if (!skill) {
        eng().log().line("skill_pvp_act: no duel skill named " + skill_name);
        return;
    }
    if (!own_strikes_count()) return;
    skill_effect_own(*skill);
    // Read once, so that the damage sent and the damage added to the own total are the same figure
    // even if the static changes later.
    const std::int64_t damage = own_skill_damage(*skill);
    write_skill_act(outgoing_, *skill, damage);
    send_text(outgoing_);
    if (duel_skill_deals_damage(*skill)) {
        pvp_player_1_total_damage += decimal_number(damage);
        pvp_vs_damage_set();
        skill_number_own(*skill);
    }
}

// Sends all the slots each time, empty ones too, with the length of the skill string as the star
// count. Repeated sending does no harm, because the receiver skips the slots it has already
// dressed.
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

void pvp_script::on_destroy() { eng().room().forget(*this); }

// The calls that find the counter at 0 to 19 log their problem, the one that finds 20 logs the
// closing notice, and later ones only count.
void pvp_script::read_problem(const std::string& problem) {
    if (problems_logged_ < problems_logged_limit)
        eng().log().warning("duel message not read: " + problem);
    else if (problems_logged_ == problems_logged_limit)
        eng().log().warning("duel message not read: more unreadable messages follow; no more are logged");
    ++problems_logged_;
}

// Before a match the id is empty, and the first test then refuses everyone, even a sender whose id
// is empty too.
bool pvp_script::from_opponent(const std::string& sender_id) const {
    return !opponent_id.empty() && sender_id == opponent_id;
}

// From the race's preparation to its result, and a little longer for the hits on their way.
bool pvp_script::strikes_open() const {
    // A result at 100.0 seconds lets the opponent's strikes in up to and including 102.0. They
    // still raise its total on the display, but the win or loss was settled when the result came.
    switch (phase) {
    case duel_phase::intro: return intro_prepared_;
    case duel_phase::race: return true;
    case duel_phase::result: return eng().time().time <= result_time + hits_in_flight_seconds;
    default: return false;
    }
}

// From the match to the race's end.
bool pvp_script::line_up_open() const { return phase == duel_phase::intro || phase == duel_phase::race; }

// Reads the message into the reused received_, then acts by its kind if the phase allows. Strikes
// and line-ups have separate windows: a line-up is taken from the start of the intro, a strike
// only once the intro is prepared.
void pvp_script::OnRealTimeMessageReceived(bool /*is_reliable*/, const std::string& sender_id,
                                           std::span<const std::uint8_t> data) {
    // Only the matched opponent's messages count, and only while the duel screen is open.
    if (phase == duel_phase::closed) return;
    if (!from_opponent(sender_id)) {
        read_problem("it comes from someone other than the opponent");
        return;
    }
    duel_message& m = received_;
    read_duel_message(data, m);
    // A problem does not end the handling: the kind decides, so whatever the reader did get out of
    // a faulty message is still applied.
    if (!m.problem.empty()) read_problem(m.problem);
    const bool strikes = strikes_open();
    switch (m.kind) {
    case duel_message::kind_type::none: return;
    case duel_message::kind_type::player_2_act:
        if (strikes) player_2_attack_play(m.slot);
        return;
    case duel_message::kind_type::player_2_damage:
        if (!strikes) return;
        pvp_player_2_damage_decimal = m.damage;
        // The total rises at once, while the bars follow in the routine 0.1 seconds later. A
        // result falling in between therefore already counts this hit.
        pvp_player_2_total_damage += m.damage;
        start_routine(player_2_damage_corou(m.damage));
        return;
    case duel_message::kind_type::skill_act:
        if (!strikes) return;
        // Must be set before the next call, which adds this field to the opponent's total. A buff
        // leaves the last damage skill's value in place.
        if (duel_skill_deals_damage(m.skill)) receive_skill_damage = m.skill_damage;
        skill_pvp_act_receive(std::string(duel_skill_name(m.skill)));
        return;
    case duel_message::kind_type::player_what:
        if (!line_up_open()) return;
        player_2_lv = m.level;
        // Level 0 is shown as 1, while player_2_lv and the icon's tier keep to the level received.
        player_2_area.level_text->text = m.level == 0 ? "1" : int32_text(m.level);
        if (auto icon = player_icon_sprite_script->at(player_tier_of(m.level))) player_2_area.level_icon->img = *icon;
        for (int n = 1; n <= m.slots_read; ++n) {
            const duel_slot& s = m.slots[n - 1];
            // An empty slot is not marked as shown, so a later line-up can still fill it; a
            // dressed slot keeps its first monster for the duel.
            if (s.monster_num == 0 || player_2_slot_shown[n - 1]) continue;
            player_2_slots[n - 1] = s;
            player_2_slot_set(n);
        }
        return;
    }
}

// Takes the damage by value, because received_ may hold another message before the wait is over.
// Overlapping hits are harmless: each refresh draws the totals as they stand then.
routine pvp_script::player_2_damage_corou(decimal_number damage) {
    player_2_hit_show(damage);
    co_await wait_seconds(0.1f);
    pvp_vs_damage_set();
}

// Adds receive_skill_damage, which the caller has to set first. Unlike a plain hit, a skill moves
// the bars without a delay.
void pvp_script::skill_pvp_act_receive(const std::string& skill_name) {
    const auto skill = duel_skill_from_name(skill_name);
    if (!skill) return;
    skill_effect_received(*skill);
    if (!duel_skill_deals_damage(*skill)) return;   // a buff of the opponent changes no number here
    pvp_player_2_total_damage += decimal_number(receive_skill_damage);
    pvp_vs_damage_set();
    skill_number_received(*skill);
}

// Slots count from 1. The number comes out of a message, so one outside the line-up is dropped
// before it can index the array.
void pvp_script::player_2_attack_play(int slot) {
    if (slot < 1 || slot > duel_slot_count) return;
    skeleton_animation* sk = player_2_skeleton[static_cast<std::size_t>(slot - 1)];
    sk->set_animation(0, "attack", false);
    // Queued behind the attack and looped, so the skeleton does not stay in the attack's last
    // pose.
    sk->add_animation(0, "idle", true, 0);
}

// Shows the number only; the total is added where the message is handled.
void pvp_script::player_2_hit_show(const decimal_number& damage) {
    if (damage_num_damage_num_script != nullptr) damage_num_damage_num_script->damage_start_player_2(damage);
}

// Dresses opponent slot `slot` once per duel: its skin, thumbnail, texts (shown as they came,
// without colour tags) and stars.
void pvp_script::player_2_slot_set(int slot) {
    // The slot must lie within the line-up and its entry in player_2_slots must be filled
    // beforehand. A monster without a catalogue entry keeps the skeleton's present skin.
    const auto i = static_cast<std::size_t>(slot - 1);
    const duel_slot& s = player_2_slots[i];
    player_2_slot_shown[i] = true;
    skeleton_animation* sk = player_2_skeleton[i];
    if (const monster_entry* e = monster_catalogue_entry(s.monster_num)) sk->set_skin(e->skin);
    // Only a skeleton that was not fully visible starts its idle here; one already showing keeps
    // the animation it is playing.
    if (sk->tint.a != 1.0f) {
        sk->tint.a = 1;
        sk->set_animation(0, "idle", true);
    }
    // Comes after the skin is set, so that the pose is rebuilt with the new skin's parts.
    sk->set_to_setup_pose();
    panel_slot_set(player_2_area, slot, s.monster_num, s.name, s.attack, s.letter_count);
}

}  // namespace grim
