/*
 * Looks for layout faults in the list of items a frame drew, using only their boxes, kinds, alpha
 * and objects. The list is in drawing order, and the checks depend on it: a higher index lies on
 * top, so a cover is searched for among later items. Pixel limits are given for a view 960 high
 * and scaled by per_view before use. Each check returns its own lines, and layout_faults joins
 * them.
 */
#include "platform/sdl/layout_check.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/engine.h"
#include "platform/ui.h"

namespace grim::sdl {

namespace {

struct span {
    float w = 0, h = 0;
};

// Width and height of the shared area. Boxes apart on an axis give a negative difference there,
// which is clamped to 0, so callers can compare with a limit directly.
span overlap(const SDL_FRect& a, const SDL_FRect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return {std::max(w, 0.0f), std::max(h, 0.0f)};
}

// A positive slack lets `in` stick out by that much on each side and still count as inside.
bool inside(const SDL_FRect& in, const SDL_FRect& out, float slack) {
    return in.x >= out.x - slack && in.y >= out.y - slack && in.x + in.w <= out.x + out.w + slack &&
           in.y + in.h <= out.y + out.h + slack;
}

// A view 1920 high gives 2, so a slack of 2 becomes 4 pixels and a smallest text of 12 becomes 24.
// A height of 0 or less leaves the limits unscaled.
float per_view(const layout_limits& l) { return l.view_height > 0 ? l.view_height / 960.0f : 1.0f; }

std::string name_of(const drawn_item& d) {
    std::string s = d.what->object().name();
    if (d.kind == draw_kind::text) {
        // The cast relies on the list: an item of kind text must carry a ui_text in `what`.
        std::string t = static_cast<const ui_text*>(d.what)->text;
        if (t.size() > 40) t = t.substr(0, 40) + "...";
        s += " '" + t + "'";
    }
    return s;
}

// An opaque image drawn between `from` and `to` (exclusive) that hides all of `part`.
bool hidden_between(const std::vector<drawn_item>& drawn, std::size_t from, std::size_t to, const SDL_FRect& part) {
    // One cover has to hide the whole part by itself; two that hide half each do not count.
    for (std::size_t k = from + 1; k < to; ++k) {
        const drawn_item& c = drawn[k];
        if ((c.kind == draw_kind::image || c.kind == draw_kind::sprite) && c.opaque && c.alpha >= 0.95f &&
            inside(part, c.rect, 0.5f))
            return true;
    }
    return false;
}

// The shared box itself. It is not clamped, so boxes that are apart would give a negative size;
// callers first make sure with overlap that the two meet.
SDL_FRect common(const SDL_FRect& a, const SDL_FRect& b) {
    const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    return {x, y, std::min(a.x + a.w, b.x + b.w) - x, std::min(a.y + a.h, b.y + b.h) - y};
}

}  // namespace

std::vector<std::string> overlapping_texts(const std::vector<drawn_item>& drawn, const layout_limits& limits) {
    std::vector<std::string> out;
    const float slack = limits.slack_px * per_view(limits);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i].kind != draw_kind::text) continue;
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            // Starting j after i compares each pair once and makes b the text drawn later. For two
            // boxes 30 high, a shared height up to 9 is let through.
            if (drawn[j].kind != draw_kind::text) continue;
            const SDL_FRect& a = drawn[i].rect;
            const SDL_FRect& b = drawn[j].rect;
            const span o = overlap(a, b);
            // Lines keep some air above and below their letters: nearly a third of the smaller
            // box's height is shared before the letters themselves meet.
            if (o.w <= slack || o.h <= 0.3f * std::min(a.h, b.h)) continue;
            // An opaque picture drawn between the two hides the lower text where they meet, so the
            // letters never clash on screen.
            if (hidden_between(drawn, i, j, common(a, b))) continue;
            out.push_back("texts overlap: " + name_of(drawn[i]) + " / " + name_of(drawn[j]));
        }
    }
    return out;
}

std::vector<std::string> pictures_over_texts(const std::vector<drawn_item>& drawn, const layout_limits& limits) {
    std::vector<std::string> out;
    const float slack = limits.slack_px * per_view(limits);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const drawn_item& t = drawn[i];
        // Nearly invisible texts and, below, faint pictures are left out, as they spoil no
        // reading.
        if (t.kind != draw_kind::text || t.alpha < 0.2f) continue;
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            const drawn_item& p = drawn[j];
            if (p.kind != draw_kind::image && p.kind != draw_kind::sprite) continue;
            if (p.alpha < 0.3f) continue;
            // A picture over the whole text is a panel or a screen laid over it, and hides it
            // from there on; a picture that takes a bite out of its letters is out of place.
            if (inside(t.rect, p.rect, 0.5f)) break;
            const span o = overlap(t.rect, p.rect);
            // A text box 40 high allows a bite of 12 pixels from above or below; for very low
            // boxes the slack is the larger limit and takes over.
            if (o.w <= slack || o.h <= std::max(slack, 0.3f * t.rect.h)) continue;
            if (hidden_between(drawn, j, drawn.size(), common(t.rect, p.rect))) continue;   // a screen over both
            out.push_back("drawn over the letters of " + name_of(t) + ": " + name_of(p));
        }
    }
    return out;
}

std::vector<std::string> small_texts(const std::vector<drawn_item>& drawn, const layout_limits& limits) {
    std::vector<std::string> out;
    const float smallest = limits.smallest_text_px * per_view(limits);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const drawn_item& d = drawn[i];
        // The 0.01 keeps rounding in the scaled size from reporting a text that is exactly at the
        // limit.
        if (d.kind != draw_kind::text || d.alpha < 0.2f || d.text_px + 0.01f >= smallest) continue;
        if (hidden_between(drawn, i, drawn.size(), d.rect)) continue;
        std::ostringstream line;
        // The size is scaled back to the 960 high view, to compare with smallest_text_px: 20
        // pixels in a view 1920 high is reported as 10.
        line << "text too small: " << name_of(d) << " at " << std::lround(d.text_px / per_view(limits)) << " px";
        out.push_back(line.str());
    }
    return out;
}

std::vector<std::string> drawn_under_full_screens(const std::vector<drawn_item>& drawn, const SDL_FRect& view,
                                                  const layout_limits& limits) {
    std::vector<std::string> out;
    const float slack = limits.slack_px * per_view(limits);
    for (std::size_t s = 0; s < drawn.size(); ++s) {
        const drawn_item& screen = drawn[s];
        // A screen: an opaque image across the whole view's width and at least a third of its height.
        if (screen.kind != draw_kind::image || !screen.opaque || screen.alpha < 0.95f) continue;
        if (screen.rect.x > view.x + slack || screen.rect.x + screen.rect.w < view.x + view.w - slack ||
            screen.rect.h < view.h / 3)
            continue;
        // Only items drawn before the screen can lie under it.
        for (std::size_t i = 0; i < s; ++i) {
            const drawn_item& d = drawn[i];
            if (d.kind == draw_kind::button || d.alpha < 0.05f) continue;
            // Backgrounds as wide as the screen may run on beyond it.
            if (d.rect.w >= screen.rect.w - slack) continue;
            const span o = overlap(d.rect, screen.rect);
            // Reported only when the item is partly under the screen: one wholly outside shares no
            // area, and one wholly inside is hidden.
            if (o.w <= slack || o.h <= slack || inside(d.rect, screen.rect, slack)) continue;
            out.push_back("sticks out from under " + screen.what->object().name() + ": " + name_of(d));
        }
    }
    return out;
}

std::vector<std::string> drawn_over_dims(const std::vector<drawn_item>& drawn, const SDL_FRect& view,
                                         const layout_limits& limits) {
    std::vector<std::string> out;
    const float slack = limits.slack_px * per_view(limits);
    auto covers_view = [&](const SDL_FRect& r) {
        return r.x <= view.x + slack && r.y <= view.y + slack && r.x + r.w >= view.x + view.w - slack &&
               r.y + r.h >= view.y + view.h - slack;
    };
    for (std::size_t d = 0; d < drawn.size(); ++d) {
        const drawn_item& dim = drawn[d];
        // The alpha range leaves out faint tints as well as solid backgrounds, which hide what is
        // below instead of dimming it.
        if (dim.kind != draw_kind::image || dim.alpha < 0.3f || dim.alpha > 0.97f || !covers_view(dim.rect)) continue;
        const auto& img = *static_cast<const ui_image*>(dim.what);
        if (img.col.r + img.col.g + img.col.b > 0.6f) continue;   // a dim is dark
        // The dim's own object holds the pop-up, or the dim is the first thing inside a pop-up's
        // object; a backdrop alone at the top of its canvas leaves the pop-up to a canvas of its own.
        const game_object* holder = &dim.what->object();
        // A dim without children counts only as the first child of an object that itself has a
        // parent; that object is then taken as the pop-up. Otherwise the dim is skipped.
        if (holder->children().empty()) {
            const game_object* up = holder->parent();
            if (up == nullptr || up->parent() == nullptr || up->children().empty() || up->children().front() != holder) continue;
            holder = up;
        }
        const game_object& pop_up = *holder;
        for (std::size_t i = d + 1; i < drawn.size(); ++i) {
            const drawn_item& over = drawn[i];
            if (over.kind == draw_kind::button || over.alpha < 0.05f) continue;
            bool inside_pop_up = false;
            // Climbs from the item to the root; meeting the pop-up on the way, or being it, makes
            // the item part of the pop-up.
            for (const game_object* p = &over.what->object(); p != nullptr && !inside_pop_up; p = p->parent())
                inside_pop_up = p == &pop_up;
            if (!inside_pop_up) out.push_back("drawn over the dim of " + pop_up.name() + ": " + name_of(over));
        }
    }
    return out;
}

// The lines come grouped by check, with the bites out of letters last. One item can appear in
// several groups, for example a text that is both too small and overlapping.
std::vector<std::string> layout_faults(const std::vector<drawn_item>& drawn, const SDL_FRect& view, const layout_limits& limits) {
    std::vector<std::string> out = overlapping_texts(drawn, limits);
    for (const std::vector<std::string>& more :
         {small_texts(drawn, limits), drawn_under_full_screens(drawn, view, limits), drawn_over_dims(drawn, view, limits)})
        out.insert(out.end(), more.begin(), more.end());
    const std::vector<std::string> bites = pictures_over_texts(drawn, limits);
    out.insert(out.end(), bites.begin(), bites.end());
    return out;
}

}  // namespace grim::sdl
