#pragma once
// The two ways the options screen leaves the game: the share message (the game's name and its
// store page) and the support e-mail, a mailto: address with the player's id and device details.
#include <string>
#include <string_view>

#include "platform/device.h"

namespace grim {

// What the share puts on the clipboard: the game's name in the current language (the text
// table's "share_subject": Korean for "KOREA", English otherwise), a line feed, the store page.
std::string share_text(std::string_view language, std::string_view store_page);

// Every byte outside the letters, digits and "-._~" as %XX (upper-case hex), UTF-8 byte by byte.
std::string percent_encode(std::string_view text);

// The e-mail's body: the id, version, model and system lines, the separator and the question.
std::string support_mail_body(std::string_view user_id, const device_report& device);

// "mailto:" + address + "?subject=Contact%20us&body=" + the body, the address, subject and body
// each percent-encoded on its own so that the device texts cannot add or end a field.
std::string support_mail_url(std::string_view address, std::string_view user_id, const device_report& device);

}  // namespace grim
