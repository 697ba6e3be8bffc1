/*
 * Turns a scene written as JSON into live objects, in two stages. parse_scene reads the text,
 * expands repeats and included files into one tree of plain objects, and marks each object with
 * its place in the files. build_scene creates those objects and their components, binds the
 * component fields through json_field_binder, and runs the creation callbacks if no problem was
 * found. Each stage gathers its problems as texts in one list, so a single run can report many.
 * The description must outlive the build, because the pending components point into its JSON.
 */
#include "platform/scene_loader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <set>
#include <typeindex>
#include <unordered_map>

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/scene_fields.h"

namespace grim {

using nlohmann::json;

// ---- arithmetic on numbers written as text ----

namespace {

// A recursive descent parser with one method per level of precedence: sum calls product, product
// calls unary, and unary calls sum again for brackets. They share the cursor pos_, so an instance
// reads its text once. An empty optional means the text is not a valid expression, and every level
// passes it up unchanged. The text is held as a view and must outlive the parser.
class expression_parser {
public:
    explicit expression_parser(std::string_view s) : s_(s) {}

    std::optional<double> parse() {
        auto v = sum();
        skip();
        // Text left over after a complete expression makes the whole of it invalid: "1 2" stops
        // behind the 1 and "1e3" stops before the e, so both are refused rather than read as 1.
        if (!v || pos_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    void skip() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // Spaces are skipped even when the character does not match. That is harmless, since each
    // reader skips spaces before it looks at the text.
    bool eat(char c) {
        skip();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    std::optional<double> sum() {
        auto v = product();
        // The loop folds from left to right, so "10 - 4 - 3" is (10 - 4) - 3 = 3. An operator with
        // no valid right side fails the whole expression instead of ending it early.
        while (v) {
            if (eat('+')) {
                auto r = product();
                if (!r) return std::nullopt;
                *v += *r;
            } else if (eat('-')) {
                auto r = product();
                if (!r) return std::nullopt;
                *v -= *r;
            } else {
                break;
            }
        }
        return v;
    }
    // Binds tighter than sum because it has taken all its factors before sum sees the next + or -:
    // "2 + 3 * 4" gives 14.
    std::optional<double> product() {
        auto v = unary();
        while (v) {
            if (eat('*')) {
                auto r = unary();
                if (!r) return std::nullopt;
                *v *= *r;
            } else if (eat('/')) {
                auto r = unary();
                // A zero divisor is refused here, so no infinity or NaN from a division reaches a
                // field. The remainder below has the same check; there fmod keeps the sign of the
                // left side, so "-7 % 3" gives -1.
                if (!r || *r == 0) return std::nullopt;
                *v /= *r;
            } else if (eat('%')) {
                auto r = unary();
                if (!r || *r == 0) return std::nullopt;
                *v = std::fmod(*v, *r);
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<double> unary() {
        // The minus applies to the next unary alone and may be repeated: "-2 * 3" is (-2) * 3, and
        // "--3" is 3. There is no unary plus.
        if (eat('-')) {
            auto v = unary();
            if (v) *v = -*v;
            return v;
        }
        if (eat('(')) {
            auto v = sum();
            if (!v || !eat(')')) return std::nullopt;
            return v;
        }
        skip();
        const std::size_t start = pos_;
        while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.')) ++pos_;
        // Nothing was consumed, so an operand is missing, as in "", "4 +" or a text that starts
        // with a letter.
        if (start == pos_) return std::nullopt;
        // std::stod throws on a lone "." and on a number too large for a double. Both become an
        // invalid expression here, so callers need no handler.
        try {
            return std::stod(std::string(s_.substr(start, pos_ - start)));
        } catch (...) {
            return std::nullopt;
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// Lets numeric fields hold either a JSON number or a text to be worked out. Repeats rely on this:
// substitution leaves a text such as "3 * 120", which is read here as 360. Flags, null, lists and
// objects are not numbers.
std::optional<double> as_number(const json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return evaluate_number(v.get_ref<const std::string&>());
    return std::nullopt;
}

// ---- limits and repeats ----

// What a scene file may hold: a broken or hostile file is refused before it can exhaust the
// stack or the memory.
constexpr int deepest_nesting = 64;            // levels of [ and { in one file
constexpr std::size_t most_objects = 50000;    // objects one scene creates, its includes and repeats counted
constexpr long longest_family = 10000;         // names or sprites one family field may list
constexpr int deepest_include = 16;            // files included from included files

std::string file_of(std::string_view name) { return std::string(name) + ".json"; }

// The deepest nesting of lists and objects in a JSON text, counted outside its strings.
int nesting_of(std::string_view text) {
    // The text is scanned before it is parsed because substitute, the expander and create_objects
    // recurse once for each level of the tree, so a bound on the depth also bounds their stack.
    // For [{"a": "[["}] the result is 2, since the brackets inside the string do not count.
    int depth = 0, deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Reads one file's JSON; the problems go to `errors`, naming the file.
std::optional<json> read_json(const std::string& file, std::string_view text, std::vector<std::string>& errors) {
    // The JSON library would skip a byte-order mark silently, so the rule has to be enforced here,
    // before parsing.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        errors.push_back(file + ": starts with a byte-order mark; a scene file is UTF-8 without one");
        return std::nullopt;
    }
    if (nesting_of(text) > deepest_nesting) {
        errors.push_back(file + ": nests lists and objects deeper than " + std::to_string(deepest_nesting) + " levels");
        return std::nullopt;
    }
    // Syntax errors are reported here with their byte position. Other exceptions of the library,
    // such as the one for a number out of range, pass on to the guard in parse_scene.
    try {
        json root = json::parse(text);
        if (!root.is_object()) {
            errors.push_back(file + ": the file is not valid JSON: expected an object at the top");
            return std::nullopt;
        }
        return root;
    } catch (const json::parse_error& e) {
        errors.push_back(file + ": the file is not valid JSON (at byte " + std::to_string(e.byte) + ")");
    }
    return std::nullopt;
}

// Words a value's kind for the "expected ..., not ..." messages. Signed, unsigned and floating
// point numbers share the default case.
std::string kind_of(const json& v) {
    switch (v.type()) {
        case json::value_t::string: return "a text";
        case json::value_t::boolean: return "a flag";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        case json::value_t::null: return "null";
        default: return "a number";
    }
}

// Replaces the token in every text at any depth below v. Object keys, numbers and flags stay as
// they are. The result remains a text even when it looks like a number, which is why numeric
// fields are read through as_number.
void substitute(json& v, const std::string& token, const std::string& value) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        // The search goes on behind the inserted value, so a value that contains its own token
        // cannot loop for ever. With token {i} and value 3, "slot_{i}_panel" matches at 5, becomes
        // "slot_3_panel", and the search resumes at 6.
        for (std::size_t at = s.find(token); at != std::string::npos; at = s.find(token, at + value.size()))
            s.replace(at, token.size(), value);
        v = s;
    } else if (v.is_array() || v.is_object()) {
        for (auto& child : v) substitute(child, token, value);
    }
}

// Expands the repeats of one file's objects, marking each object with where it stands ("$at":
// the file and the JSON path), so that every later error can name it.
struct expander {
    // A reference to the description's own error list, so problems found while expanding land
    // there directly.
    std::vector<std::string>& errors;
    // The file now being expanded, used in every error and "$at" mark. take_in_includes changes it
    // on entering an included file and puts it back afterwards.
    std::string file;
    // Counts across the scene file and all its includes, because one expander serves them all. It
    // must not be reset between files, or the limit would hold per file instead of per scene.
    std::size_t objects = 0;
    bool stopped = false;   // too many objects: nothing more is expanded

    void error(const std::string& path, const std::string& problem) { errors.push_back(file + " " + path + ": " + problem); }
    void expected(const std::string& path, const std::string& what, const json& got) {
        error(path, "expected " + what + ", not " + kind_of(got));
    }

    // Appends the expanded entries to `out` rather than returning them, so an entry that is a
    // repeat can add none, one or many objects in its place among its siblings.
    void list(const json& l, json& out, const std::string& path) {
        if (!l.is_array()) return expected(path, "a list of objects", l);
        for (std::size_t i = 0; i < l.size() && !stopped; ++i) object(l[i], out, path + "/" + std::to_string(i));
    }

    void object(const json& o, json& out, const std::string& path) {
        if (!o.is_object()) return expected(path, "an object", o);
        // A repeat is a template and not an object: it is neither counted nor marked itself. Its
        // copies come back through this method and are.
        if (o.contains("repeat")) return repeat(o, out, path);
        // The 50001st object sets the flag that list and repeat test, so all the nested loops wind
        // down and the error is reported once.
        if (++objects > most_objects) {
            stopped = true;
            return error(path, "the scene creates more than " + std::to_string(most_objects) + " objects");
        }
        // The object's own keys; its children are expanded into the copy rather than copied whole.
        json copy = json::object();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key() != "children") copy[it.key()] = it.value();
        // Told here, while the exact path is known. create_objects depends on it: there an object
        // whose name is of another kind is skipped without a second message.
        if (o.contains("name") && !o["name"].is_string()) expected(path + "/name", "a text", o["name"]);
        if (o.contains("children")) {
            json kids = json::array();
            // Children go through the same expansion, so repeats work at any level. If "children"
            // is not a list, the error is recorded and the object gets an empty list, so
            // create_objects can rely on finding an array.
            list(o["children"], kids, path + "/children");
            copy["children"] = std::move(kids);
        }
        // Written last, so it replaces any "$at" the file itself holds. A mark looks like
        // "menu.json /objects/3/children/0".
        copy["$at"] = file + " " + path;
        out.push_back(std::move(copy));
    }

    void repeat(const json& o, json& out, const std::string& path) {
        const json& r = o["repeat"];
        const std::string at = path + "/repeat";
        if (!r.is_object() || !r.contains("var") || !r["var"].is_string())
            return error(at, "a repeat needs \"var\", a text");
        const std::string token = "{" + r["var"].get<std::string>() + "}";
        // Each copy substitutes the variable, and a value written as an object also substitutes
        // each of its keys: {"n": 8, "row": 2} gives {n} and {row} for one copy.
        using substitution = std::vector<std::pair<std::string, std::string>>;
        // A text is used without its quotes, and anything else as its JSON form: "red" gives red,
        // 8 gives 8, true gives true.
        auto text_of = [](const json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); };
        std::vector<substitution> values;
        if (r.contains("values")) {
            if (!r["values"].is_array()) return expected(at + "/values", "a list", r["values"]);
            // One substitution per entry, in the order listed. For an entry written as an object
            // only its own keys become tokens; the name in "var" is then not replaced.
            for (const auto& v : r["values"]) {
                substitution sub;
                if (v.is_object()) {
                    for (const auto& [key, value] : v.items()) sub.emplace_back("{" + key + "}", text_of(value));
                } else {
                    sub.emplace_back(token, text_of(v));
                }
                values.push_back(std::move(sub));
            }
        } else if (r.contains("from") && r.contains("to") && r["from"].is_number_integer() &&
                   r["to"].is_number_integer()) {
            const long long from = r["from"].get<long long>(), to = r["to"].get<long long>();
            // Checked before the loop fills `values`, so a huge range costs no memory. From 1 to
            // 50000 differs by 49999 and passes; from 0 to 50000 would be 50001 copies and is
            // refused.
            if (to >= from && to - from >= static_cast<long long>(most_objects))
                return error(at, "repeats " + std::to_string(to - from + 1) + " times; a scene holds at most " +
                                     std::to_string(most_objects) + " objects");
            // Both ends are included, so 1 to 3 gives three copies and 4 to 4 gives one. When "to"
            // is below "from" there are none, and that is not an error.
            for (long long i = from; i <= to; ++i) values.push_back({{token, std::to_string(i)}});
        } else {
            return error(at, "a repeat needs \"from\" and \"to\" (whole numbers) or \"values\"");
        }
        // Points at the templates inside `o` instead of copying them; each is copied once per
        // substitution below. "object" comes first when both "object" and "objects" are given.
        std::vector<std::pair<const json*, std::string>> body;
        if (o.contains("object")) body.push_back({&o["object"], path + "/object"});
        if (o.contains("objects")) {
            if (!o["objects"].is_array()) return expected(path + "/objects", "a list of objects", o["objects"]);
            for (std::size_t i = 0; i < o["objects"].size(); ++i)
                body.push_back({&o["objects"][i], path + "/objects/" + std::to_string(i)});
        }
        // The whole body is repeated for each value, so templates A and B over 1 and 2 give A1,
        // B1, A2, B2. This order carries through to creation and waking.
        for (const auto& sub : values) {
            std::string said;
            for (const auto& [key, value] : sub) said += (said.empty() ? "" : ", ") + key + " = " + value;
            for (const auto& [entry, entry_path] : body) {
                if (stopped) return;
                // The copy is filled in before it is expanded, so a repeat nested in it already
                // sees the outer values in its texts. If both use the same variable, the outer one
                // has replaced it before the inner repeat runs. The nested "from" and "to" must
                // still be JSON whole numbers, so an outer token cannot stand there.
                json copy = *entry;
                for (const auto& [key, value] : sub) substitute(copy, key, value);
                // The values join the path, giving "/objects/2/object ({i} = 4)", so that an error
                // in one copy can be told from the same error in another.
                object(copy, out, entry_path + " (" + said + ")");
            }
        }
    }
};

// ---- building ----

// The scene's objects by name, made once when every object exists, so that binding a field to a
// name does not walk the whole scene: an entry of nullptr stands for a name more than one object bears.
using object_index = std::unordered_map<std::string_view, game_object*>;

// Destroyed objects are left out, so they can neither be bound nor make a living object's name
// ambiguous. The keys are views, so the index holds good only while the names stay unchanged.
object_index index_objects(const scene& s) {
    object_index index;
    for (const auto& o : s.objects()) {
        if (o->destroyed()) continue;
        auto [it, fresh] = index.try_emplace(o->name(), o.get());
        // A second bearer of the name clears the entry, and a third finds it there and clears it
        // again. The name stays in the index, which lets resolve tell "not unique" from "not in
        // the scene".
        if (!fresh) it->second = nullptr;
    }
    return index;
}

// A component that exists but whose fields are not bound yet. Nothing here is owned: `fields`
// points into the scene description's JSON, and `obj` is the object the component was added to.
struct pending_component {
    component* comp;
    const json* fields;
    game_object* obj;
    std::string at;   // the file and JSON path of the component
};

// Serves one component during its bind_fields: the component asks for each field by name and the
// binder converts the JSON value into the given variable. An absent field leaves that variable
// untouched, so the component's default stands, and is an error only when required. A value of the
// wrong kind is recorded as an error and binding goes on, so one run can show several mistakes.
class json_field_binder final : public field_binder {
public:
    json_field_binder(const scene_description& desc, const object_index& names, const component_registry& reg,
                      asset_catalog& assets, const pending_component& pc, std::vector<std::string>& errors)
        : desc_(desc), names_(names), reg_(reg), assets_(assets), pc_(pc), errors_(errors) {}

    // Does not mark the field as used. A field that is asked about here but never read is still
    // reported by check_unused.
    bool has(std::string_view field) const override { return pc_.fields->contains(field); }

    void object(std::string_view field, game_object*& out, field_need need) override {
        const json* v = get(field, need);
        if (v == nullptr) return;
        // An explicit null sets the reference to none, unlike an absent field, which keeps the
        // value it had.
        if (v->is_null()) {
            out = nullptr;
            return;
        }
        if (!v->is_string()) return wrong(field, "an object name", *v);
        out = resolve(field, v->get<std::string>());
    }

    // A list of object names, or a family { "pattern": "slot_{i}_panel", "from": 1, "to": 8 }.
    void objects(std::string_view field, std::vector<game_object*>& out, field_need need) override {
        const json* v = get(field, need);
        if (v == nullptr) return;
        out.clear();
        if (v->is_object()) {
            const json& o = *v;
            if (!o.contains("pattern") || !o["pattern"].is_string() || !o.contains("from") ||
                !o["from"].is_number_integer() || !o.contains("to") || !o["to"].is_number_integer() ||
                (o.contains("var") && !o["var"].is_string()))
                return fail(field, "must be a list of object names or {\"pattern\", \"from\", \"to\"}");
            const long long from = o["from"].get<long long>(), to = o["to"].get<long long>();
            // From 1 to 10000 is the largest family counting from 1. A "to" below "from" passes
            // and leaves the list empty.
            if (to - from >= longest_family)
                return fail(field, "names " + std::to_string(to - from + 1) + " objects; a family has at most " +
                                       std::to_string(longest_family));
            const std::string pattern = o["pattern"].get<std::string>();
            const std::string token = "{" + (o.contains("var") ? o["var"].get<std::string>() : std::string("i")) + "}";
            for (long long i = from; i <= to; ++i) {
                json name = pattern;
                substitute(name, token, std::to_string(i));
                // A name that does not resolve still adds a null entry, so the later ones keep
                // their places. The error recorded by resolve makes build_scene stop before
                // anything wakes.
                out.push_back(resolve(field, name.get<std::string>()));
            }
            return;
        }
        if (!v->is_array()) return wrong(field, "a list of object names", *v);
        for (const auto& e : *v) {
            if (!e.is_string()) return wrong(field, "a list of object names", *v);
            out.push_back(resolve(field, e.get<std::string>()));
        }
    }

    void number(std::string_view field, float& out, field_need need) override {
        if (auto d = get_number(field, need)) out = static_cast<float>(*d);
    }
    void number(std::string_view field, int& out, field_need need) override {
        if (auto d = get_number(field, need)) {
            // Tested before the cast, because converting a double outside the range of int is
            // undefined. The limit is the same on both sides, so -2147483648 is refused as well.
            if (*d != std::floor(*d) || std::fabs(*d) > 2147483647.0) return fail(field, "must be a whole number");
            out = static_cast<int>(*d);
        }
    }
    void text(std::string_view field, std::string& out, field_need need) override {
        const json* v = get(field, need);
        if (v == nullptr) return;
        if (!v->is_string()) return wrong(field, "a text", *v);
        out = v->get<std::string>();
    }
    void flag(std::string_view field, bool& out, field_need need) override {
        const json* v = get(field, need);
        if (v == nullptr) return;
        if (!v->is_boolean()) return wrong(field, "true or false", *v);
        out = v->get<bool>();
    }
    void colour(std::string_view field, color& out, field_need need) override {
        const json* v = get(field, need);
        if (v == nullptr) return;
        if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
            // Alpha stays 1 when three components are given. Each may be a text: "51 / 255" gives
            // 0.2.
            float c[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i < v->size(); ++i) {
                auto d = as_number((*v)[i]);
                if (!d) return wrong(field, "a colour [r, g, b, a]", *v);
                c[i] = static_cast<float>(*d);
            }
            out = {c[0], c[1], c[2], c[3]};
            return;
        }
        wrong(field, "a colour [r, g, b, a]", *v);
    }
    void sprite_ref(std::string_view field, sprite& out, field_need need) override {
        const json* v = get(field, need);
        if (v == nullptr) return;
        if (v->is_null()) {
            // Null gives a default sprite here, whereas a null inside a sprite list becomes the
            // sprite named by blank_sprite_name.
            out = sprite{};
            return;
        }
        if (!v->is_string()) return wrong(field, "a sprite name", *v);
        out = assets_.sprite_named(v->get<std::string>());
    }
    // A list of sprite names, or { "list": "name", "count": N } for name_0 ... name_{N-1}.
    void sprites(std::string_view field, std::vector<sprite>& out, field_need need) override {
        const json* v = get(field, need);
        if (v == nullptr) return;
        out.clear();
        if (v->is_array()) {
            for (const auto& e : *v) {
                if (e.is_null()) {
                    out.push_back(assets_.sprite_named(blank_sprite_name));
                } else if (e.is_string()) {
                    out.push_back(assets_.sprite_named(e.get<std::string>()));
                } else {
                    return wrong(field, "a list of sprite names", *v);
                }
            }
            return;
        }
        if (v->is_object() && v->contains("list") && (*v)["list"].is_string() && v->contains("count") &&
            (*v)["count"].is_number_integer() && (!v->contains("from") || (*v)["from"].is_number_integer())) {
            const std::string base = (*v)["list"].get<std::string>();
            const long long from = v->contains("from") ? (*v)["from"].get<long long>() : 0;
            const long long count = (*v)["count"].get<long long>();
            // Bounding the start as well as the count keeps the sum from + i small. With list
            // "card", from 2 and count 3, the names are card_2, card_3 and card_4; without "from"
            // they begin at card_0.
            if (count < 0 || count > longest_family || std::llabs(from) > longest_family)
                return fail(field, "must count 0 to " + std::to_string(longest_family) + " sprites from a small number");
            for (long long i = 0; i < count; ++i)
                out.push_back(assets_.sprite_named(base + "_" + std::to_string(from + i)));
            return;
        }
        wrong(field, "a list of sprite names or {\"list\", \"count\"}", *v);
    }
    void clip(std::string_view field, audio_clip& out, field_need need) override {
        const json* v = get(field, need);
        if (v == nullptr) return;
        if (!v->is_string()) return wrong(field, "a sound name", *v);
        out = assets_.clip_named(v->get<std::string>());
    }
    // { "target": object, "method": name, "arg": int or text }, or a list of them.
    void methods(std::string_view field, std::vector<method_binding>& out, field_need need) override {
        const json* v = get(field, need);
        if (v == nullptr) return;
        out.clear();
        // A single binding may stand without a list around it. In a list, an entry that fails adds
        // nothing and the rest are still read.
        if (v->is_object()) return add_method(field, *v, out);
        if (!v->is_array()) return wrong(field, "a method binding", *v);
        for (const auto& e : *v) add_method(field, e, out);
    }

    void fail(std::string_view field, std::string_view problem) override {
        errors_.push_back(where() + ": field '" + std::string(field) + "' " + std::string(problem));
    }

    // Must be called after bind_fields, once used_ holds each field the component asked for. What
    // is left over is most often a misspelt name. "type" and "enabled" are excepted because
    // create_objects has already handled them.
    void check_unused() {
        for (auto it = pc_.fields->begin(); it != pc_.fields->end(); ++it) {
            if (it.key() == "type" || it.key() == "enabled") continue;
            if (!used_.contains(it.key())) fail(it.key(), "is not a field of this component");
        }
    }

protected:
    // The type's registered name is used when the registry knows it; otherwise the message reads
    // "which has no such component".
    void missing_component(std::string_view field, const game_object& o, const std::type_info& type) override {
        const component_type* t = reg_.find(std::type_index(type));
        fail(field, "names object '" + o.name() + "', which has no " + (t != nullptr ? t->name : "such") +
                        " component");
    }

private:
    std::string where() const {
        const component_type* t = pc_.comp->type();
        return pc_.at + " (object '" + pc_.obj->name() + "', " + (t != nullptr ? t->name : "?") + ")";
    }

    const json* get(std::string_view field, field_need need) {
        // Noted even when the field is absent. All the typed readers come through here, and
        // check_unused depends on that.
        used_.insert(std::string(field));
        auto it = pc_.fields->find(field);
        if (it == pc_.fields->end()) {
            if (need == field_need::required) fail(field, "is missing");
            return nullptr;
        }
        return &*it;
    }

    std::optional<double> get_number(std::string_view field, field_need need) {
        const json* v = get(field, need);
        if (v == nullptr) return std::nullopt;
        auto d = as_number(*v);
        if (!d) wrong(field, "a number", *v);
        return d;
    }

    void wrong(std::string_view field, std::string_view expected, const json& got) {
        fail(field, "must be " + std::string(expected) + ", not " + kind_of(got));
    }

    // Turns a name, or a path from a named object down through its children, into an object. The
    // first part must be unique in the scene; the parts after it are looked up as children. This
    // is how an object whose own name is repeated can be reached. Failure is recorded and gives
    // null.
    game_object* resolve(std::string_view field, const std::string& path) {
        std::size_t slash = path.find('/');
        // Without a slash the position is npos, and substr then returns the whole text.
        const std::string first = path.substr(0, slash);
        const auto found = names_.find(first);
        if (found == names_.end()) {
            fail(field, "names object '" + first + "', which is not in the scene");
            return nullptr;
        }
        if (found->second == nullptr) {
            fail(field, "names object '" + first + "', which is not unique in the scene");
            return nullptr;
        }
        game_object* o = found->second;
        // For "menu/panel/title" the slash is at 4 and the next at 10, so the part is the 5
        // characters from 5, "panel". The second round finds no further slash and takes the rest,
        // "title".
        while (slash != std::string::npos) {
            const std::size_t next = path.find('/', slash + 1);
            const std::string part = path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
            o = o->find_child(part);
            if (o == nullptr) {
                fail(field, "names '" + path + "', which is not in the scene");
                return nullptr;
            }
            slash = next;
        }
        return o;
    }

    void add_method(std::string_view field, const json& e, std::vector<method_binding>& out) {
        if (!e.is_object() || !e.contains("target") || !e["target"].is_string() || !e.contains("method") ||
            !e["method"].is_string())
            return fail(field, "needs \"target\" and \"method\"");
        game_object* target = resolve(field, e["target"].get<std::string>());
        if (target == nullptr) return;
        const std::string method = e["method"].get<std::string>();
        method_binding b;
        // The first component that has the method wins, in the order the object holds them.
        // Components without a registered type have no method table to search and are passed over.
        for (const auto& c : target->components()) {
            if (c->type() == nullptr) continue;
            if (const method_entry* m = c->type()->find_method(method)) {
                b.target = c.get();
                b.method = m;
                break;
            }
        }
        if (b.method == nullptr)
            return fail(field, "calls '" + method + "', which no component of '" + target->name() + "' has");
        const bool has_arg = e.contains("arg");
        // The argument must fit the method's kind, so a mismatch is found while loading and not
        // when the method is called. A failed check returns before the binding is added.
        switch (b.method->kind) {
            case arg_kind::none:
                if (has_arg) return fail(field, "passes an argument to '" + method + "', which takes none");
                break;
            case arg_kind::integer: {
                // A family may write the argument as text worked out from its index: "{i} - 1".
                const std::optional<double> n = has_arg ? as_number(e["arg"]) : std::nullopt;
                if (!n || *n != std::floor(*n) || std::fabs(*n) > 2147483647.0)
                    return fail(field, "must pass a whole number to '" + method + "'");
                b.arg = static_cast<int>(*n);
                break;
            }
            case arg_kind::text:
                if (!has_arg || !e["arg"].is_string()) return fail(field, "must pass a text to '" + method + "'");
                b.arg = e["arg"].get<std::string>();
                break;
        }
        out.push_back(std::move(b));
    }

    const scene_description& desc_;
    const object_index& names_;
    const component_registry& reg_;
    asset_catalog& assets_;
    const pending_component& pc_;
    std::vector<std::string>& errors_;
    // The names this component has asked for, compared with its JSON keys by check_unused.
    std::set<std::string, std::less<>> used_;
};

// Fills `out` with between min_n and max_n numbers. An absent key counts as success and leaves the
// caller's defaults, and so do the entries a shorter list omits: "pos" of [5, 7] keeps z at 0.
// `out` must have room for max_n values.
bool read_vec(const json& o, const char* key, float* out, std::size_t min_n, std::size_t max_n) {
    if (!o.contains(key)) return true;
    const json& v = o[key];
    if (!v.is_array() || v.size() < min_n || v.size() > max_n) return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        auto d = as_number(v[i]);
        if (!d) return false;
        out[i] = static_cast<float>(*d);
    }
    return true;
}

// Creates the objects and components of one list and then of the children, without binding fields,
// since a field may name an object that comes later. `pending` receives the components depth
// first, a parent's before its children's, and build_scene wakes them in that order. After an
// error it carries on where it can, to gather further ones.
void create_objects(const scene_description& desc, const json& list, scene& s, game_object* parent,
                    const component_registry& reg, std::vector<pending_component>& pending,
                    std::vector<std::string>& errors) {
    for (const auto& o : list) {
        const std::string at = o.contains("$at") ? o["$at"].get<std::string>() : file_of(desc.name);
        if (!o.contains("name") || !o["name"].is_string()) {
            if (!o.contains("name")) errors.push_back(at + ": an object has no \"name\"");
            continue;   // a name of another kind was told as the file was read
        }
        const std::string name = o["name"].get<std::string>();
        const std::string where = at + " (object '" + name + "')";
        // A file's top object may go under an object that an earlier file made ("parent"): one
        // screen's file lays out a place that another's objects fill.
        game_object* under = parent;
        if (o.contains("parent")) {
            game_object* named = o["parent"].is_string() ? s.find(o["parent"].get<std::string>()) : nullptr;
            if (parent != nullptr)
                errors.push_back(where + ": \"parent\" is for an object at the top of its file");
            else if (!o["parent"].is_string())
                errors.push_back(where + ": \"parent\" must be an object's name");
            else if (named == nullptr)
                errors.push_back(where + ": \"parent\" names '" + o["parent"].get<std::string>() +
                                 "', which no earlier object of the scene is");
            // A wrong "parent" does not stop the object from being made, so its properties and
            // children are still checked. An object inside another's "children" stays there
            // whatever it names.
            under = named != nullptr && parent == nullptr ? named : parent;
        }
        game_object& obj = s.create_object(name, under);
        for (auto it = o.begin(); it != o.end(); ++it) {
            // "$at" is listed because the expander added it. Any other key is taken for a mistake
            // and reported, not ignored.
            static const char* known[] = {"name", "active", "pos", "scale", "size", "components", "children", "parent", "$at"};
            bool ok = false;
            for (const char* k : known) ok = ok || it.key() == k;
            if (!ok) errors.push_back(where + ": '" + it.key() + "' is not a property of an object");
        }
        if (o.contains("active")) {
            if (o["active"].is_boolean())
                obj.set_active(o["active"].get<bool>());
            else
                errors.push_back(where + ": \"active\" must be true or false");
        }
        float p[3] = {0, 0, 0}, sc[3] = {1, 1, 1}, sz[2] = {100, 100};
        if (!read_vec(o, "pos", p, 2, 3)) errors.push_back(where + ": \"pos\" must be [x, y] or [x, y, z]");
        if (!read_vec(o, "scale", sc, 2, 3)) errors.push_back(where + ": \"scale\" must be [x, y] or [x, y, z]");
        if (!read_vec(o, "size", sz, 2, 2)) errors.push_back(where + ": \"size\" must be [w, h]");
        obj.local_position = {p[0], p[1], p[2]};
        obj.local_scale = {sc[0], sc[1], sc[2]};
        obj.rect_size = {sz[0], sz[1]};
        if (o.contains("components")) {
            if (!o["components"].is_array()) {
                errors.push_back(where + ": \"components\" must be a list");
            } else {
                for (std::size_t ci = 0; ci < o["components"].size(); ++ci) {
                    const json& c = o["components"][ci];
                    const std::string component_at = at + "/components/" + std::to_string(ci);
                    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                        errors.push_back(component_at + " (object '" + name + "'): a component needs a \"type\", a text");
                        continue;
                    }
                    const std::string type_name = c["type"].get<std::string>();
                    const component_type* t = reg.find(type_name);
                    if (t == nullptr) {
                        errors.push_back(where + ": '" + type_name + "' is not a known component type");
                        continue;
                    }
                    auto made = t->make();
                    // Kept before ownership passes to the object on the next line, since `made` is
                    // empty after the move.
                    component* raw = made.get();
                    obj.add_existing(std::move(made), t);
                    if (c.contains("enabled")) {
                        if (c["enabled"].is_boolean())
                            raw->set_enabled(c["enabled"].get<bool>());
                        else
                            errors.push_back(where + ", " + type_name + ": \"enabled\" must be true or false");
                    }
                    // `c` lies inside the description, which is const here, so its address stays
                    // good until the fields are bound.
                    pending.push_back({raw, &c, &obj, component_at});
                }
            }
        }
        if (o.contains("children")) create_objects(desc, o["children"], s, &obj, reg, pending, errors);
    }
}

}  // namespace

// Defined outside the unnamed namespace so that other files can use it too; as_number above
// already calls it.
std::optional<double> evaluate_number(std::string_view expr) { return expression_parser(expr).parse(); }

namespace {

// The keys a scene file, and a file it includes, may have at the top.
bool top_key_known(const std::string& key, bool included) {
    // Settings for the scene as a whole may stand in the scene file alone, so an included file
    // cannot change the start order or the resetting of game state.
    if (key == "objects" || key == "include") return true;
    return !included && (key == "start_order" || key == "resets_game_state");
}

// Takes in the objects of the files a file includes, and of the files they include in turn.
void take_in_includes(const json& root, expander& x, json& out, std::vector<std::string>& chain,
                      const std::function<std::optional<std::string>(std::string_view)>& source) {
    if (!root.contains("include")) return;
    // A copy, because x.file is overwritten for each included file and has to be restored for the
    // next entry's errors.
    const std::string including = x.file;
    const json& list = root["include"];
    if (!list.is_array()) return x.expected("/include", "a list of file names", list);
    for (std::size_t i = 0; i < list.size() && !x.stopped; ++i) {
        const std::string at = "/include/" + std::to_string(i);
        if (!list[i].is_string()) {
            x.expected(at, "a file name", list[i]);
            continue;
        }
        const std::string part = list[i].get<std::string>();
        // The chain holds the files from the scene down to the current one, not every file seen.
        // So a cycle is caught, while two files may both include a third, whose objects are then
        // created for each. If a includes b and b includes a, the chain is {a, b} and the message
        // says 2 files.
        if (std::find(chain.begin(), chain.end(), part) != chain.end()) {
            x.error(at, "'" + part + "' includes itself, through " + std::to_string(chain.size()) + " files");
            continue;
        }
        // The chain also counts the scene file, so its size is 17 when 16 includes are nested, and
        // the next one is refused.
        if (static_cast<int>(chain.size()) > deepest_include) {
            x.error(at, "includes are nested deeper than " + std::to_string(deepest_include) + " files");
            continue;
        }
        // A scene parsed without a source function reports each include as not found.
        auto text = source ? source(part) : std::nullopt;
        if (!text) {
            x.error(at, "the included file '" + file_of(part) + "' is not found");
            continue;
        }
        auto part_root = read_json(file_of(part), *text, x.errors);
        if (!part_root) continue;
        x.file = file_of(part);
        for (auto it = part_root->begin(); it != part_root->end(); ++it)
            if (!top_key_known(it.key(), true)) x.error("/" + it.key(), "is not a key of an included file");
        if (!part_root->contains("objects"))
            x.error("", "an included file needs \"objects\"");
        else
            x.list((*part_root)["objects"], out, "/objects");
        // A file's own objects have been added before its includes are taken in. An included file
        // may therefore name an object of the file that includes it as "parent". The pop after the
        // call takes the file off again for the next sibling.
        chain.push_back(part);
        take_in_includes(*part_root, x, out, chain, source);
        chain.pop_back();
        x.file = including;
    }
}

}  // namespace

// Does not throw for bad content: problems go to the description's errors, and its objects may
// then be incomplete. build_scene does not look at those errors, so the caller has to check them
// before building.
scene_description parse_scene(std::string_view name, std::string_view text,
                              const std::function<std::optional<std::string>(std::string_view)>& source) {
    scene_description d;
    d.name = std::string(name);
    d.objects = json::array();
    const std::string file = file_of(name);
    try {
        auto root = read_json(file, text, d.errors);
        if (!root) return d;
        // One expander for the scene file and everything it includes, so they share the object
        // count, the stop flag and the error list.
        expander x{d.errors, file};
        for (auto it = root->begin(); it != root->end(); ++it)
            if (!top_key_known(it.key(), false)) x.error("/" + it.key(), "is not a key of a scene file");
        if (root->contains("resets_game_state")) {
            const json& r = (*root)["resets_game_state"];
            if (r.is_boolean())
                d.resets_game_state = r.get<bool>();
            else
                x.expected("/resets_game_state", "true or false", r);
        }
        if (root->contains("start_order")) {
            const json& order = (*root)["start_order"];
            if (!order.is_array()) {
                x.expected("/start_order", "a list of component types", order);
            } else {
                for (std::size_t i = 0; i < order.size(); ++i) {
                    if (order[i].is_string())
                        d.start_order.push_back(order[i].get<std::string>());
                    else
                        x.expected("/start_order/" + std::to_string(i), "a component type", order[i]);
                }
            }
        }
        // The scene file needs its own "objects", even an empty list, and without it the includes
        // are not read at all. An included file without it is an error too, but its includes are
        // still followed.
        if (!root->contains("objects")) {
            x.error("", "no \"objects\"");
            return d;
        }
        x.list((*root)["objects"], d.objects, "/objects");
        // Starts with the scene's own name, so that an included file which includes the scene
        // again is caught as a cycle.
        std::vector<std::string> chain{d.name};
        take_in_includes(*root, x, d.objects, chain, source);
    } catch (const std::exception& e) {
        // A last guard: whatever the file holds, it is an error that names it, not a crash.
        d.errors.push_back(file + ": cannot be read (" + e.what() + ")");
    }
    return d;
}

// Returns an empty list on success. Otherwise the objects created so far remain in `target`, but
// none of their components has been registered or woken.
std::vector<std::string> build_scene(const scene_description& desc, scene& target, const component_registry& registry,
                                     asset_catalog& assets, const std::function<void()>& before_wake) {
    std::vector<std::string> errors;
    std::vector<pending_component> pending;
    for (std::size_t i = 0; i < desc.start_order.size(); ++i)
        if (registry.find(desc.start_order[i]) == nullptr)
            errors.push_back(file_of(desc.name) + " /start_order/" + std::to_string(i) + ": '" + desc.start_order[i] +
                             "' is not a known component type");
    try {
        create_objects(desc, desc.objects, target, nullptr, registry, pending, errors);
        // Binding is put off until creation succeeded as a whole. With objects missing, every
        // reference to them would add a misleading error.
        if (!errors.empty()) return errors;
        // Made after all objects exist, so fields can refer forwards. It also covers objects that
        // were in `target` before this call.
        const object_index names = index_objects(target);
        for (const auto& pc : pending) {
            json_field_binder binder(desc, names, registry, assets, pc, errors);
            pc.comp->bind_fields(binder);
            binder.check_unused();
        }
    } catch (const std::exception& e) {
        errors.push_back(file_of(desc.name) + ": cannot be built (" + e.what() + ")");
    }
    if (!errors.empty()) return errors;
    // Runs when nothing further can fail validation, so the caller's step is not taken for a scene
    // that is refused.
    if (before_wake) before_wake();
    target.set_start_order(desc.start_order);
    // Every object exists and every field is set before any creation callback runs.
    for (const auto& pc : pending) target.register_component(*pc.comp);
    for (const auto& pc : pending) {
        // Asked at each component's turn, so an earlier callback that switches an object on or off
        // affects those still to come. Likewise enabled() is read after the component has woken.
        if (!pc.obj->active_in_hierarchy()) continue;
        target.awake_component(*pc.comp);
        if (pc.comp->enabled()) pc.comp->on_enable();
    }
    return errors;
}

}  // namespace grim
