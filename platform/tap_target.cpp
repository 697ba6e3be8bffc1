/*
 * Turns a point into the UI object that takes it, and finds the topmost object a caller asks for.
 * Both searches start from one list of outermost enabled canvases, topmost first, and go through
 * each tree children first, so the first match is the one drawn last. Points are compared in a
 * canvas's own units: `tap_at` asks its caller for the point in each canvas, and `tap_at_pixel`
 * supplies it from screenshot pixels. `canvas_pixel_of` goes the other way, from an object to its
 * pixel.
 */
#include "platform/tap_target.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui.h"

namespace grim {

namespace {

const ui_canvas* enabled_canvas(const game_object& o) {
    const ui_canvas* c = o.get_component<ui_canvas>();
    return c != nullptr && c->enabled() ? c : nullptr;
}

bool inside_a_canvas(const game_object* o) {
    for (; o != nullptr; o = o->parent())
        if (enabled_canvas(*o) != nullptr) return true;
    return false;
}

ui_button* live(ui_button* b) { return b != nullptr && b->interactable && b->is_active_and_enabled() ? b : nullptr; }

// The nearest button at or above the object, when it can be pressed. A button that cannot be
// pressed still holds the tap: it does not pass to a button further up.
ui_button* button_holding(const game_object& o) {
    for (const game_object* p = &o; p != nullptr; p = p->parent()) {
        if (auto* b = const_cast<game_object*>(p)->get_component<ui_button>()) return live(b);
    }
    return nullptr;
}

struct walker {
    const game_object& root;
    vec3 origin;
    vec3 scale;
    vec2 at;

    bool contains(const game_object& o) const {
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        const vec3 p = o.world_position();
        const vec3 s = o.world_scale();
        // With a root at 0 scaled 0.01, an object at world x 1.5 has its centre at 150; if it is
        // 200 wide at the same scale, it takes x from 50 to 250, edges included.
        const vec2 centre{div(p.x - origin.x, scale.x), div(p.y - origin.y, scale.y)};
        // A mirrored object has a negative scale; without `abs` its range would be empty.
        const float hw = std::abs(o.rect_size.x * div(s.x, scale.x)) * 0.5f;
        const float hh = std::abs(o.rect_size.y * div(s.y, scale.y)) * 0.5f;
        return at.x >= centre.x - hw && at.x <= centre.x + hw && at.y >= centre.y - hh && at.y <= centre.y + hh;
    }

    // Children are drawn after their parent, so they are tried first, the last one first.
    std::optional<tap_hit> visit(const game_object& o) const {
        // `active_self` is enough: `canvases_top_down` has checked the root with its parents, and
        // the walk stops at an inactive object on the way down.
        if (!o.active_self() || o.destroyed()) return std::nullopt;
        const auto& kids = o.children();
        // The object's own rectangle is not tested yet, so a child reaching outside its parent can
        // still be hit.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (auto hit = visit(**it)) return hit;
        bool takes = false;
        for (const auto& c : o.components()) {
            if (!c->enabled()) continue;
            // A locked button with no image of its own lets the tap through; its images hold it.
            if (auto* b = dynamic_cast<ui_button*>(c.get()); b != nullptr && live(b) != nullptr) takes = true;
            // A wholly transparent image (a fade at its end) is not there for a finger.
            if (const auto* img = dynamic_cast<const ui_image*>(c.get()); img != nullptr && img->takes_taps && img->col.a > 0)
                takes = true;
        }
        if (!takes || !contains(o)) return std::nullopt;
        // The button may be null: a covering image still counts as a hit, which ends the search
        // with nothing to press.
        return tap_hit{button_holding(o), &o};
    }
};

// The canvases that are drawn, the topmost first: drawn lowest sort order first, then in scene order.
std::vector<const ui_canvas*> canvases_top_down(const scene& s) {
    std::vector<std::pair<const ui_canvas*, int>> canvases;
    for (const auto& o : s.objects()) {
        if (o->destroyed() || !o->active_in_hierarchy()) continue;
        const ui_canvas* c = enabled_canvas(*o);
        // A canvas nested in another enabled one is left out, because the walk from the outer
        // canvas reaches it as a child.
        if (c == nullptr || inside_a_canvas(o->parent())) continue;
        canvases.emplace_back(c, static_cast<int>(canvases.size()));
    }
    std::sort(canvases.begin(), canvases.end(), [](const auto& a, const auto& b) {
        // Equal sort orders fall back to scene position: orders 0, 5, 5 give the third canvas,
        // then the second, then the first.
        return a.first->sort_order != b.first->sort_order ? a.first->sort_order > b.first->sort_order : a.second > b.second;
    });
    std::vector<const ui_canvas*> out;
    for (const auto& [c, order] : canvases) out.push_back(c);
    return out;
}

const game_object* topmost_in(const game_object& o, const std::function<bool(const game_object&)>& pick) {
    if (!o.active_self() || o.destroyed()) return nullptr;
    const auto& kids = o.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (const game_object* found = topmost_in(**it, pick)) return found;
    // No point, button or image is needed here: `pick` alone decides among the active objects.
    return pick(o) ? &o : nullptr;
}

}  // namespace

tap_hit tap_at(const scene& s, const canvas_point_of& point) {
    for (const ui_canvas* c : canvases_top_down(s)) {
        const std::optional<vec2> at = point(*c);
        if (!at) continue;
        const game_object& root = c->object();
        const walker w{root, root.world_position(), root.world_scale(), *at};
        if (auto hit = w.visit(root)) return *hit;
    }
    return {};
}

const game_object* topmost_shown(const scene& s, const std::function<bool(const game_object&)>& pick) {
    for (const ui_canvas* c : canvases_top_down(s))
        if (const game_object* found = topmost_in(c->object(), pick)) return found;
    return nullptr;
}

std::optional<vec2> canvas_pixel_to_canvas(vec2 pixel, vec2 pixel_canvas_size, const ui_canvas& canvas) {
    // Both tests are negated as a whole, so a NaN is refused too.
    if (!(pixel_canvas_size.x > 0 && pixel_canvas_size.y > 0)) return std::nullopt;
    if (!(pixel.x >= 0 && pixel.y >= 0 && pixel.x <= pixel_canvas_size.x && pixel.y <= pixel_canvas_size.y)) return std::nullopt;
    // In 1080 x 1920 pixels, (270, 480) on a 720 x 1280 canvas gives (-180, 320), left of the
    // centre and above it.
    return vec2{(pixel.x / pixel_canvas_size.x - 0.5f) * canvas.reference_size.x,
                (0.5f - pixel.y / pixel_canvas_size.y) * canvas.reference_size.y};
}

std::optional<vec2> canvas_pixel_of(const game_object& o, vec2 pixel_canvas_size) {
    const game_object* root = nullptr;
    const ui_canvas* canvas = nullptr;
    // The loop does not stop at the first canvas: the last one found is the outermost, the same
    // root that taps are measured from.
    for (const game_object* p = &o; p != nullptr; p = p->parent())
        if (const ui_canvas* c = enabled_canvas(*p)) {
            root = p;
            canvas = c;
        }
    if (root == nullptr) return std::nullopt;
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    const vec3 p = o.world_position(), origin = root->world_position(), scale = root->world_scale();
    const vec2 at{div(p.x - origin.x, scale.x), div(p.y - origin.y, scale.y)};
    return vec2{(at.x / canvas->reference_size.x + 0.5f) * pixel_canvas_size.x,
                (0.5f - at.y / canvas->reference_size.y) * pixel_canvas_size.y};
}

tap_hit tap_at_pixel(const scene& s, vec2 pixel, vec2 pixel_canvas_size) {
    return tap_at(s, [&](const ui_canvas& c) { return canvas_pixel_to_canvas(pixel, pixel_canvas_size, c); });
}

}  // namespace grim
