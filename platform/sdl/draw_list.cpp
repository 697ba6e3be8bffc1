/*
 * Flattens a scene into one ordered list of drawable components and works out how world and canvas
 * units map to the window. World objects come first, sorted among themselves; the tree of each top
 * canvas follows, depth first, with positions relative to that canvas. Items point at the scene's
 * own components without owning them, so a list is good only while those objects live.
 */
#include "platform/sdl/draw_list.h"

#include <algorithm>

#include "platform/ui.h"
#include "platform/world.h"

namespace grim::sdl {

namespace {

// Gives the nearest enabled canvas, starting with the object itself; a disabled one is passed over
// and the search goes on upwards.
const ui_canvas* canvas_of(const game_object& o) {
    for (const game_object* p = &o; p != nullptr; p = p->parent()) {
        if (const ui_canvas* c = p->get_component<ui_canvas>(); c != nullptr && c->enabled()) return c;
    }
    return nullptr;
}

// Since disabled canvases do not count, an enabled canvas below a disabled one can be a top canvas
// itself. `out` is written only when the result is true.
bool is_top_canvas(const game_object& o, const ui_canvas*& out) {
    const ui_canvas* c = o.get_component<ui_canvas>();
    if (c == nullptr || !c->enabled()) return false;
    if (o.parent() != nullptr && canvas_of(*o.parent()) != nullptr) return false;   // nested: part of its parent's tree
    out = c;
    return true;
}

void push_world_items(const game_object& o, std::vector<draw_item>& out) {
    const vec3 p = o.world_position();
    const vec3 s = o.world_scale();
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        const component* raw = c.get();
        draw_kind kind;
        int sort = 0;
        if (const auto* r = dynamic_cast<const sprite_renderer*>(raw)) {
            kind = draw_kind::sprite;
            sort = r->sorting_order;
        } else if (dynamic_cast<const skeleton_animation*>(raw) != nullptr) {
            kind = draw_kind::skeleton;
        } else if (dynamic_cast<const particle_system*>(raw) != nullptr) {
            kind = draw_kind::particles;
        } else {
            continue;
        }
        // One object can give several items, one for each drawable component. The list's size
        // before the push serves as the item's order, which makes it unique.
        out.push_back({kind, raw, nullptr, {p.x, p.y}, {s.x, s.y}, sort, static_cast<int>(out.size())});
    }
}

void push_canvas_tree(const game_object& o, const ui_canvas& canvas, vec3 origin, vec3 canvas_scale,
                      std::vector<draw_item>& out) {
    // Leaving here drops the whole subtree. Checking the object's own flag is enough, as the root
    // was found active in its hierarchy and each parent on the way down was checked.
    if (!o.active_self() || o.destroyed()) return;
    const vec3 p = o.world_position();
    const vec3 s = o.world_scale();
    // Undoes the canvas's own placement: with the canvas at x 100 and scale 2, an object at x 300
    // lands at (300 - 100) / 2 = 100. A zero scale leaves the value undivided.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    const vec2 pos{div(p.x - origin.x, canvas_scale.x), div(p.y - origin.y, canvas_scale.y)};
    const vec2 scale{div(s.x, canvas_scale.x), div(s.y, canvas_scale.y)};
    for (const auto& c : o.components()) {
        if (!c->enabled()) continue;
        const component* raw = c.get();
        draw_kind kind;
        if (dynamic_cast<const ui_image*>(raw) != nullptr) kind = draw_kind::image;
        else if (dynamic_cast<const ui_text*>(raw) != nullptr) kind = draw_kind::text;
        else if (dynamic_cast<const ui_button*>(raw) != nullptr) kind = draw_kind::button;
        else if (dynamic_cast<const sprite_renderer*>(raw) != nullptr) kind = draw_kind::sprite;
        else if (dynamic_cast<const skeleton_animation*>(raw) != nullptr) kind = draw_kind::skeleton;
        else if (dynamic_cast<const particle_system*>(raw) != nullptr) kind = draw_kind::particles;
        else continue;
        // The sort is 0 even for sprites: within a canvas the tree's order decides, parents before
        // children, and `sorting_order` is not read.
        out.push_back({kind, raw, &canvas, pos, scale, 0, static_cast<int>(out.size())});
    }
    // A nested canvas is walked like any other child, still measured against the top canvas, and
    // its own sort order plays no part.
    for (const game_object* child : o.children()) push_canvas_tree(*child, canvas, origin, canvas_scale, out);
}

}  // namespace

void collect_draw_list(const scene& s, draw_list& out) {
    // Clearing keeps the capacity, so a list used again for the next frame seldom has to allocate.
    out.items.clear();
    out.canvases.clear();
    out.main_canvas = nullptr;
    for (const auto& o : s.objects()) {
        if (o->destroyed() || !o->active_in_hierarchy()) continue;
        const ui_canvas* top = nullptr;
        if (is_top_canvas(*o, top)) {
            out.canvases.emplace_back(top, static_cast<int>(out.canvases.size()));
            continue;
        }
        if (canvas_of(*o) != nullptr) continue;   // drawn with its canvas
        push_world_items(*o, out.items);
    }
    // Sorted by their order, then by scene order (std::stable_sort would allocate a buffer each frame).
    std::sort(out.items.begin(), out.items.end(), [](const draw_item& a, const draw_item& b) {
        // Orders are unique, so ties cannot fall at random: sorts 1, 0, 0 in scene order come out
        // as the second, the third, then the first.
        return a.sort != b.sort ? a.sort < b.sort : a.order < b.order;
    });
    std::sort(out.canvases.begin(), out.canvases.end(), [](const auto& a, const auto& b) {
        return a.first->sort_order != b.first->sort_order ? a.first->sort_order < b.first->sort_order : a.second < b.second;
    });
    // Appended after the sort, so canvas items stay behind the world items in the list and keep
    // their tree order.
    for (const auto& [c, order] : out.canvases) {
        const game_object& root = c->object();
        push_canvas_tree(root, *c, root.world_position(), root.world_scale(), out.items);
    }
    // The canvas with the lowest sort order, the earliest in the scene on a tie; null when there
    // is none.
    if (!out.canvases.empty()) out.main_canvas = out.canvases.front().first;
}

frame_view view_of(engine& e, int width, int height) {
    frame_view v;
    const camera* cam = e.main_camera();
    // A camera the game has not fitted (still the whole screen) gets the 9:16 fit too, so a
    // resized window keeps its bars.
    const bool fitted = cam != nullptr && !(cam->viewport == rect{0, 0, 1, 1});
    const rect n = fitted ? cam->viewport : letterbox_viewport(width, height);
    v.viewport_px = viewport_pixels(n, width, height);
    vec2 at{};
    // Without a camera the view is centred on the origin, at the size a default camera has.
    float ortho = camera{}.ortho_size;
    if (cam != nullptr) {
        const vec3 p = cam->object().world_position();
        at = {p.x, p.y};
        ortho = cam->ortho_size;
        v.background = cam->background;
    }
    v.world = world_mapping::fit(v.viewport_px, ortho, at);
    return v;
}

canvas_mapping mapping_for(const frame_view& v, const ui_canvas& canvas) {
    return canvas_mapping::fit(v.viewport_px, canvas.reference_size);
}

canvas_box box_of(const draw_item& item) {
    const game_object& o = item.what->object();
    // The size is in the item's own units, not pixels: a 100 x 40 rect at scale 0.5 gives 50 x 20.
    return {item.position, {o.rect_size.x * item.scale.x, o.rect_size.y * item.scale.y}};
}

ui_button* live_button(const draw_item& item) {
    // The kind has to be checked before the static_cast below, which does not check the type
    // itself.
    if (item.kind != draw_kind::button) return nullptr;
    auto* b = const_cast<ui_button*>(static_cast<const ui_button*>(item.what));
    return b->interactable && b->is_active_and_enabled() ? b : nullptr;
}

}  // namespace grim::sdl
