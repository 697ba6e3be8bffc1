#pragma once
// The headless driver: runs scenes on the headless backend from a script, one command a line.
//
//   frames N | seconds S | press METHOD [ARG] | call OBJECT METHOD [ARG] | buttons | back | touch |
//   pause | resume | focus-lost | focus-gained | quit | text NAME | active NAME | key KEY |
//   set-key KEY VALUE | expect-text NAME VALUE | expect-key KEY VALUE |
//   screenshot FILE [WIDTHxHEIGHT] | layout [WIDTHxHEIGHT] | expect-layout [WIDTHxHEIGHT]
//   (# starts a comment; pictures are 540x960 unless given)
//
// `layout` draws the frame and prints "layout: ok" or one "layout: ..." line for each thing out of
// place (texts that overlap or are too small, pictures sticking out from under a screen or laid
// over part of a text's letters, things drawn over a pop-up's dim);
// `expect-layout` fails the script on the first such frame.
// `call` runs a method that scene buttons may call on the named object, without a button.
// `buttons` prints a "press METHOD [ARG]" line for each button that can be pressed now. `set-key`
// stores a whole number as an integer and anything else, or a value in double quotes, as a text;
// set-key lines before any other command are stored before the first scene starts.
//
// Exit codes: 0 when the script ends or quits, 1 when an expectation fails, 2 for a line it
// cannot run (unknown command, method or name).
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"

namespace grim {

struct driver_options {
    std::string first_scene = "load";
    // Draws the current frame into a PNG of that size; empty when this build cannot draw.
    std::function<bool(engine&, const std::string& file, int width, int height, std::string& error)> screenshot;
    // Draws the current frame at that size and lists what is out of place in it; empty as above.
    std::function<bool(engine&, int width, int height, std::vector<std::string>& faults, std::string& error)> layout;
};

int run_driver(headless_host& host, std::istream& script, std::ostream& out, std::ostream& err,
               const driver_options& options);

// A stored key as the driver prints it: the integer or the text, or "(absent)".
std::string stored_value_text(const preference_store& store, std::string_view key);

}  // namespace grim
