/*
 * Loads an icon set in the Iconify JSON format and turns its icons into SVG documents or into a
 * smaller set. read() loads the file and passes the text to parse(), which walks it once with
 * json_walk and indexes icons and aliases by views into the text kept in the set. find() resolves
 * a name through the aliases, and both svg() and subset() go through it. Bodies stay escaped as
 * they were in the JSON until svg() needs them.
 */
#include "platform/sdl/icon_set.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace grim::sdl {

namespace {

// A reader over JSON text that walks objects key by key and skips what it does not need. It
// never reads past the end: a broken file stops it with `ok` false.
class json_walk {
public:
    // Only a view is kept: the text must outlive the walker and the strings it hands out.
    explicit json_walk(std::string_view text) : s_(text) {}

    // Once false it stays false, so callers can run a whole walk and test it at the end.
    bool ok = true;

    void space() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t')) ++at_;
    }
    // Passes over white space first, then takes the character only if it matches, so a failed try
    // can be followed by another.
    bool eat(char c) {
        space();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool peek(char c) {
        space();
        return at_ < s_.size() && s_[at_] == c;
    }
    // A string as written between its quotes, escapes kept.
    std::string_view raw_string() {
        // A failure returns an empty view, just as "" does; only `ok` tells them apart.
        if (!eat('"')) return fail();
        // An escape is stepped over as two characters, so an escaped quote does not end the
        // string. A backslash at the very end can carry the position past the text, which the test
        // after the loop catches.
        const std::size_t start = at_;
        while (at_ < s_.size() && s_[at_] != '"') at_ += s_[at_] == '\\' ? 2 : 1;
        if (at_ >= s_.size()) return fail();
        // The length uses the position before the increment, which then steps over the closing
        // quote: "ab" starts at 1, stops at 3, yields two characters and continues at 4.
        return s_.substr(start, at_++ - start);
    }
    int integer() {
        space();
        int v = 0;
        const char* begin = s_.data() + at_;
        auto [end, ec] = std::from_chars(begin, s_.data() + s_.size(), v);
        // A value that does not begin with a number, or does not fit an int, counts as 0. It still
        // has to be consumed, or the walk would lose its place.
        if (ec != std::errc()) {
            skip();   // a fraction or another kind of value: not a box size we use
            return 0;
        }
        at_ += static_cast<std::size_t>(end - begin);
        return v;
    }
    // Passes over one value of any kind. It calls itself for nested values, and the depth limit
    // keeps a deeply nested file from using up the stack.
    void skip(int depth = 0) {
        space();
        if (!ok || at_ >= s_.size() || depth > 64) {
            fail();
            return;
        }
        const char c = s_[at_];
        if (c == '"') {
            raw_string();
        } else if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++at_;
            if (eat(close)) return;
            do {
                if (c == '{') {
                    raw_string();
                    if (!eat(':')) return void(fail());
                }
                skip(depth + 1);
            } while (ok && eat(','));
            if (!eat(close)) fail();
        } else {
            // Numbers, true, false and null are not checked, only passed over up to the next
            // separator.
            while (at_ < s_.size() && s_[at_] != ',' && s_[at_] != '}' && s_[at_] != ']' && s_[at_] != ' ' &&
                   s_[at_] != '\n' && s_[at_] != '\r' && s_[at_] != '\t')
                ++at_;
        }
    }
    // Calls `each(key)` for every member of an object; `each` reads or skips the value.
    template <class Each>
    void members(Each&& each) {
        // `each` must consume exactly one value: the loop expects a comma or the closing brace
        // right after it. A key that appears twice is reported twice.
        if (!eat('{')) return void(fail());
        if (eat('}')) return;
        do {
            const std::string_view key = raw_string();
            if (!ok || !eat(':')) return void(fail());
            each(key);
        } while (ok && eat(','));
        if (!eat('}')) fail();
    }

private:
    // Moving to the end makes the reads and loops that follow stop at once, so a caller need not
    // test `ok` after each step.
    std::string_view fail() {
        ok = false;
        at_ = s_.size();
        return {};
    }
    std::string_view s_;
    std::size_t at_ = 0;
};

// The text of a JSON string body: the escapes an SVG body holds (\" \\ \/ \n \t \uXXXX).
std::string unescape(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // A backslash with nothing after it is kept as it is.
        if (c != '\\' || i + 1 >= raw.size()) {
            out += c;
            continue;
        }
        const char e = raw[++i];
        switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            // XML 1.0 does not allow these two control characters, so a space takes their place.
            case 'b': case 'f': out += ' '; break;
            case 'u': {
                unsigned v = 0;
                // The four digits must lie inside the text before they are read; the position then
                // moves past them.
                if (i + 4 < raw.size()) std::from_chars(raw.data() + i + 1, raw.data() + i + 5, v, 16);
                i += 4;
                // Bodies are ASCII but for rare symbols; anything else becomes UTF-8.
                if (v < 0x80) {
                    out += static_cast<char>(v);
                } else if (v < 0x800) {
                    out += static_cast<char>(0xC0 | (v >> 6));
                    out += static_cast<char>(0x80 | (v & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (v >> 12));
                    out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (v & 0x3F));
                }
                break;
            }
            default: out += e; break;   // \" \\ \/
        }
    }
    return out;
}

}  // namespace

std::optional<icon_set> icon_set::read(const std::string& file, std::string& error) {
    // Opened at its end, so that the position gives the size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot read '" + file + "'";
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    // The limit is 1 GiB. A failed tellg() returns -1 and ends here as well.
    if (size <= 0 || size > (std::streamoff{1} << 30)) {
        error = "'" + file + "' is empty or too large";
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(text.data(), size);
    // A read that comes up short sets the stream's fail state, so a partly filled text is not
    // parsed.
    if (!in) {
        error = "cannot read '" + file + "'";
        return std::nullopt;
    }
    auto set = parse(std::move(text), error);
    if (!set) error = "'" + file + "': " + error;
    return set;
}

std::optional<icon_set> icon_set::parse(std::string text, std::string& error) {
    icon_set set;
    // The text sits on the heap so that its address stays the same when the set is moved; the
    // views in the maps point into it.
    set.text_ = std::make_unique<std::string>(std::move(text));
    json_walk j(*set.text_);
    // The nested calls share one walker, each going on where the last stopped. Keys may come in
    // any order, since an icon's own size is combined with the set's only when it is used.
    j.members([&](std::string_view key) {
        if (key == "icons") {
            j.members([&](std::string_view name) {
                entry e;
                j.members([&](std::string_view field) {
                    if (field == "body") e.body = j.raw_string();
                    else if (field == "width") e.width = j.integer();
                    else if (field == "height") e.height = j.integer();
                    else if (field == "left") e.left = j.integer();
                    else if (field == "top") e.top = j.integer();
                    else j.skip();
                });
                // An icon without a body is left out, and when a name is repeated the last one
                // counts.
                if (j.ok && !e.body.empty()) set.icons_[name] = e;
            });
        } else if (key == "aliases") {
            j.members([&](std::string_view name) {
                std::string_view parent;
                j.members([&](std::string_view field) {
                    if (field == "parent") parent = j.raw_string();
                    else j.skip();
                });
                // Only the parent's name is kept from an alias; its other fields are skipped.
                if (j.ok && !parent.empty()) set.aliases_[name] = parent;
            });
        } else if (key == "width") {
            set.width_ = j.integer();
        } else if (key == "height") {
            set.height_ = j.integer();
        } else {
            j.skip();
        }
    });
    if (!j.ok) {
        error = "not an icon set in the Iconify JSON format (the text is broken)";
        return std::nullopt;
    }
    if (set.icons_.empty()) {
        error = "the icon set holds no icons";
        return std::nullopt;
    }
    // If either size is missing or not positive both become 16: a set that gives only a width of
    // 24 ends up 16 by 16.
    if (set.width_ <= 0 || set.height_ <= 0) set.width_ = set.height_ = 16;
    return set;
}

// An icon wins over an alias of the same name. The loop follows a chain of up to three aliases,
// and the limit also ends aliases that point at each other. The pointer refers into the set.
const icon_set::entry* icon_set::find(std::string_view name) const {
    for (int hops = 0; hops < 4; ++hops) {
        if (auto it = icons_.find(name); it != icons_.end()) return &it->second;
        auto a = aliases_.find(name);
        if (a == aliases_.end()) return nullptr;
        name = a->second;
    }
    return nullptr;
}

std::string icon_set::subset(const std::vector<std::string>& names, std::vector<std::string>& missing) const {
    std::string out = "{\"width\": " + std::to_string(width_) + ", \"height\": " + std::to_string(height_) + ", \"icons\": {";
    bool first = true;
    std::vector<std::string_view> written;
    for (const std::string& name : names) {
        // A repeated name is written once, since a second key would be a duplicate in the output.
        if (std::find(written.begin(), written.end(), name) != written.end()) continue;
        const entry* e = find(name);
        // A name is written as it stands, so it must need no escapes.
        const bool plain = name.find_first_of("\"\\") == std::string::npos &&
                           std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
        // Unknown names and names that cannot be written are reported together, and the rest are
        // still written.
        if (e == nullptr || !plain) {
            missing.push_back(name);
            continue;
        }
        written.push_back(name);
        out += first ? "\n" : ",\n";
        first = false;
        // The body goes back just as it was read, still escaped, so it is valid JSON again. An
        // alias is written as a full icon under the requested name, so the result needs no
        // aliases.
        out += "\"" + name + "\": {\"body\": \"" + std::string(e->body) + "\", \"left\": " + std::to_string(e->left) +
               ", \"top\": " + std::to_string(e->top);
        // A size the icon does not have is left out, and the reader then falls back to the set's
        // size written at the top.
        if (e->width > 0) out += ", \"width\": " + std::to_string(e->width);
        if (e->height > 0) out += ", \"height\": " + std::to_string(e->height);
        out += "}";
    }
    return out + "\n}}\n";
}

std::optional<std::string> icon_set::svg(std::string_view name) const {
    const entry* e = find(name);
    if (e == nullptr) return std::nullopt;
    // Each side falls back on its own: an icon 20 wide without a height, in a set of 16, gets the
    // view box "0 0 20 16" when left and top are 0.
    const int w = e->width > 0 ? e->width : width_, h = e->height > 0 ? e->height : height_;
    const std::string box = std::to_string(e->left) + " " + std::to_string(e->top) + " " + std::to_string(w) + " " + std::to_string(h);
    // The body is SVG markup and must lose its JSON escapes here, or its attribute quotes would
    // keep their backslashes.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" viewBox=\"" + box + "\">" + unescape(e->body) + "</svg>";
}

}  // namespace grim::sdl
