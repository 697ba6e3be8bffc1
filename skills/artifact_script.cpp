// The artifact refresh: the stored string checked and cut into the seven slots, the eight totals
// summed from zero, the slot rows drawn, the roll and level-up prices shown.
#include "skills/artifact_script.h"

#include <vector>

#include "battle/scene_family.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "platform/ui.h"
#include "texts/text_script.h"

namespace grim {

namespace {

using gm = game_manager_script;

// put, show and picture skip a null target, so a scene that lacks one of these objects still gets
// the rest of its refresh.
void put(ui_text* t, const std::string& s) {
    if (t != nullptr) t->text = s;
}

void show(game_object* o, bool on) {
    if (o != nullptr) o->set_active(on);
}

// A list with no picture at this index leaves the image showing what it had; nothing is cleared.
void picture(ui_image* img, const sprite_script* list, int index) {
    if (img == nullptr || list == nullptr) return;
    if (auto s = list->at(index)) img->img = *s;
}

}  // namespace

// Returns a reference, so the refresh can both zero a total and add to it through the same call.
// skill_time leaves the switch and takes the last return, which gives every path a result.
float& artifact_script::total(artifact_total t) {
    switch (t) {
        case artifact_total::atk: return artifact_atk_bonus;
        case artifact_total::speed: return artifact_speed_bonus;
        case artifact_total::criatk: return artifact_criatk_bonus;
        case artifact_total::crirate: return artifact_crirate_bonus;
        case artifact_total::gold: return artifact_gold_bonus;
        case artifact_total::soul: return artifact_soul_bonus;
        case artifact_total::summon: return artifact_summon_bonus;
        case artifact_total::skill_time: break;
    }
    return artifact_skill_time_bonus;
}

// The lists fill the per-slot arrays, where slot n sits at index n - 1. The single pointers start
// as nullptr in the class.
void artifact_script::bind_fields(field_binder& b) {
    b.object(GRIM_FIELD(canvas_artifact));
    bind_list(b, GRIM_FIELD(artifact_slot_hide_obj));
    bind_list(b, GRIM_FIELD(artifact_slot_thum_Image));
    bind_list(b, GRIM_FIELD(artifact_slot_name));
    bind_list(b, GRIM_FIELD(artifact_slot_lv));
    bind_list(b, GRIM_FIELD(artifact_slot_info_text));
    bind_list(b, GRIM_FIELD(artifact_slot_star_Image));
    bind_list(b, GRIM_FIELD(artifact_slot_up_text));
    bind_list(b, GRIM_FIELD(slot_up_btn));
    bind_list(b, GRIM_FIELD(slot_sell_btn));
    bind_list(b, GRIM_FIELD(slot_sell_text));
    b.component_ref(GRIM_FIELD(artifact_star_sprite_script));
    b.component_ref(GRIM_FIELD(artifact_icon_sprite_script));
    b.component_ref(GRIM_FIELD(slot_count_text));
    b.component_ref(GRIM_FIELD(artifact_get_cost_text));
    b.component_ref(GRIM_FIELD(artifact_get_cost_pop_text));
    // The roll pop-up.
    b.object(GRIM_FIELD(artifact_get_pop));
    b.object(GRIM_FIELD(artifact_pop_get_btn));
    b.object(GRIM_FIELD(artifact_pop_close_btn));
    b.object(GRIM_FIELD(artifact_pop_ok_btn));
    b.component_ref(GRIM_FIELD(artifact_roll_Image));
    b.component_ref(GRIM_FIELD(artifact_roll_sprite_script));
    b.component_ref(GRIM_FIELD(dice_pop_black_bg));
    b.object(GRIM_FIELD(canvas_artfact_dice_particle));
    b.object(GRIM_FIELD(artifact_icon_roll_set_obj));
    b.component_ref(GRIM_FIELD(artifact_icon_roll_1_Image));
    b.component_ref(GRIM_FIELD(artifact_icon_star_1_Image));
    b.component_ref(GRIM_FIELD(artifact_icon_roll_2_Image));
    b.component_ref(GRIM_FIELD(artifact_icon_star_2_Image));
    b.component_ref(GRIM_FIELD(artifact_icon_roll_3_Image));
    b.component_ref(GRIM_FIELD(artifact_roll_name_text));
    b.component_ref(GRIM_FIELD(artifact_roll_info_text));
    b.object(GRIM_FIELD(artifact_no_slot_pop_obj));
    // Level-up and sale.
    b.component_ref(GRIM_FIELD(artifact_sell_ani_cost_text));
    b.object(GRIM_FIELD(artifact_sell_ani_set));
    b.object(GRIM_FIELD(artifact_up_pop_obj));
    b.component_ref(GRIM_FIELD(up_pop_icon_image));
    b.component_ref(GRIM_FIELD(up_pop_start_image));
    b.component_ref(GRIM_FIELD(up_pop_lv_text));
    b.component_ref(GRIM_FIELD(up_pop_name_text));
    b.component_ref(GRIM_FIELD(up_pop_info_text));
    b.component_ref(GRIM_FIELD(up_pop_gem_text));
    b.component_ref(GRIM_FIELD(up_pop_bg_white));
    b.component_ref(GRIM_FIELD(middle_line_gem_text));
    b.component_ref(GRIM_FIELD(hit_effect_Image));
    b.component_ref(GRIM_FIELD(hit_effect_sprite_script));
    b.object(GRIM_FIELD(sell_btn));
    b.object(GRIM_FIELD(up_btn));
}

// Works in a fixed order: zero the totals, repair the stored string, cut it into slots, value and
// draw each filled slot, then show the prices. It can run any number of times, because nothing
// from the previous pass is added to.
void artifact_script::artifact_all_set() {
    // artifact_bonus_set only adds, so without this reset every refresh would count the same
    // artifacts again. The cast relies on the enumerators running from 0 to 7 without gaps.
    for (int i = 0; i < artifact_total_count; ++i) total(static_cast<artifact_total>(i)) = 0;
    // Every row starts covered; the loop below uncovers the filled ones, so a slot emptied since
    // the last refresh is hidden again.
    for (game_object* cover : artifact_slot_hide_obj) show(cover, true);

    // A reference to the shared string, so the repair and the compaction below change it in memory
    // for everyone who reads it. This function itself does not write it to the store.
    std::string& saved = gm::artifact_save_string;
    // Nothing stored yet becomes 21 zeros, which is seven empty records, so a new game is not
    // logged as seven faults.
    if (saved.empty()) saved = std::string(3 * artifact_slot_count, '0');
    // Whoever wrote the string last (the store, a cloud copy), a bad record empties only its slot.
    if (!artifact_string_ok(saved)) {
        std::vector<std::string> faults;
        saved = artifact_string_fixed(saved, &faults);
        for (const std::string& f : faults) eng().log().line("artifact_save_string: " + f + "; that slot is empty");
    }
    // Set by canvas_artifact_open and used up here, so slots close up only when the screen opens.
    // A later refresh leaves gaps alone and slot numbers stay put while the player works. For
    // example, a10, 000, b23 at the front becomes a10, b23, with the empty record moved behind the
    // filled ones.
    if (chk_first_pop_open_bool) {
        chk_first_pop_open_bool = false;
        artifact_000_chk_int = 0;
        for (int n = 1; n <= artifact_slot_count; ++n)
            if (artifact_slot_record(saved, n) == empty_artifact_record) ++artifact_000_chk_int;
        saved = artifact_string_compacted(saved);
    }

    // The slots are cut only after repair and compaction, so they match the string. free_slot and
    // joined_slots work from these copies, not from the string.
    for (int n = 1; n <= artifact_slot_count; ++n) {
        std::string& record = artifact_slot_string[static_cast<std::size_t>(n - 1)];
        record = artifact_slot_record(saved, n);
        eng().log().line("artifact_slot_" + std::to_string(n) + "_string = " + record);
    }

    slot_count_num = 0;
    for (int n = 1; n <= artifact_slot_count; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        const std::string& record = artifact_slot_string[i];
        if (record == empty_artifact_record) {
            // Under its cover an empty row keeps nothing of the artifact that stood there.
            for (ui_text* t : {artifact_slot_name[i], artifact_slot_lv[i], artifact_slot_info_text[i]}) put(t, "");
            continue;
        }
        show(artifact_slot_hide_obj[i], false);
        // Must come before artifact_slot_set, which draws from the level, letter, stars and bonus
        // texts that this call leaves in shared fields.
        artifact_bonus_set(record);
        artifact_slot_set(n);
        ++slot_count_num;
        // Replaces the "Lv.10" that artifact_slot_set has just written for digit 9.
        if (artifact_slot_level == artifact_top_digit) put(artifact_slot_lv[i], "Max");
    }
    put(slot_count_text, std::to_string(slot_count_num) + " / " + std::to_string(artifact_slot_count));

    artifact_get_cost_int = artifact_roll_price(slot_count_num);
    if (slot_count_num < artifact_slot_count) {
        put(artifact_get_cost_text, std::to_string(artifact_get_cost_int));
        put(artifact_get_cost_pop_text, std::to_string(artifact_get_cost_int));
    } else {
        // No roll with every slot filled: the button keeps the price it showed.
        put(artifact_get_cost_pop_text, "-");
    }

    for (int n = 1; n <= artifact_slot_count; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        const artifact_record r = parse_artifact_record(artifact_slot_string[i]);
        artifact_slot_up_cost[i] = artifact_up_price(r.digit);
        // The prices are redone for all seven slots, empty ones included; checking filled keeps
        // "Max" for real artifacts.
        const bool top = r.filled && r.digit == artifact_top_digit;
        put(artifact_slot_up_text[i], top ? std::string("Max") : std::to_string(artifact_slot_up_cost[i]));
    }

    // Comes last so that the totals are complete, not partly summed, when the manager recomputes.
    if (gm* g = gm::game_manager_script_singleton) g->slot_all_set();
}

void artifact_script::artifact_bonus_set(const std::string& record) {
    const artifact_record r = parse_artifact_record(record);
    const artifact_kind* kind = artifact_kind_of(r.letter);
    // A record that is empty or of no known kind adds nothing, and the shared fields keep the
    // previous record's values.
    if (!r.filled || kind == nullptr) return;
    artifact_slot_level = r.digit;
    artifact_set_text_what_string = r.letter;
    artifact_select_thum_num = artifact_kind_number(r.letter);
    artifact_select_stars = r.stars;
    // A kind with one bonus leaves bonus_text_2 as it was.
    for (int which = 0; which < kind->bonus_count; ++which) {
        const float value = artifact_bonus_value(r, which);
        // Bonuses of the same total add up across slots: two artifacts worth 10 and 16 give 26.
        total(kind->bonus[static_cast<std::size_t>(which)].total) += value;
        (which == 0 ? bonus_text_1 : bonus_text_2) = general_number_text(value);
        if (r.letter == 'c') eng().log().line("artifact_criatk_bonus_slot = " + general_number_text(value));
    }
}

void artifact_script::artifact_slot_set(int n) {
    if (n < 1 || n > artifact_slot_count) return;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    // Goes before the name and description are put in the row, since artifact_name and
    // artifact_slot_text are shared by all slots and must belong to this letter.
    if (text_script* texts = text_script::text_script_singlton) texts->artifact_slot_text_set(artifact_set_text_what_string);
    put(artifact_slot_name[i], artifact_name);
    // The stored digit is one below the level shown, so digit 0 reads "Lv.1".
    put(artifact_slot_lv[i], "Lv." + std::to_string(artifact_slot_level + 1));
    picture(artifact_slot_star_Image[i], artifact_star_sprite_script, artifact_select_stars);
    put(artifact_slot_info_text[i], artifact_slot_text);
    // The roll uses the same pointer for its result name, so it has to be set right before each
    // colouring.
    name_colour_target = artifact_slot_name[i];
    artifact_name_color_set(static_cast<char>('0' + artifact_select_stars));
    picture(artifact_slot_thum_Image[i], artifact_icon_sprite_script, artifact_select_thum_num);
}

// One star, and any number outside 2 to 5, gets white.
color artifact_script::star_colour(int stars) {
    switch (stars) {
        case 2: return gm::color_green;
        case 3: return gm::color_blue;
        case 4: return gm::color_violet;
        case 5: return gm::color_yellow;
        default: return gm::color_white;
    }
}

void artifact_script::artifact_name_color_set(char stars) {
    // Turns the character back into a number: '3' - '0' is 3, which gives blue.
    if (name_colour_target != nullptr) name_colour_target->col = star_colour(stars - '0');
}

void artifact_script::canvas_artifact_open() {
    show(canvas_artifact, true);
    // Besides hiding the roll pop-up, this plays its sound and starts the monsters' attack again
    // if it was stopped.
    artifact_pop_close();
    show(artifact_up_pop_obj, false);
    show(artifact_no_slot_pop_obj, false);
    show(artifact_sell_ani_set, false);
    // The screen opens on the level-up view.
    up_btn_true();
    show(sell_btn, true);
    show(up_btn, false);
    // Has to be set before the refresh on the next line, which reads and clears it.
    chk_first_pop_open_bool = true;
    artifact_all_set();
}

void artifact_script::canvas_artifact_close() { show(canvas_artifact, false); }

std::string artifact_script::joined_slots() const {
    std::string s;
    for (const std::string& r : artifact_slot_string) s += r;
    // Seven records of three characters make 21. The fix turns a bad record into "000" without
    // reporting it, so the result always has the stored form.
    return artifact_string_fixed(s);
}

void artifact_script::artifact_save() {
    // The string is rebuilt from the slots, so a change must be made in artifact_slot_string
    // first; one made only in the string is overwritten here.
    gm::artifact_save_string = joined_slots();
    eng().store().set_string("ARTIFACT_SAVE_STRING", gm::artifact_save_string);
    eng().store().sync_now();   // a roll, an upgrade or a sale is on the disk at once
}

// The gems and the artifact slots land in one transaction of the saved game, with what every
// commit carries (the gold, stage and slot levels of this moment).
void artifact_script::store_slots_and_gems() {
    // Writes the shared string as it stands, so the caller must join the slots into it and take
    // off the gems beforehand, as artifact_get_btn_click does.
    preference_store& store = eng().store();
    store.begin_batch();
    store.set_string("ARTIFACT_SAVE_STRING", gm::artifact_save_string);
    // Without a game manager the gem total is written directly, so the batch still carries it.
    if (gm* g = gm::game_manager_script_singleton) g->game_gem_set();
    else store.set_int("GEM_TOTAL", gm::gem_total);
    gm::store_memory_only_keys(store, eng().now());
    store.commit_batch();
}

// Looks at the slots in memory, where a roll puts its record at once, before any refresh.
// artifact_get_btn_click relies on a true result here when it writes to the first empty slot
// without checking the search again.
bool artifact_script::free_slot() const {
    for (const std::string& r : artifact_slot_string)
        if (r == empty_artifact_record) return true;
    return false;
}

}  // namespace grim
