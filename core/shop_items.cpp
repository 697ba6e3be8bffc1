// What the shop sells and grants: items 3 to 6 for gems, three sets and six gem packs through
// `grant_pack`, normal and high revive scrolls for gems, mana or gold, and random and star
// tickets for gems or mana. Every owned thing is one letter in "SHOP_BUY_SAVE_STRING":
// 'a' to 'd' the items, 'e' to 'g' the sets, '1' to '6' the gem packs; readers test containment.
#include <array>
#include <cstdint>
#include <string>

#include "battle/monster_pop_script.h"
#include "battle/monster_script.h"
#include "battle/scene_family.h"
#include "core/btn_script.h"
#include "core/game_manager_script.h"
#include "core/saved_keys.h"
#include "core/shop_script.h"
#include "core/sound_script.h"
#include "platform/decimal_number.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "texts/text_script.h"

namespace grim {

namespace {

using gm = game_manager_script;

// Tests for one letter, wherever it stands; the order in which letters were added never matters.
bool owns(char flag) { return gm::shop_buy_save_string.find(flag) != std::string::npos; }

// Replaces the string in memory with the stored one, mended by its row if it was bad. A letter
// added in memory must therefore be stored before the next read, or that read drops it.
void read_owned(engine& e) { gm::shop_buy_save_string = stored_text(e, "SHOP_BUY_SAVE_STRING"); }
// What the shop grants is on the disk at once.
void store_owned(engine& e) {
    e.store().set_string("SHOP_BUY_SAVE_STRING", gm::shop_buy_save_string);
    e.store().sync_now();
}

// Granting a thing twice leaves the string unchanged, since each letter means owned or not owned
// and is never a count.
void add_flag(char flag) {
    if (!owns(flag)) gm::shop_buy_save_string += flag;
}

// May be null, so the three helpers below test it and stay silent without a sound object.
sound_script* sound() { return sound_script::sound_singleton; }
void score_up() {
    if (auto* s = sound()) s->score_up_sound_play();
}
void alarm() {
    if (auto* s = sound()) s->alarm_sound_play();
}
void pop_open() {
    if (auto* s = sound()) s->pop_open_play();
}

// Dereferences the singleton unchecked, so the game manager must exist before a purchase or a
// grant runs.
game_manager_script& hub() { return *gm::game_manager_script_singleton; }

// Indexed by pack number minus one: pack 1 gives 1000 gems, pack 6 gives 52000.
constexpr std::array<int, 6> gem_pack_gems{1000, 3300, 5500, 12000, 24000, 52000};

// Whether num is a scroll quantity: 1, 10, 100 or 1000.
bool quantity_ok(int num) { return num == 1 || num == 10 || num == 100 || num == 1000; }

// A scroll's unit price in each currency: normal, then high.
struct scroll_prices {
    int gem;
    std::int64_t mana;
    // Needs 64 bits: one high scroll costs 3×10^12 gold, far above what 32 bits hold.
    std::int64_t gold;
};
constexpr scroll_prices normal_scroll{5, 50, 300000};
constexpr scroll_prices high_scroll{30, 2000, 3000000000000};

}  // namespace

// A price of 0 means the number is not an item for sale. Both the click and the confirm rely on
// that to turn away any number outside 3 to 6.
int shop_script::item_gem_price(int num) {
    switch (num) {
        case 3: return 2200;
        case 4: return 5500;
        case 5: return 12000;
        case 6: return 16500;
        default: return 0;
    }
}

// Binds the fields behind the items, packs, scrolls and tickets. The monster script that
// ticket_total_set uses is bound in bind_period_fields instead.
void shop_script::bind_item_fields(field_binder& b) {
    bind_list(b, GRIM_FIELD(shop_get_obj));
    bind_list(b, GRIM_FIELD(shop_set_btn));
    bind_list(b, GRIM_FIELD(set_hide_obj));
    bind_list(b, GRIM_FIELD(shop_set_pop));
    b.object(GRIM_FIELD(shop_buy_pop));
    b.object(GRIM_FIELD(shop_store_note_obj));
    b.component_ref(GRIM_FIELD(buy_pop_gem_text));
    b.component_ref(GRIM_FIELD(shop_buy_pop_thum_Image));
    b.component_ref(GRIM_FIELD(shop_buy_pop_thum_sprite_script));
    b.object(GRIM_FIELD(shop_gem_pop));
    bind_list(b, GRIM_FIELD(gem_btn));
    b.object(GRIM_FIELD(shop_revive_pop));
    bind_list(b, GRIM_FIELD(x_set));
    bind_list(b, GRIM_FIELD(x_set_Image));
    b.component_ref(GRIM_FIELD(x_1_set_btn_sprite_script));
    b.component_ref(GRIM_FIELD(revive_buy_text));
    b.object(GRIM_FIELD(plus_1_obj));
    b.component_ref(GRIM_FIELD(revive_buy_high_text));
    b.object(GRIM_FIELD(plus_10_obj));
    b.object(GRIM_FIELD(shop_ticket_pop));
    b.component_ref(GRIM_FIELD(ticket_num_1_text));
    b.component_ref(GRIM_FIELD(ticket_num_2_text));
    b.object(GRIM_FIELD(ticket_normal_10_btn_set));
    b.object(GRIM_FIELD(ticket_star_10_btn_set));
    b.object(GRIM_FIELD(ticket_plus_l_obj));
    b.component_ref(GRIM_FIELD(ticket_plus_l_text));
    b.object(GRIM_FIELD(ticket_plus_r_obj));
    b.component_ref(GRIM_FIELD(ticket_plus_r_text));
}

// ---- owned marks and the sets on offer ----

void shop_script::shop_item_set() {
    read_owned(eng());
    // Items 3 to 6 map to 'a' to 'd' and to list entries 0 to 3. Marks are only switched on here,
    // as no code in the shop takes a letter away.
    for (int i = 0; i < 4; ++i)
        if (owns(static_cast<char>('a' + i))) shop_get_obj[static_cast<std::size_t>(i)]->set_active(true);
    // The first set opens the slots, so it goes once the lock level is above 2; buying it raises
    // the level to 4. The other two contain items, so owning even one of those withdraws the set:
    // with item 3 ('a') owned, the second set is hidden.
    const std::array<bool, 3> offered{
        gm::slot_lock_chk <= 2 && !owns('e'),
        !owns('a') && !owns('b') && !owns('f'),
        !owns('c') && !owns('d') && !owns('g'),
    };
    // Exactly one of the button and its cover shows for each set.
    for (std::size_t k = 0; k < 3; ++k) {
        shop_set_btn[k]->set_active(offered[k]);
        set_hide_obj[k]->set_active(!offered[k]);
    }
}

void shop_script::shop_set_pop_open(int num) {
    if (num < 1 || num > 3) return;
    sound_script::pop_sounds_play();
    shop_set_pop[static_cast<std::size_t>(num - 1)]->set_active(true);
}

void shop_script::shop_set_pop_close() {
    pop_open();
    // Closes all three, because the caller does not say which one is open; shop_buy_money_ok also
    // calls this after a grant that came from elsewhere.
    for (game_object* p : shop_set_pop) p->set_active(false);
}

// ---- items for gems ----

void shop_script::shop_buy_gem_btn_click(int num) {
    const int price = item_gem_price(num);
    if (price == 0) return;
    // Remembered for the pop-up's two ways to pay, shop_buy_gem_ok and shop_buy_pop_pack, which
    // take no number of their own. It is set before the gem test, so it changes even when the
    // pop-up does not open.
    select_shop_buy_num = num;
    // The thumbnails start at item 3, so item 5 uses entry 2. With no sprite there the old picture
    // stays.
    if (auto s = shop_buy_pop_thum_sprite_script->at(num - 3)) shop_buy_pop_thum_Image->img = *s;
    // Exactly the price is enough: 2200 gems buy item 3.
    if (gm::gem_total < price) {
        hub().start_routine(hub().gem_no_ani_start(), "gem_no_ani_start");
        return;
    }
    if (auto* t = text_script::text_script_singlton) t->shop_pop_text_set(num);
    shop_buy_pop_open();
    buy_pop_gem_text->text = std::to_string(price);
}

void shop_script::shop_buy_pop_open() {
    sound_script::pop_sounds_play();
    shop_buy_pop->set_active(true);
}

void shop_script::shop_buy_pop_close() {
    sound_script::pop_sounds_play();
    shop_buy_pop->set_active(false);
}

// The confirm tests again what the pop-up tested when it opened: the gems may have gone since, and
// an item owned (by a set taken meanwhile) is not sold twice.
void shop_script::shop_buy_gem_ok() {
    read_owned(eng());
    const int num = select_shop_buy_num;
    const int price = item_gem_price(num);
    // Only a shortage of gems leaves early and keeps the pop-up open. An owned item, or a number
    // without a price, takes no gems but still runs the closing steps below.
    if (price > 0) {
        // Item 3 gives 'a', item 6 gives 'd', the same letters shop_item_set looks for.
        const char flag = static_cast<char>('a' + (num - 3));
        if (owns(flag)) {
            eng().log().line("shop item " + std::to_string(num) + " is owned already; nothing bought");
        } else if (gm::gem_total < price) {
            hub().start_routine(hub().gem_no_ani_start(), "gem_no_ani_start");
            return;
        } else {
            // The gems and the letter change together, after every test has passed, so a refused
            // purchase costs nothing.
            gm::gem_total -= price;
            gm::shop_buy_save_string += flag;
        }
    }
    alarm();
    hub().game_gem_set();
    // Must come before shop_item_set, which reads the string back from the store and would
    // otherwise lose the new letter.
    store_owned(eng());
    shop_buy_pop->set_active(false);
    shop_item_set();
}

// Pays for the selected item through the store instead of with gems: item 5 becomes the pack
// "item_5".
void shop_script::shop_buy_pop_pack() { pack_buy_click("item_" + std::to_string(select_shop_buy_num)); }

// ---- packs ----

namespace {

constexpr float store_note_seconds = 2;

// Accepts a known prefix followed by exactly one digit in its range, so "gem_6" passes while
// "gem_7" and "gem_10" do not. "bonus" and "x2" are refused here though grant_pack knows them:
// they are granted, not sold.
bool sold_pack(const std::string& pack) {
    auto numbered = [&](const char* prefix, char from, char to) {
        const std::string p = prefix;
        return pack.size() == p.size() + 1 && pack.compare(0, p.size(), p) == 0 && pack.back() >= from && pack.back() <= to;
    };
    return numbered("gem_", '1', '6') || numbered("item_", '3', '6') || numbered("set_", '1', '3');
}

}  // namespace

// Packs cost real money: nothing is granted before the store says the purchase went through.
void shop_script::pack_buy_click(const std::string& pack) {
    sound_script::pop_sounds_play();
    if (!sold_pack(pack)) return eng().log().line("shop: no pack is called '" + pack + "'");
    store_service& store = eng().purchases();
    if (!store.has_store()) {
        eng().log().line("shop: there is no store; '" + pack + "' is not granted");
        shop_store_note_obj->set_active(true);
        // A second click within the two seconds restarts the wait; the earlier routine, left
        // running, would hide the note too soon.
        stop_routine("store_note_corou");
        start_routine(store_note_corou(), "store_note_corou");
        return;
    }
    // The store may answer after this shop object is gone. The callback tests this weak pointer
    // before it touches `this`, and it holds its own copy of the pack name.
    std::weak_ptr<int> alive = alive_;
    store.purchase(pack, [this, alive, pack](bool bought, const std::string& problem) {
        if (alive.expired()) return;
        if (!bought) return eng().log().line("shop: '" + pack + "' is not bought: " + problem);
        eng().log().line("shop: '" + pack + "' is bought");
        grant_pack(pack);
    });
}

routine shop_script::store_note_corou() {
    co_await wait_seconds(store_note_seconds);
    shop_store_note_obj->set_active(false);
}

// Turns a pack name into its grant. The helper returns the digit, or 0 when the name does not
// match, and 0 lets the chain fall through to the next kind. Sets are passed on as 11 to 13 to
// keep them apart from items 3 to 6: "set_2" becomes 12.
void shop_script::grant_pack(const std::string& pack) {
    auto numbered = [&](const char* prefix, int from, int to) {
        const std::string p = prefix;
        if (pack.size() != p.size() + 1 || pack.compare(0, p.size(), p) != 0) return 0;
        const int n = pack.back() - '0';
        return n >= from && n <= to ? n : 0;
    };
    if (pack == "bonus") bonus_time_go();
    else if (pack == "x2") x2_time_go();
    else if (int gem = numbered("gem_", 1, 6)) gem_buy_ok(gem);
    else if (int item = numbered("item_", 3, 6)) shop_buy_money_ok(item);
    else if (int set = numbered("set_", 1, 3)) shop_buy_money_ok(10 + set);
    else eng().log().line("no shop pack is called '" + pack + "'");
}

// Grants without taking gems, since the payment was settled before. A set already owned adds
// nothing, but the pop-ups still close and the offers are refreshed.
void shop_script::shop_buy_money_ok(int num) {
    read_owned(eng());
    game_manager_script& g = hub();
    if (num >= 3 && num <= 6) {
        add_flag(static_cast<char>('a' + (num - 3)));
    } else if (num == 11 && !owns('e')) {
        gm::shop_buy_save_string += 'e';
        gm::slot_lock_chk = 4;   // every slot open
        // Written before store_owned below, so the same sync covers the slot level and the set's
        // letter.
        eng().store().set_int("SLOT_LOCK_CHK", 4);
        gm::monster_revive_scroll += 50;
        g.monster_revive_scroll_set();
        g.slot_all_set();   // the slot panels show their locks from the level
    } else if (num == 12 && !owns('f')) {
        // The set brings the letters of items 3 and 4 besides its own, so shop_item_set marks both
        // as owned and shop_buy_gem_ok will not sell them again for gems.
        gm::shop_buy_save_string += "abf";
        gm::monster_revive_scroll += 200;
        g.monster_revive_scroll_set();
        gm::gem_total += 5000;
        g.game_gem_set();
    } else if (num == 13 && !owns('g')) {
        // Works like the second set, with the letters of items 5 and 6.
        gm::shop_buy_save_string += "cdg";
        gm::monster_revive_scroll += 500;
        g.monster_revive_scroll_set();
        gm::gem_total += 10000;
        g.game_gem_set();
    }
    alarm();
    store_owned(eng());
    // The grant may have started from the item pop-up or from a set's, so both are closed.
    shop_buy_pop->set_active(false);
    shop_set_pop_close();
    shop_item_set();
}

// A gem pack pays out once for each saved game: pack 3 adds '3' and 5500 gems, and a later grant
// of the same pack finds the letter and adds none.
void shop_script::gem_buy_ok(int num) {
    read_owned(eng());
    alarm();
    if (num >= 1 && num <= 6) {
        const char flag = static_cast<char>('0' + num);
        if (!owns(flag)) {
            gm::shop_buy_save_string += flag;
            gm::gem_total += gem_pack_gems[static_cast<std::size_t>(num - 1)];
        }
    }
    hub().game_gem_set();
    store_owned(eng());
    gem_pop_btn_set();
}

void shop_script::shop_gem_pop_open() {
    sound_script::pop_sounds_play();
    shop_gem_pop->set_active(true);
    // Hides the packs already taken each time the pop-up opens.
    gem_pop_btn_set();
}

// Buttons must stand in pack order, as entry 0 is tested against '1'. It never shows a button
// again.
void shop_script::gem_pop_btn_set() {
    for (std::size_t i = 0; i < gem_btn.size(); ++i)
        if (owns(static_cast<char>('1' + i))) gem_btn[i]->set_active(false);
}

void shop_script::shop_gem_pop_close() {
    sound_script::pop_sounds_play();
    shop_gem_pop->set_active(false);
}

// ---- revive scrolls ----

void shop_script::shop_revive_pop_open() {
    sound_script::pop_sounds_play();
    shop_revive_pop->set_active(true);
}

void shop_script::shop_revive_pop_close() {
    sound_script::pop_sounds_play();
    shop_revive_pop->set_active(false);
}

// Clears every page and tab first, so at most one is selected afterwards. Sprite 0 is the
// unselected tab, sprite 1 the selected one. A number outside 1 to 4 leaves all pages closed.
void shop_script::x_set_view_click(int num) {
    for (game_object* page : x_set) page->set_active(false);
    for (ui_image* tab : x_set_Image)
        if (auto s = x_1_set_btn_sprite_script->at(0)) tab->img = *s;
    if (num < 1 || num > 4) return;
    const auto i = static_cast<std::size_t>(num - 1);
    x_set[i]->set_active(true);
    if (auto s = x_1_set_btn_sprite_script->at(1)) x_set_Image[i]->img = *s;
}

void shop_script::revive_buy_normal_gem_click(int num) { revive_buy(false, pay::gem, num); }
void shop_script::revive_buy_normal_mana_click(int num) { revive_buy(false, pay::mana, num); }
void shop_script::revive_buy_normal_gold_click(int num) { revive_buy(false, pay::gold, num); }
void shop_script::revive_buy_high_gem_click(int num) { revive_buy(true, pay::gem, num); }
void shop_script::revive_buy_high_mana_click(int num) { revive_buy(true, pay::mana, num); }
void shop_script::revive_buy_high_gold_click(int num) { revive_buy(true, pay::gold, num); }

// The shared path of the six buttons above: price the quantity, test the balance, then change the
// totals. Until the balance test has passed nothing is taken or given, so a refusal only plays its
// sound and the shortage animation.
void shop_script::revive_buy(bool high, pay with, int num) {
    score_up();
    if (!quantity_ok(num)) return;
    game_manager_script& g = hub();
    const scroll_prices& unit = high ? high_scroll : normal_scroll;
    // The prices fit their currencies: at most 30000 gems, 2000000 mana, 3×10^15 gold.
    const int gems = unit.gem * num;
    // Multiplied in 64 bits, for example 100 high scrolls at 2000 mana make 200000.
    const std::int64_t mana = unit.mana * num;
    const decimal_number gold(unit.gold * num);
    // A balance equal to the price is enough in all three currencies; for gold this is written as
    // "not less than".
    const bool enough = with == pay::gem ? gm::gem_total >= gems : with == pay::mana ? gm::mana_total >= mana
                                                                                     : !(gm::gold_total < gold);
    if (!enough) {
        if (with == pay::gem) g.start_routine(g.gem_no_ani_start(), "gem_no_ani_start");
        else if (with == pay::mana) g.start_routine(g.mana_no_ani_start(), "mana_no_ani_start");
        else g.start_routine(g.gold_no_ani_start(), "gold_no_ani_start");
        // Leaves before any total has changed.
        return;
    }
    const std::string shown = "+" + std::to_string(num);
    if (auto* s = sound()) s->mana_get_sound_play();
    // Normal and high scrolls have their own text objects, so both can rise at the same time.
    if (high) rising_text_start(plus_10_obj, revive_buy_high_text, shown, 650, 700, "revive_plus_high_ani_corou");
    else rising_text_start(plus_1_obj, revive_buy_text, shown, 650, 700, "revive_plus_normal_ani_corou");
    (high ? gm::monster_revive_scroll_high : gm::monster_revive_scroll) += num;
    switch (with) {
        case pay::gem:
            gm::gem_total -= gems;
            g.game_gem_set();
            break;
        case pay::mana:
            gm::mana_total -= mana;
            g.game_mana_set();
            break;
        case pay::gold:
            gm::gold_total -= gold;
            g.game_gold_set();
            // Gold is followed by an explicit save here, unlike gems and mana.
            g.game_gold_save();
            break;
    }
    g.monster_revive_scroll_set();
}

// The rising "+N": a purchase while it rises only puts it back at its start.
void shop_script::rising_text_start(game_object* obj, ui_text* text, const std::string& shown, float from, float top,
                                    const char* routine_name) {
    text->text = shown;
    obj->local_position.y = from;
    // The running routine reads the position anew each frame and carries on from the start. A
    // second one would move the same object too, at double speed.
    if (obj->active_self()) return;
    obj->set_active(true);
    start_routine(rising_text_corou(obj, top), routine_name);
}

routine shop_script::rising_text_corou(game_object* obj, float top) {
    for (;;) {
        // The top itself is still shown: from 650 to 700 the text takes 51 steps and is hidden
        // once it stands at 701. The steps are counted in frames, so the duration follows the
        // frame rate.
        if (obj->local_position.y > top) {
            obj->set_active(false);
            co_return;
        }
        obj->local_position.y += 1;
        co_await next_frame{};
    }
}

// ---- tickets ----

void shop_script::shop_tickete_pop_open() {
    sound_script::pop_sounds_play();
    // Refreshed before the pop-up shows, so it does not open with old numbers or buttons.
    ticket_total_set();
    shop_ticket_pop->set_active(true);
}

void shop_script::shop_ticket_pop_close() {
    sound_script::pop_sounds_play();
    shop_ticket_pop->set_active(false);
}

void shop_script::ticket_total_set() {
    // Tested because the reference may be unset; the totals are then shown without this check.
    if (monster_set_monster_script != nullptr) monster_set_monster_script->ticket_number_chk();
    game_manager_script& g = hub();
    g.game_gem_set();
    g.game_mana_set();
    ticket_num_1_text->text = std::to_string(gm::ticket_ran);
    ticket_num_2_text->text = std::to_string(gm::ticket_star);
    // More than 19999 is the same as at least 20000, the price of ten normal tickets below. The
    // two numbers must change together, and so must 99999 and 100000 for the star tickets.
    ticket_normal_10_btn_set->set_active(gm::mana_total > 19999);
    ticket_star_10_btn_set->set_active(gm::mana_total > 99999);
}

// The arguments are the currency, the full price and the tickets gained. Ten cost ten times one,
// 20000 against 2000 mana, so price is never multiplied by gain later.
void shop_script::ticket_nomal_gem_click() { ticket_buy(false, pay::gem, 100, 1); }
void shop_script::ticket_nomal_mana_click() { ticket_buy(false, pay::mana, 2000, 1); }
void shop_script::ticket_nomal_mana_click_10() { ticket_buy(false, pay::mana, 20000, 10); }
void shop_script::ticket_45_gem_click() { ticket_buy(true, pay::gem, 500, 1); }
void shop_script::ticket_45_mana_click() { ticket_buy(true, pay::mana, 10000, 1); }
void shop_script::ticket_45_mana_click_10() { ticket_buy(true, pay::mana, 100000, 10); }

void shop_script::ticket_buy(bool star, pay with, int price, int gain) {
    score_up();
    game_manager_script& g = hub();
    // Tests only the currency being paid with, and again a balance equal to the price passes.
    if (with == pay::gem ? gm::gem_total < price : gm::mana_total < price) {
        if (with == pay::gem) g.start_routine(g.gem_no_ani_start(), "gem_no_ani_start");
        else g.start_routine(g.mana_no_ani_start(), "mana_no_ani_start");
        return;
    }
    const std::string shown = "+" + std::to_string(gain);
    alarm();
    if (star) rising_text_start(ticket_plus_r_obj, ticket_plus_r_text, shown, 600, 630, "ticket_plus_r_ani_corou");
    else rising_text_start(ticket_plus_l_obj, ticket_plus_l_text, shown, 600, 630, "ticket_plus_l_ani_corou");
    // The price leaves the same balance that was tested above, so it cannot fall below zero.
    if (with == pay::gem) gm::gem_total -= price;
    else gm::mana_total -= price;
    (star ? gm::ticket_star : gm::ticket_ran) += gain;
    g.ticket_save();
    // Runs after the payment because the ten-ticket buttons depend on the mana left: from 25000,
    // ten normal tickets leave 5000 and their button disappears.
    ticket_total_set();
}

}  // namespace grim
