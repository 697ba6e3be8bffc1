// The options screen's share and support e-mail buttons.
#include <algorithm>
#include <cctype>

#include "platform/ui.h"
#include "texts/option_script.h"
#include "texts/support_mail.h"
#include "texts/text_script.h"
#include "texts/text_tables.h"

namespace grim {

void option_script::bind_fields(field_binder& b) {
    b.text(GRIM_FIELD(store_page));
    b.text(GRIM_FIELD(support_address));
    b.text(GRIM_FIELD(user_id));
    // The empty test is needed because all_of is true for an empty range. The unsigned char
    // parameter matters as well: isdigit is undefined for the negative values a plain char can
    // hold.
    if (user_id.empty() || !std::all_of(user_id.begin(), user_id.end(), [](unsigned char c) { return std::isdigit(c); }))
        b.fail("user_id", "is not a decimal number");
    b.component_ref(GRIM_FIELD(share_note_text), field_need::optional);
    controls.bind(b);
}

void option_script::share_btn_click() { start_routine(share_corou(), "share_corou"); }

routine option_script::share_corou() {
    co_await end_of_frame{};
    eng().copy_to_clipboard(share_text(text_script::language_string, store_page));
    // The earlier note's timer must end first. Without this, a second share 1.5 seconds after the
    // first would have its note hidden after half a second instead of the full two.
    stop_routine("share_note_corou");
    start_routine(share_note_corou(), "share_note_corou");
}

// The note shows for a moment; a second share restarts it.
routine option_script::share_note_corou() {
    const keyed_row* row = game_text_tables().find("share_note");
    const std::string note(row != nullptr ? row->pick(text_script::language_string).value_or("") : "");
    eng().log().line("share: " + note);
    // The note's text object is an optional field. Without it the share still reaches the
    // clipboard and the log.
    if (share_note_text == nullptr) co_return;
    share_note_text->text = note;
    share_note_text->object().set_active(true);
    co_await wait_seconds(share_note_seconds);
    share_note_text->object().set_active(false);
}

void option_script::SendEmail() { SendServiceEmail(); }

void option_script::SendServiceEmail() {
    eng().open_url(support_mail_url(support_address, user_id, eng().device()));
}

}  // namespace grim
