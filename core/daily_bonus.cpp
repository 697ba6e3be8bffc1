// The daily bonus: once per day of the time server, the next of ten rewards in a repeating
// cycle, shown in the daily-bonus pop-up. The day comes from the server, so the device's clock
// does not matter; a failed or unreadable reply grants nothing and stores nothing.
#include <algorithm>
#include <array>
#include <limits>

#include "battle/monster_script.h"
#include "battle/scene_family.h"
#include "core/game_manager_script.h"
#include "core/saved_keys.h"
#include "core/sound_script.h"
#include "core/time_server_reply.h"
#include "platform/date_time.h"
#include "platform/preference_store.h"
#include "platform/ui.h"
#include "platform/web.h"
#include "texts/text_script.h"

namespace grim {

namespace {

constexpr double time_server_timeout_seconds = 10;
constexpr int daily_days = 10;
// How many days a server's date may stand ahead of the device's: the time zones of the two may
// differ by up to 26 hours.
constexpr std::int64_t daily_day_lead = 2;
constexpr int daily_recheck_max_seconds = 3600;

enum class daily_kind { revive_scrolls, random_tickets, gems, star_tickets };
struct daily_reward {
    daily_kind kind;
    int amount;
    vec2 frame_at;   // where today's frame stands on the pop-up
};
// Day 1 to day 10.
constexpr std::array<daily_reward, daily_days> daily_rewards{{
    {daily_kind::revive_scrolls, 10, {-220, 110}},
    {daily_kind::revive_scrolls, 20, {-110, 110}},
    {daily_kind::random_tickets, 10, {0, 110}},
    {daily_kind::gems, 700, {110, 110}},
    {daily_kind::star_tickets, 5, {220, 110}},
    {daily_kind::revive_scrolls, 50, {-220, -113}},
    {daily_kind::gems, 1000, {-110, -113}},
    {daily_kind::random_tickets, 20, {0, -113}},
    {daily_kind::gems, 1500, {110, -113}},
    {daily_kind::star_tickets, 10, {220, -113}},
}};

void add_capped(int& total, int amount) {
    total = total > std::numeric_limits<int>::max() - amount ? std::numeric_limits<int>::max() : total + amount;
}

std::string time_page_address(const std::string& server) {
    std::string base = server;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/time.php";
}

}  // namespace

void game_manager_script::bind_time_fields(field_binder& b) {
    b.component_ref(GRIM_FIELD(battle_point_time_text));
    b.component_ref(GRIM_FIELD(battle_point_time_text_pvp));
    b.component_ref(GRIM_FIELD(login_bonus_gold_text));
    b.component_ref(GRIM_FIELD(net_time_text));
    b.object(GRIM_FIELD(daily_no_time_server_text));
    b.object(GRIM_FIELD(daily_frame_now_obj));
    bind_list(b, GRIM_FIELD(daily_old_frame));
    bind_list(b, GRIM_FIELD(day_text));
    bind_list(b, GRIM_FIELD(day_info_text));
}

routine game_manager_script::GetInternetTime() {
    engine& e = eng();
    daily_string_save = stored_text(e, "DAILY_STRING_SAVE");
    daily_bonus_int = stored_int(e, "DAILY_BONUS_INT");
    daily_keys_read_bool = true;

    // Without the time server's answer the pop-up says why there is nothing to claim.
    auto no_answer = [this] { daily_no_time_server_text->set_active(true); };
    daily_no_time_server_text->set_active(false);
    if (e.time_server().empty()) {
        e.log().line("daily bonus: no time server is set; nothing granted");
        no_answer();
        co_return;
    }
    // The frame never waits on the network: the reply is looked for once a frame.
    const std::shared_ptr<web_request> request = e.web_get(time_page_address(e.time_server()), time_server_timeout_seconds);
    while (!request->is_done()) co_await next_frame{};
    const web_reply& reply = request->reply();
    if (!reply.ok) {
        e.log().warning("daily bonus: the time server failed (" + reply.error + "); nothing granted");
        no_answer();
        co_return;
    }
    std::string why;
    const std::optional<time_server_time> now = read_time_server_reply(reply.text, why);
    if (!now) {
        e.log().warning("daily bonus: the time server's reply '" + web_log_text(reply.text) + "' is unreadable: " + why +
                     "; nothing granted");
        no_answer();
        co_return;
    }
    e.log().line(web_log_text(reply.text));
    e.log().line(std::to_string(23 - now->hour));
    e.log().line(std::to_string(59 - now->minute));
    time_left_final = std::to_string(23 - now->hour) + "hour : " + std::to_string(59 - now->minute) + "min ";
    net_time_text->text = text_script::daily_bonus_time_string + time_left_final;
    // A minute past the server's midnight, unless an hour comes first.
    daily_recheck_seconds = std::min(daily_recheck_max_seconds, (23 - now->hour) * 3600 + (59 - now->minute) * 60 + 60);
    daily_string = now->day_key;
    co_await wait_seconds(0.5f);
    e.log().line("!!!!!!!!!!!!!!!!!" + daily_string);
    e.log().line("!!!!!!!!!!!!!!!!!" + daily_string_save);

    // Two checks may run at once; this part has no wait, so the second one finds the new day
    // key already taken and grants nothing.
    if (daily_day_is_new(e, *now)) {
        daily_string_save = daily_string;
        daily_bonus_int = daily_bonus_int + 1 > daily_days ? 1 : daily_bonus_int + 1;
        screens.canvas_daily_pop->set_active(true);
        screens.canvas_bg_black->set_active(true);
        const std::size_t day = static_cast<std::size_t>(daily_bonus_int - 1);
        const daily_reward& reward = daily_rewards[day];
        daily_frame_now_obj->local_position.x = reward.frame_at.x;
        daily_frame_now_obj->local_position.y = reward.frame_at.y;
        switch (reward.kind) {
            case daily_kind::revive_scrolls:
                add_capped(monster_revive_scroll, reward.amount);
                monster_revive_scroll_set();
                break;
            case daily_kind::random_tickets:
                add_capped(ticket_ran, reward.amount);
                ticket_save();
                break;
            case daily_kind::gems:
                add_capped(gem_total, reward.amount);
                game_gem_set();
                break;
            case daily_kind::star_tickets:
                add_capped(ticket_star, reward.amount);
                ticket_save();
                break;
        }
        select_old_frame_obj = daily_old_frame[day];
        select_old_day_text = day_text[day];
        select_old_bonus_text = day_info_text[day];
        start_routine(daily_frame_ani_corou(), "daily_frame_ani_corou");
        daily_old_frame_set();
        select_old_frame_obj->set_active(false);
        if (monster_set_monster_script != nullptr) monster_set_monster_script->ticket_chk();
    }
    e.store().set_string("DAILY_STRING_SAVE", daily_string_save);
    e.store().set_int("DAILY_BONUS_INT", daily_bonus_int);
    e.store().sync_now();   // the day's award is on the disk at once
}

// A reward needs a day later than the one last rewarded: a day that goes backwards (an older
// cloud save restored, a server whose clock was set back) grants nothing, and neither does a day
// the device's own date has not nearly reached, so one wrong far-future reply cannot hold the
// bonus back until that day comes. A stored day that is no date, or that lies far past the
// device's date itself, stands for no day: the first case grants today's reward, the second
// keeps today's day without one, and the days after it grant again.
bool game_manager_script::daily_day_is_new(engine& e, const time_server_time& now) {
    const local_date_time device = e.now();
    const std::int64_t device_day = unix_seconds({device.year, device.month, device.day, 0, 0, 0, 0}) / 86400;
    if (now.day > device_day + daily_day_lead) {
        e.log().line("daily bonus: the day " + now.day_key + " lies ahead of the device's date " +
                     date_time_text(device).substr(0, 10) + "; nothing granted");
        return false;
    }
    if (daily_string_save.empty()) return true;
    const std::optional<std::int64_t> stored = day_key_date(daily_string_save);
    if (!stored) {
        e.log().line("daily bonus: the stored day '" + web_log_text(daily_string_save) + "' is not a date; " +
                     now.day_key + " is taken as a new day");
        return true;
    }
    if (now.day > *stored) return true;
    if (*stored > device_day + daily_day_lead) {
        e.log().line("daily bonus: the stored day " + daily_string_save + " lies ahead of the device's date; " +
                     now.day_key + " is kept without a reward");
        daily_string_save = now.day_key;
        return false;
    }
    if (now.day < *stored)
        e.log().line("daily bonus: the day " + now.day_key + " is earlier than the day " + daily_string_save +
                     " already rewarded; nothing granted");
    return false;
}

// The wait is the game's time, so a faster game asks a little sooner; a game in the background
// asks again when it gains the focus.
routine game_manager_script::daily_recheck_corou() {
    for (;;) {
        daily_recheck_seconds = daily_recheck_max_seconds;
        // Each reply may bring the next check closer, this loop's own or another's.
        for (int passed = 0; passed < daily_recheck_seconds;) {
            co_await wait_seconds(1);
            ++passed;
        }
        if (slot(1).monster_num != 0) start_routine(GetInternetTime(), "GetInternetTime");
    }
}

// The marks of the days already collected, their texts greyed.
void game_manager_script::daily_old_frame_set() {
    for (game_object* mark : daily_old_frame) mark->set_active(false);
    for (int d = 0; d < std::min(daily_bonus_int, daily_days); ++d) {
        const auto i = static_cast<std::size_t>(d);
        daily_old_frame[i]->set_active(true);
        day_text[i]->col = color_gray;
        day_info_text[i]->col = color_gray;
    }
}

// Today's frame blinks while the pop-up is up.
routine game_manager_script::daily_frame_ani_corou() {
    for (;;) {
        daily_frame_now_obj->set_active(true);
        select_old_frame_obj->set_active(false);
        select_old_day_text->col = color_gray;
        select_old_bonus_text->col = color_gray;
        co_await wait_seconds(0.5f);
        daily_frame_now_obj->set_active(false);
        select_old_day_text->col = color_white;
        select_old_bonus_text->col = color_white;
        co_await wait_seconds(0.5f);
        if (!screens.canvas_daily_pop->active_self()) {
            select_old_frame_obj->set_active(true);
            select_old_day_text->col = color_gray;
            select_old_bonus_text->col = color_gray;
            co_return;
        }
    }
}

void game_manager_script::daily_btn_click() {
    daily_frame_now_obj->local_position.x = -220;   // off the pop-up: no day is today unless granted
    daily_frame_now_obj->local_position.y = 11000;
    daily_old_frame_set();
    start_routine(GetInternetTime(), "GetInternetTime");
    sound_script::pop_sounds_play();
    screens.canvas_daily_pop->set_active(true);
    screens.canvas_bg_black->set_active(true);
    game_state = "daily_pop";
}

void game_manager_script::daily_pop_open() {
    start_routine(GetInternetTime(), "GetInternetTime");
    screens.canvas_daily_pop->set_active(true);
    game_state = "daily_pop";
}

}  // namespace grim
