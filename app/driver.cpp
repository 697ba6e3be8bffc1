/*
 * Plays a script on a headless host, one command a line, and turns the outcome into an exit code.
 * run_driver reads the lines, starts the first scene when a line needs it and passes each line to
 * driver::run_line, which gives nothing to go on or a code to stop. A command that fails throws
 * script_error, and run_driver prints it with the line's number. The press command and the buttons
 * list both rest on pressable and tap_on, so they agree on what a finger can reach. The game's
 * state lives in the host; the driver keeps none between lines.
 */
#include "app/driver.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <thread>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/preference_store.h"
#include "platform/tap_target.h"
#include "platform/ui.h"

namespace grim {

namespace {

// Ends the script from any depth of a command. The code becomes the exit code: 1 for an
// expectation that fails, 2 for a line that cannot run. It does not derive from std::exception, so
// a handler for that type would miss it.
struct script_error {
    int code;
    std::string message;
};

// The carriage return is in the set because getline removes only the line feed, so a script with
// CRLF line ends reads the same. Text of nothing but blanks gives an empty string.
std::string trim(std::string s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Splits "command rest of line".
std::pair<std::string, std::string> split_first(const std::string& line) {
    // The line must come in trimmed: a leading blank would make the first part empty. Blanks
    // inside the rest stay, so "press  Buy  a  b" gives "press" and "Buy  a  b".
    const auto sp = line.find_first_of(" \t");
    if (sp == std::string::npos) return {line, {}};
    return {line.substr(0, sp), trim(line.substr(sp + 1))};
}

// The number must fill the whole string. "-5" is read, while "", "12x", "+5" and a value too large
// for long long all give nothing.
std::optional<long long> parse_whole(const std::string& s) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Compares a script's argument with the one the button is bound to. Integers compare as numbers,
// so "007" matches 7, and as long long, so a value beyond int matches no button instead of
// wrapping round. The binding's method must not be null; callers check that first.
bool arg_matches(const method_binding& b, const std::string& arg) {
    switch (b.method->kind) {
        case arg_kind::none: return arg.empty();
        case arg_kind::integer: {
            auto v = parse_whole(arg);
            return v && *v == std::get<int>(b.arg);
        }
        case arg_kind::text: return std::get<std::string>(b.arg) == arg;
    }
    return false;
}

// Covers only the button's own state. Whether something lies over it is left to tap_on, and
// find_button needs the two answers apart to word its error.
bool pressable(const game_object& o, const ui_button& b) { return o.active_in_hierarchy() && b.enabled() && b.interactable; }

// What a finger on the button's centre reaches: the button itself when nothing covers it.
tap_hit tap_on(const scene& s, const ui_button& b) {
    // The canvas edges count as inside. A centre outside them gives an empty hit, with no button
    // and no taker, which find_button words as "lies off the canvas".
    const std::optional<vec2> at = canvas_pixel_of(b.object());
    if (!at || at->x < 0 || at->y < 0 || at->x > canvas_pixels.x || at->y > canvas_pixels.y) return {};
    return tap_at_pixel(s, *at);
}

std::string arg_text(const method_binding& m) {
    if (m.method->kind == arg_kind::integer) return " " + std::to_string(std::get<int>(m.arg));
    if (m.method->kind == arg_kind::text) return " " + std::get<std::string>(m.arg);
    return {};
}

// Answers a search in steps, so that press can say how far it got: unknown method, no live button
// with that argument, or a live one that a tap misses. When reachable is set, the other fields no
// longer matter. The pointer does not own the button.
struct button_search {
    ui_button* reachable = nullptr;
    bool method_known = false;
    bool pressable = false;         // a button with that method and argument is live, reachable or not
    std::string refused;            // why a tap on the first live one does not reach it
};

// Stops at the first button in scene order that a tap really reaches. With two live buttons for
// the same call, the first covered and the second open, the second is pressed and no error is
// raised.
button_search find_button(engine& e, const std::string& method, const std::string& arg) {
    button_search found;
    scene* s = e.active_scene();
    if (s == nullptr) return found;
    for (const auto& o : s->objects()) {
        ui_button* b = o->get_component<ui_button>();
        if (b == nullptr) continue;
        for (const auto& m : b->on_click) {
            if (m.method == nullptr || m.method->name != method) continue;
            // Set before the state and argument are tested, so that a wrong argument or an
            // inactive button is not reported as an unknown method.
            found.method_known = true;
            if (!pressable(*o, *b) || !arg_matches(m, arg)) continue;
            const tap_hit hit = tap_on(*s, *b);
            if (hit.button == b) {
                found.reachable = b;
                return found;
            }
            // pressable is still false only at the first live button, so refused keeps that one's
            // reason. Setting the flag before this test would leave the reason empty.
            if (!found.pressable)
                found.refused = hit.taker != nullptr ? "is covered by " + hit.taker->name() : "lies off the canvas";
            found.pressable = true;
        }
    }
    return found;
}

// "press METHOD [ARG]" for every button a tap can reach now, in scene order, each once.
std::vector<std::string> pressable_buttons(engine& e) {
    std::vector<std::string> lines;
    scene* s = e.active_scene();
    if (s == nullptr) return lines;
    for (const auto& o : s->objects()) {
        ui_button* b = o->get_component<ui_button>();
        if (b == nullptr || !pressable(*o, *b) || tap_on(*s, *b).button != b) continue;
        for (const auto& m : b->on_click) {
            if (m.method == nullptr) continue;
            std::string line = "press " + m.method->name + arg_text(m);
            // Whole lines are compared, so two buttons for "press Buy 1" give one line, while
            // "press Buy 2" stays beside it.
            if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(std::move(line));
        }
    }
    return lines;
}

// "text NAME = TEXT" for every text that shows something now, in scene order, its line breaks
// written as \n.
std::vector<std::string> shown_texts(engine& e) {
    std::vector<std::string> lines;
    scene* s = e.active_scene();
    if (s == nullptr) return lines;
    for (const auto& o : s->objects()) {
        const ui_text* t = o->get_component<ui_text>();
        if (t == nullptr || !o->active_in_hierarchy() || !t->enabled() || t->text.empty()) continue;
        std::string line = "text " + o->name() + " = ";
        // Keeps each text on one line of output, so "A", a line break and "B" print as A\nB. The
        // `text` command prints the text as it is.
        for (char c : t->text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
        lines.push_back(std::move(line));
    }
    return lines;
}

// set-key's value: in double quotes a text as written, a whole 32-bit number an integer, else a text.
void store_value(preference_store& store, const std::string& key, const std::string& value) {
    // The size test keeps a lone quote from counting as both ends. "12" in quotes is stored as a
    // text, and two quotes with nothing between store an empty text, which set-key otherwise
    // refuses as a missing value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        store.set_string(key, value.substr(1, value.size() - 2));
        return;
    }
    std::int32_t n = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // A number that does not fit falls through to the text branch: 2147483647 is stored as an
    // integer, 2147483648 as a text.
    if (ec == std::errc() && p == value.data() + value.size()) store.set_int(key, n);
    else store.set_string(key, value);
}

// Blank lines, comments and set-key lines leave the game unstarted.
bool sets_up_the_store(const std::string& raw) {
    // Trims as run_line does, so an indented set-key is still seen as one and does not start the
    // scene too early.
    const std::string line = trim(raw);
    return line.empty() || line[0] == '#' || split_first(line).first == "set-key";
}

// Keeps references to the host, the output stream and the options, so all three must outlive it.
class driver {
public:
    driver(headless_host& host, std::ostream& out, const driver_options& options)
        : host_(host), out_(out), options_(options) {}

    // Returns an exit code when the script ends here.
    std::optional<int> run_line(const std::string& raw) {
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') return std::nullopt;
        auto [cmd, rest] = split_first(line);
        static const char* const bare[] = {"back",         "touch", "pause",   "resume", "focus-lost",
                                           "focus-gained", "quit",  "buttons", "texts"};
        // Checked ahead of the branches, so those for these commands need not look at rest. "quit
        // now" is an error and does not quit.
        for (const char* b : bare)
            if (cmd == b && !rest.empty()) throw script_error{2, cmd + " takes nothing after it, got '" + rest + "'"};
        if (cmd == "frames") {
            // The cast cannot lose anything, as count refuses more than 100000000.
            host_.frames(static_cast<int>(count(rest)));
        } else if (cmd == "seconds") {
            host_.seconds(seconds(rest));
        } else if (cmd == "web-wait") {
            // Frames until every web GET has its reply (the time server's), for at most 15 s.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            // The limit is real time, because headless frames may pass much faster than the
            // network answers; the short sleep keeps the loop from spinning. Running out of time
            // is no error: the script simply goes on.
            while (host_.eng().web_waiting() && std::chrono::steady_clock::now() < until) {
                host_.frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            host_.frame();   // the reply is handed over at the start of a frame
        } else if (cmd == "press") {
            auto [method, arg] = split_first(rest);
            if (method.empty()) throw script_error{2, "press needs a method"};
            const button_search found = find_button(host_.eng(), method, arg);
            const std::string what = method + (arg.empty() ? "" : " with " + arg);
            // Tested before the plainer failures, since a live button that is covered deserves the
            // message that names what covers it.
            if (found.reachable == nullptr && found.pressable)
                throw script_error{2, "the button that calls " + what + " " + found.refused};
            if (found.reachable == nullptr)
                throw script_error{2, found.method_known ? "no active button calls " + what
                                                         : "no button calls method '" + method + "'"};
            ui_button* b = found.reachable;
            host_.touch();   // a finger on the screen, as a tap
            // A tap's full order is down, up, click. The frame after it runs before the next
            // script line, so that line sees the game one frame later.
            b->pointer_down();
            b->pointer_up();
            b->click();
            host_.frame();
        } else if (cmd == "tap") {
            const vec2 at = tap_point(rest);
            const scene* sc = host_.eng().active_scene();
            if (sc == nullptr) throw script_error{2, "no scene is running to tap"};
            // Unlike press, a tap that lands on no button is not an error: it prints what it
            // reached, or "nothing", and the touch and the frame still happen.
            const tap_hit hit = tap_at_pixel(*sc, at);
            host_.touch();
            out_ << "tap " << rest << " = " << (hit.taker != nullptr ? hit.taker->name() : "nothing") << "\n";
            if (hit.button != nullptr) {
                hit.button->pointer_down();
                hit.button->pointer_up();
                hit.button->click();
            }
            host_.frame();
        } else if (cmd == "call") {
            call(rest);
            host_.frame();
        } else if (cmd == "back") {
            host_.back();
            host_.frame();
        } else if (cmd == "touch") {
            host_.touch();
            host_.frame();
        } else if (cmd == "pause") {
            // The pause and focus commands send their event without running a frame, so a script
            // that wants game time to pass adds a `frames` line.
            host_.eng().send_pause(true);
        } else if (cmd == "resume") {
            host_.eng().send_pause(false);
        } else if (cmd == "focus-lost") {
            host_.eng().send_focus(false);
        } else if (cmd == "focus-gained") {
            host_.eng().send_focus(true);
        } else if (cmd == "quit") {
            host_.eng().send_quit();
            // Returns at once, past the quit check at the end, so that send_quit is not called a
            // second time.
            return 0;
        } else if (cmd == "text") {
            out_ << rest << " = " << text_of(rest) << "\n";
        } else if (cmd == "active") {
            out_ << rest << " = " << (object(rest).active_in_hierarchy() ? "true" : "false") << "\n";
        } else if (cmd == "buttons") {
            for (const std::string& b : pressable_buttons(host_.eng())) out_ << b << "\n";
        } else if (cmd == "texts") {
            for (const std::string& t : shown_texts(host_.eng())) out_ << t << "\n";
        } else if (cmd == "set-key") {
            auto [key, value] = split_first(rest);
            if (key.empty() || value.empty()) throw script_error{2, "set-key needs a key and a value"};
            store_value(host_.store(), key, value);
        } else if (cmd == "key") {
            if (rest.empty()) throw script_error{2, "key needs a key name"};
            out_ << rest << " = " << stored_value_text(host_.store(), rest) << "\n";
        } else if (cmd == "expect-text") {
            auto [name, value] = split_first(rest);
            const std::string got = text_of(name);
            // With no value given, an empty text is expected. A different text exits with 1, but a
            // missing object or one without a text exits with 2, from text_of.
            if (got != value) throw script_error{1, "expect-text " + name + ": expected '" + value + "', got '" + got + "'"};
        } else if (cmd == "expect-key") {
            auto [key, value] = split_first(rest);
            if (key.empty()) throw script_error{2, "expect-key needs a key name"};
            const std::string got = stored_value_text(host_.store(), key);
            // Compares the printed form, so a stored 5 matches "5", and "expect-key KEY (absent)"
            // checks that nothing is stored.
            if (got != value) throw script_error{1, "expect-key " + key + ": expected '" + value + "', got '" + got + "'"};
        } else if (cmd == "screenshot") {
            auto [file, size] = split_first(rest);
            if (file.empty()) throw script_error{2, "screenshot needs a file name"};
            const auto [w, h] = picture_size(size);
            // Calling an empty std::function would throw std::bad_function_call, which run_driver
            // does not catch.
            if (!options_.screenshot) throw script_error{2, "this build cannot draw screenshots"};
            std::string error;
            if (!options_.screenshot(host_.eng(), file, w, h, error)) throw script_error{2, "screenshot failed: " + error};
        } else if (cmd == "layout" || cmd == "expect-layout") {
            const auto [w, h] = picture_size(rest);
            if (!options_.layout) throw script_error{2, "this build cannot draw screenshots"};
            std::vector<std::string> faults;
            std::string error;
            // The return value tells whether the check could be made, and faults what it found.
            // Only the first stops a plain `layout`.
            if (!options_.layout(host_.eng(), w, h, faults, error)) throw script_error{2, "layout check failed: " + error};
            if (faults.empty()) out_ << "layout: ok\n";
            for (const std::string& f : faults) out_ << "layout: " << f << "\n";
            // Thrown after the loop, so every fault is printed before the script ends.
            if (cmd == "expect-layout" && !faults.empty())
                throw script_error{1, "expect-layout: " + std::to_string(faults.size()) + " things out of place"};
        } else {
            throw script_error{2, "unknown command '" + cmd + "'"};
        }
        // A click, a call or a frame can each lead to a scene load, so this is checked once here
        // for all branches that get this far. The script then stops at the line that caused it.
        if (const std::string& failed = host_.eng().failed_scene_load(); !failed.empty())
            throw script_error{2, "the scene cannot be loaded: " + failed};
        // The game asked to quit by itself. This ends the script as the quit command does, with
        // code 0, and the lines after it are not run.
        if (host_.eng().quit_requested()) {
            host_.eng().send_quit();
            return 0;
        }
        return std::nullopt;
    }

private:
    static long long count(const std::string& s) {
        auto v = parse_whole(s);
        if (!v || *v < 0 || *v > 100000000) throw script_error{2, "expected a whole number of frames, got '" + s + "'"};
        return *v;
    }
    static double seconds(const std::string& s) {
        double v = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // from_chars reads "nan" as a number, and every comparison with it is false. The negated
        // range test therefore refuses it, where "v < 0 || v > 1e7" would let it pass.
        if (ec != std::errc() || p != s.data() + s.size() || !(v >= 0 && v <= 1e7))   // not a number fails too
            throw script_error{2, "expected seconds, got '" + s + "'"};
        return v;
    }
    // "WIDTHxHEIGHT", or nothing for the window's size.
    static std::pair<int, int> picture_size(const std::string& s) {
        if (s.empty()) return {540, 960};
        const auto x = s.find('x');
        // Without an x both sides stay empty and the check below reports it. "640x1136" gives 640
        // and 1136; "640x" fails because the height is empty.
        const auto w = x == std::string::npos ? std::nullopt : parse_whole(s.substr(0, x));
        const auto h = x == std::string::npos ? std::nullopt : parse_whole(s.substr(x + 1));
        if (!w || !h || *w < 16 || *h < 16 || *w > 4096 || *h > 4096)
            throw script_error{2, "expected a picture size WIDTHxHEIGHT of 16 to 4096 pixels, got '" + s + "'"};
        return {static_cast<int>(*w), static_cast<int>(*h)};
    }
    // "X Y": a point of the 1080 x 1920 canvas in its pixels, from the top left.
    static vec2 tap_point(const std::string& s) {
        auto [xs, ys] = split_first(s);
        float x = 0, y = 0;
        auto number = [](const std::string& t, float& v, float most) {
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            // Fractions are allowed and both ends of the range count, as in tap_on.
            return ec == std::errc() && p == t.data() + t.size() && v >= 0 && v <= most;
        };
        if (ys.find_first_of(" \t") != std::string::npos || !number(xs, x, canvas_pixels.x) || !number(ys, y, canvas_pixels.y))
            throw script_error{2, "tap needs X Y in pixels of the 1080 x 1920 canvas, got '" + s + "'"};
        return {x, y};
    }
    // Throws instead of returning null, so its callers can use the result directly.
    game_object& object(const std::string& name) {
        if (name.empty()) throw script_error{2, "a name is needed"};
        game_object* o = host_.eng().find(name);
        if (o == nullptr) throw script_error{2, "no object named '" + name + "'"};
        return *o;
    }
    // "OBJECT METHOD [ARG]": a method that scene buttons may call, run on the named object
    // without a button (for screens whose buttons are still to come).
    void call(const std::string& rest) {
        auto [name, tail] = split_first(rest);
        auto [method, arg] = split_first(tail);
        if (method.empty()) throw script_error{2, "call needs an object and a method"};
        // The first component whose type has the method takes the call. The argument is checked
        // against the method's kind before anything runs.
        for (const auto& c : object(name).components()) {
            const method_entry* m = c->type() != nullptr ? c->type()->find_method(method) : nullptr;
            if (m == nullptr) continue;
            method_arg a;
            if (m->kind == arg_kind::integer) {
                auto v = parse_whole(arg);
                if (!v) throw script_error{2, method + " needs a whole number"};
                a = static_cast<int>(*v);
            } else if (m->kind == arg_kind::text) {
                a = arg;
            } else if (!arg.empty()) {
                throw script_error{2, method + " takes no argument"};
            }
            m->call(*c, a);
            // Stops here, so a later component with a method of the same name is not called too.
            return;
        }
        throw script_error{2, "object '" + name + "' has no method '" + method + "'"};
    }
    std::string text_of(const std::string& name) {
        // Reads hidden objects as well, unlike `texts`, which lists only what is shown.
        auto* t = object(name).get_component<ui_text>();
        if (t == nullptr) throw script_error{2, "object '" + name + "' has no text"};
        return t->text;
    }

    headless_host& host_;
    std::ostream& out_;
    const driver_options& options_;
};

}  // namespace

std::string stored_value_text(const preference_store& store, std::string_view key) {
    // The stored kind picks the getter. After "set-key coins 007" this gives "7", as the value was
    // stored as a number.
    switch (store.kind_of(key)) {
        case stored_kind::integer: return std::to_string(store.get_int(key));
        case stored_kind::text: return store.get_string(key);
        case stored_kind::absent: break;
    }
    return "(absent)";
}

int run_driver(headless_host& host, std::istream& script, std::ostream& out, std::ostream& err,
               const driver_options& options) {
    // The first scene starts at the first line that is not a set-key, so that a script can lay out
    // the saved game before the game reads it.
    bool started = false;
    // The load's result holds a message when it fails and is empty when it works, so the lambda
    // returns true for success.
    auto start = [&] {
        started = true;
        auto e = host.eng().load_scene_now(options.first_scene);
        if (e) err << "cannot start: " << *e << "\n";
        return !e;
    };
    driver d(host, out, options);
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Blank lines and comments count too, so the number in an error matches the script file.
        ++number;
        if (!started && !sets_up_the_store(line) && !start()) return 2;
        try {
            if (auto code = d.run_line(line)) return *code;
        } catch (const script_error& e) {
            err << "line " << number << ": " << e.message << "\n";
            return e.code;
        }
    }
    // getline stops both at the end of the script and on a read error; bad() tells them apart. The
    // line that failed was not counted yet, hence the + 1.
    if (script.bad()) {
        err << "line " << number + 1 << ": the script cannot be read further\n";
        return 2;
    }
    // A script that is empty or holds only set-key lines and comments still loads the first scene,
    // so a scene that cannot start gives 2 here as well.
    if (!started && !start()) return 2;
    return 0;
}

}  // namespace grim
