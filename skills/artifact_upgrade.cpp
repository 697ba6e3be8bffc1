// Raising an artifact's level through the level-up pop-up, the sell view of the slot rows and
// the sale. An empty slot is neither raised nor sold.
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/sound_script.h"
#include "platform/ui.h"
#include "skills/artifact_script.h"

namespace grim {

namespace {

using gm = game_manager_script;

// Scene references may be unset, so this helper and the ones like it below turn a null into a
// no-op.
void show(game_object* o, bool on) {
    if (o != nullptr) o->set_active(on);
}

bool showing(const game_object* o) { return o != nullptr && o->active_self(); }

void put(ui_text* t, const std::string& s) {
    if (t != nullptr) t->text = s;
}

void alpha(ui_image* img, float a) {
    if (img != nullptr) img->col.a = a;
}

sound_script* sounds() { return sound_script::sound_singleton; }

// The two halves of rich-text markup that go around a number; the percent sign sits in the closing
// half.
const char* const gain_open = "<color='#ffcc00'>(+";
const char* const gain_close = "%)</color>";

// The rising "+" label of a sale starts on row n's height and rises 30 units.
float sale_label_from(int n) { return -70.0f - 165.0f * static_cast<float>(n - 1); }

// Slot numbers count from 1 and the arrays from 0. The methods here run this test before computing
// n - 1, since 0 would wrap to a huge std::size_t index.
bool slot_ok(int n) { return n >= 1 && n <= artifact_slot_count; }

}  // namespace

// Fills the pop-up by copying what row n already displays instead of working it out from the
// record, so the rows must be up to date when this runs. A bad number or an empty slot leaves the
// pop-up and the earlier selection as they were.
void artifact_script::artifact_up_click(int n) {
    if (!slot_ok(n)) return;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    if (!parse_artifact_record(artifact_slot_string[i]).filled) return;
    // Remembered because artifact_up_ok takes no argument and raises whichever slot was chosen
    // here.
    select_artifact_up_number = n;
    show(artifact_up_pop_obj, true);
    if (up_pop_icon_image != nullptr && artifact_slot_thum_Image[i] != nullptr) up_pop_icon_image->img = artifact_slot_thum_Image[i]->img;
    if (up_pop_start_image != nullptr && artifact_slot_star_Image[i] != nullptr) up_pop_start_image->img = artifact_slot_star_Image[i]->img;
    if (up_pop_lv_text != nullptr && artifact_slot_lv[i] != nullptr) up_pop_lv_text->text = artifact_slot_lv[i]->text;
    if (up_pop_name_text != nullptr && artifact_slot_name[i] != nullptr) {
        up_pop_name_text->text = artifact_slot_name[i]->text;
        up_pop_name_text->col = artifact_slot_name[i]->col;
    }
    if (up_pop_gem_text != nullptr && artifact_slot_up_text[i] != nullptr) up_pop_gem_text->text = artifact_slot_up_text[i]->text;
    select_artifact_up_pop_info_string = artifact_up_pop_info_set(n);
    put(up_pop_info_text, select_artifact_up_pop_info_string);
}

// The slot's description with what one more level adds, in orange; nothing is added at the top
// level. A two-bonus kind gets its first gain before the ',' that parts its two bonuses.
std::string artifact_script::artifact_up_pop_info_set(int n) {
    if (!slot_ok(n)) return {};
    const std::size_t i = static_cast<std::size_t>(n - 1);
    // Works on a copy, so the gains are added to the pop-up's text and the row's own label stays
    // as it is.
    std::string info = artifact_slot_info_text[i] != nullptr ? artifact_slot_info_text[i]->text : std::string();
    const artifact_record r = parse_artifact_record(artifact_slot_string[i]);
    const artifact_kind* kind = artifact_kind_of(r.letter);
    if (!r.filled || kind == nullptr || r.digit == artifact_top_digit) return info;
    auto gain = [&](int which) {
        return gain_open + general_number_text(kind->bonus[static_cast<std::size_t>(which)].step) + gain_close;
    };
    // With two bonuses, "A, B" becomes "A(+x%), B(+y%)": the first comma is swapped for the first
    // gain plus a comma, and the second gain goes at the end.
    if (kind->bonus_count == 2) {
        const auto comma = info.find(',');
        if (comma != std::string::npos) info.replace(comma, 1, gain(0) + ",");
        info += gain(1);
    } else {
        info += gain(0);
    }
    return info;
}

// The order matters: the raise redraws the rows, and the click then copies the new level, price
// and description from them into the pop-up, ready for another raise.
void artifact_script::artifact_up_ok() {
    const int n = select_artifact_up_number;
    artifact_up_set(n);
    artifact_up_click(n);
}

void artifact_script::artifact_up_pop_close() { show(artifact_up_pop_obj, false); }

void artifact_script::artifact_up_set(int n) {
    if (!slot_ok(n)) return;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    const artifact_record r = parse_artifact_record(artifact_slot_string[i]);
    if (!r.filled) return;
    // The price follows from the level before the raise. Holding exactly that many gems is enough.
    const int price = artifact_up_price(r.digit);
    if (gm::gem_total >= price && r.digit < artifact_top_digit) {
        gm::gem_total -= price;
        // The record is text and r only a parsed copy, so the raise takes effect by writing a
        // whole new record; letter and stars carry over and the digit goes up by one.
        artifact_slot_string[i] = artifact_record_text(r.letter, r.stars, r.digit + 1);
        start_routine(bg_white_on(), "bg_white_on");
    } else {
        start_routine(gem_not_enough(), "gem_not_enough");
    }
    // Stored and redrawn after every attempt, a refused one too.
    gm::artifact_save_string = joined_slots();
    // Comes after the gem total and the joined string have been updated, so that both new values
    // are in place when the store call runs.
    store_slots_and_gems();
    artifact_all_set();
}

// Puts the rows back into the upgrade view. The two buttons that switch views, sell_btn and
// up_btn, are left for the caller to set.
void artifact_script::up_btn_true() {
    for (game_object* b : slot_up_btn) show(b, true);
    for (game_object* b : slot_sell_btn) show(b, false);
}

// Toggles between the upgrade and sell views. There is no separate flag: the first row's upgrade
// button tells which view is on, so code that hides or shows that button by itself also changes
// what the next click does.
void artifact_script::slot_sell_click() {
    if (sounds() != nullptr) sounds()->score_up_sound_play();
    if (showing(slot_up_btn[0])) {
        // Sale values are written only on entering the sell view, from the records as they stand
        // at that moment.
        for (int n = 1; n <= artifact_slot_count; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            const artifact_record r = parse_artifact_record(artifact_slot_string[i]);
            put(slot_sell_text[i], "+" + std::to_string(artifact_sale_value(r.stars, r.digit)));
        }
        for (game_object* b : slot_up_btn) show(b, false);
        for (game_object* b : slot_sell_btn) show(b, true);
        show(sell_btn, false);
        show(up_btn, true);
    } else {
        up_btn_true();
        show(sell_btn, true);
        show(up_btn, false);
    }
}

void artifact_script::artifact_sell(int n) {
    if (!slot_ok(n)) return;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    const artifact_record r = parse_artifact_record(artifact_slot_string[i]);
    if (!r.filled) return;
    if (sound_script* s = sounds()) {
        s->score_up_sound_play();
        s->pop_open_play();
        s->mana_get_sound_play();
    }
    // Taken from r, which was parsed before the slot is blanked below. The field then feeds both
    // the gem total and the rising label, so the two show the same amount.
    sell_cost = artifact_sale_value(r.stars, r.digit);
    // The slot stays a gap until the screen opens again.
    artifact_slot_string[i] = std::string(empty_artifact_record);
    // Has to follow the blanking of the slot, or the joined string would still hold the sold
    // artifact.
    gm::artifact_save_string = joined_slots();
    gm::gem_total += sell_cost;
    store_slots_and_gems();
    artifact_all_set();
    put(artifact_sell_ani_cost_text, "+" + std::to_string(sell_cost));
    start_routine(artifact_sell_ani_corou(n), "artifact_sell_ani_corou");
}

// Moves the one shared label up beside row n. For row 2 it starts at -70 - 165 = -235 and stops at
// -205; at 0.5 a frame that is 60 frames, so the duration depends on the frame rate.
routine artifact_script::artifact_sell_ani_corou(int n) {
    game_object* label = artifact_sell_ani_set;
    if (label == nullptr) co_return;
    const float to = sale_label_from(n) + 30;
    // Placed before it is made visible, so the label does not appear where the previous sale left
    // it.
    label->local_position.y = sale_label_from(n);
    label->set_active(true);
    while (label->local_position.y < to) {
        co_await next_frame{};
        label->local_position.y += 0.5f;
    }
    label->set_active(false);
}

// Flashes the pop-up white after a raise, fading from 0.4 to 0 in seven steps. The hit sprite runs
// as its own routine, so both effects play side by side.
routine artifact_script::bg_white_on() {
    if (sounds() != nullptr) sounds()->upgrade_sound_play();
    start_routine(hit_effet_start(), "hit_effet_start");
    alpha(up_pop_bg_white, 0.4f);
    for (float a : {0.37f, 0.33f, 0.28f, 0.22f, 0.15f, 0.08f, 0.0f}) {
        co_await wait_002;
        alpha(up_pop_bg_white, a);
    }
}

routine artifact_script::hit_effet_start() {
    alpha(hit_effect_Image, 1);
    for (int frame = 0; frame < 4; ++frame) {
        // A frame without a sprite keeps the previous picture, and the wait below still runs, so
        // the effect lasts equally long.
        if (hit_effect_Image != nullptr && hit_effect_sprite_script != nullptr)
            if (auto s = hit_effect_sprite_script->at(frame)) hit_effect_Image->img = *s;
        co_await wait_003;
    }
    alpha(hit_effect_Image, 0);
}

}  // namespace grim
