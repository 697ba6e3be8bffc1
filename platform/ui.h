#pragma once
// The UI model: texts, images and buttons on a canvas. Positions and sizes are canvas units
// with the origin at the parent's centre and y up.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/scene_fields.h"

namespace grim {

enum class text_align { left, center, right };

// A text with rich-text colour tags (<color=#RRGGBB> or #RRGGBBAA ... </color>) and line feeds.
// With rich_text off the tags are shown as they are written: for texts that come from a peer.
class ui_text : public component {
public:
    std::string text;
    bool rich_text = true;
    color col{1, 1, 1, 1};
    int font_size = 32;
    bool best_fit = false;
    int min_size = 10;
    int max_size = 40;
    text_align align = text_align::center;
    // An edge of this colour around the letters, as the engine's outline effect draws it (alpha 0: none).
    color outline{0, 0, 0, 0};

    void bind_fields(field_binder& b) override;
};

// One run of text in one colour, as the colour tags split it.
struct rich_text_run {
    std::string text;
    color col;
};
// Splits a text at its colour tags. Unknown or broken tags stay as plain text.
std::vector<rich_text_run> parse_rich_text(std::string_view text, color base);
// The text without its colour tags.
std::string plain_text(std::string_view text);

enum class fill_method { none, horizontal, vertical, radial };
// Where a radial fill starts: the shown part grows from there, clockwise or not.
enum class fill_start { bottom, left, top, right };

class ui_image : public component {
public:
    sprite img;
    color col{1, 1, 1, 1};
    fill_method fill = fill_method::none;
    float fill_amount = 1;   // 0 to 1: how much of the image shows
    fill_start fill_origin = fill_start::bottom;
    bool fill_clockwise = true;
    // The image holds the taps that land on it (a dim, a panel, a covering screen), as every
    // image does unless the scene says otherwise for a mark that only decorates.
    bool takes_taps = true;

    void bind_fields(field_binder& b) override;
};

// A button: a click calls its bound methods (each with its optional argument) and any listeners.
class ui_button : public component {
public:
    bool interactable = true;
    std::vector<method_binding> on_click;
    std::vector<method_binding> on_pointer_down;
    std::vector<method_binding> on_pointer_up;
    std::vector<std::function<void()>> listeners;

    void bind_fields(field_binder& b) override;
    void click();
    void pointer_down();
    void pointer_up();
    bool calls(std::string_view method, const method_arg& arg) const;
};

// What the back key does while the object that carries it is shown: the topmost one shown (in the
// order the canvases are drawn) takes the key before the screen beneath does.
class ui_back_close : public component {
public:
    std::vector<method_binding> on_back;
    void bind_fields(field_binder& b) override;
    void back();   // runs the bound methods
};

// Marks the root of a UI tree. Its reference size is the canvas the positions are written for.
class ui_canvas : public component {
public:
    vec2 reference_size{1080, 1920};   // the one canvas the game's UI positions are written for
    int sort_order = 0;
    void bind_fields(field_binder& b) override;
};

}  // namespace grim
