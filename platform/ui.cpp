/*
 * Reads the UI components' fields from scene data, splits colour-tagged text into runs and passes
 * button and back-key events to bound methods. Words such as an alignment or a fill method are
 * matched by hand in bind_fields: an empty word leaves the member as it was and an unknown one is
 * reported through fail. parse_rich_text walks a text once with a stack of colours, and plain_text
 * goes through it too, so both agree on what counts as a tag. Button events check the button's
 * state, then run the lists that binding filled.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cctype>

namespace grim {

namespace {

// Returns -1 for a character that is no hex digit, which parse_hex_color tests before it uses the
// value.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<color> parse_hex_color(std::string_view s) {
    // With the size fixed at 7 or 9, s[0] exists and each pair read in the loop lies inside the
    // string.
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s[0] != '#') return std::nullopt;
    // Alpha starts at 1, so the six-digit form comes out opaque.
    float ch[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = hex_digit(s[i + 1]);
        const int lo = hex_digit(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // i / 2 is the channel: in #FF8000 the pair at i = 2 is 80, so green is (8 * 16 + 0) /
        // 255, about 0.5.
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return color{ch[0], ch[1], ch[2], ch[3]};
}

void bind_align(field_binder& b, text_align& align) {
    std::string a;
    b.text("align", a, field_need::optional);
    if (a.empty()) return;
    if (a == "left") align = text_align::left;
    else if (a == "center") align = text_align::center;
    else if (a == "right") align = text_align::right;
    else b.fail("align", "must be left, center or right");
}

}  // namespace

// The top of the stack is the colour in force, so tags may nest: "a<color=#FF0000>b</color>c"
// gives a in base, b in red and c in base again. A colour left open runs to the end, and an empty
// text gives no runs.
std::vector<rich_text_run> parse_rich_text(std::string_view text, color base) {
    std::vector<rich_text_run> runs;
    std::vector<color> stack{base};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) runs.push_back({std::move(current), stack.back()});
        // A moved-from string has an unspecified value, so it is cleared before it collects the
        // next run.
        current.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                if (tag.starts_with("color=")) {
                    // The colour may stand in quotes: <color='#5DEC67'> or <color="#5DEC67">.
                    std::string_view value = tag.substr(6);
                    // The size test keeps a lone quote from counting as both the opening and the
                    // closing one.
                    if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
                        value = value.substr(1, value.size() - 2);
                    if (auto c = parse_hex_color(value)) {
                        // Flush before the stack changes, as the collected text belongs to the
                        // colour that was in force until this tag.
                        flush();
                        stack.push_back(*c);
                        i = close + 1;
                        continue;
                    }
                } else if (tag == "/color" && stack.size() > 1) {
                    flush();
                    stack.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only this one character is taken as text, so a real tag inside a broken one is still
        // found: "<b<color=#FF0000>" shows "<b" and then turns red.
        current += text[i++];
    }
    flush();
    return runs;
}

std::string plain_text(std::string_view text) {
    std::string out;
    for (const auto& r : parse_rich_text(text, color{})) out += r.text;
    return out;
}

void ui_text::bind_fields(field_binder& b) {
    b.text(GRIM_FIELD(text), field_need::optional);
    b.colour("color", col, field_need::optional);
    b.number(GRIM_FIELD(font_size), field_need::optional);
    b.flag(GRIM_FIELD(best_fit), field_need::optional);
    b.flag(GRIM_FIELD(rich_text), field_need::optional);
    b.number(GRIM_FIELD(min_size), field_need::optional);
    b.number(GRIM_FIELD(max_size), field_need::optional);
    b.colour(GRIM_FIELD(outline), field_need::optional);
    bind_align(b, align);
}

void ui_image::bind_fields(field_binder& b) {
    b.sprite_ref("sprite", img, field_need::optional);
    b.colour("color", col, field_need::optional);
    b.number(GRIM_FIELD(fill_amount), field_need::optional);
    std::string f;
    b.text("fill", f, field_need::optional);
    // "none" and "bottom" pass the checks without an assignment, as they are the values the
    // members start with.
    if (f == "horizontal") fill = fill_method::horizontal;
    else if (f == "vertical") fill = fill_method::vertical;
    else if (f == "radial") fill = fill_method::radial;
    else if (!f.empty() && f != "none") b.fail("fill", "must be none, horizontal, vertical or radial");
    std::string origin;
    b.text("fill_origin", origin, field_need::optional);
    if (origin == "left") fill_origin = fill_start::left;
    else if (origin == "top") fill_origin = fill_start::top;
    else if (origin == "right") fill_origin = fill_start::right;
    else if (!origin.empty() && origin != "bottom") b.fail("fill_origin", "must be bottom, left, top or right");
    b.flag(GRIM_FIELD(fill_clockwise), field_need::optional);
    b.flag(GRIM_FIELD(takes_taps), field_need::optional);
}

void ui_button::bind_fields(field_binder& b) {
    b.flag(GRIM_FIELD(interactable), field_need::optional);
    b.methods(GRIM_FIELD(on_click));
    b.methods(GRIM_FIELD(on_pointer_down));
    b.methods(GRIM_FIELD(on_pointer_up));
}

// The state is tested once, before the first call: a bound method that switches the button off
// does not stop the rest of this click. Bound methods run before listeners, and neither list may
// change size while it is being walked.
void ui_button::click() {
    if (!interactable || !is_active_and_enabled()) return;
    for (const auto& m : on_click) m.invoke();
    for (const auto& l : listeners) l();
}

void ui_button::pointer_down() {
    if (!interactable || !is_active_and_enabled()) return;
    for (const auto& m : on_pointer_down) m.invoke();
}

// Unlike pointer_down, this ignores interactable, so a button disabled during a press still gets
// its release.
void ui_button::pointer_up() {
    if (!is_active_and_enabled()) return;
    for (const auto& m : on_pointer_up) m.invoke();
}

// Looks at on_click alone; listeners are plain functions with no name to compare. A binding
// without a method is passed over before its name is read.
bool ui_button::calls(std::string_view method, const method_arg& arg) const {
    return std::any_of(on_click.begin(), on_click.end(), [&](const method_binding& m) {
        return m.method != nullptr && m.method->name == method && m.arg == arg;
    });
}

void ui_back_close::bind_fields(field_binder& b) { b.methods(GRIM_FIELD(on_back)); }

void ui_back_close::back() {
    for (const auto& m : on_back) m.invoke();
}

void ui_canvas::bind_fields(field_binder& b) {
    // The locals start from the current size, so a scene may give only one of the two numbers.
    float w = reference_size.x, h = reference_size.y;
    b.number("reference_width", w, field_need::optional);
    b.number("reference_height", h, field_need::optional);
    reference_size = {w, h};
    b.number(GRIM_FIELD(sort_order), field_need::optional);
}

}  // namespace grim
