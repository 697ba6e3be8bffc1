/*
 * Builds the clipboard message and the mailto: address as plain strings; opening and copying are
 * left to the caller. support_mail_url joins the parts: it encodes the address piece by piece,
 * then the subject and the finished body. The body must reach it unencoded, since a second pass
 * would turn %20 into %2520.
 */
#include "texts/support_mail.h"

#include "texts/text_tables.h"

namespace grim {

std::string share_text(std::string_view language, std::string_view store_page) {
    const keyed_row* subject = game_text_tables().find("share_subject");
    std::string t(subject != nullptr ? subject->pick(language).value_or("Grimholt") : "Grimholt");
    t += '\n';
    t += store_page;
    return t;
}

std::string percent_encode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            // The high half of the byte comes first: 0xC3 gives C, then 3. The unsigned cast above
            // keeps both indexes within 0 to 15.
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string support_mail_body(std::string_view user_id, const device_report& device) {
    std::string first = "ID:";
    first += user_id;
    first += "\nVersion:" + device.app_version + "\nModel:" + device.model + "\n" + device.os;
    return first + "\n" + std::string(30, '-') + "\nPlease tell us how can we help you:\n";
}

std::string support_mail_url(std::string_view address, std::string_view user_id, const device_report& device) {
    // The address keeps its '@' readable; everything else in it is encoded like the fields.
    std::string to;
    // For "a b@c" the passes give "a%20b", then "@c". The <= allows one last empty piece, so an
    // '@' at the end is kept.
    for (std::size_t at = 0, next; at <= address.size(); at = next + 1) {
        next = address.find('@', at);
        if (next == std::string_view::npos) next = address.size();
        if (at > 0) to += '@';
        to += percent_encode(address.substr(at, next - at));
    }
    return "mailto:" + to + "?subject=" + percent_encode("Contact us") +
           "&body=" + percent_encode(support_mail_body(user_id, device));
}

}  // namespace grim
