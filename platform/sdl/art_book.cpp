/*
 * Reads a JSON table of sprite looks and paints a sprite or skin into an RGBA image at the pixel
 * size asked for. Loading turns table text into lists of layers and pairs them with an optional
 * icon set; problems met on the way become log lines and loading goes on with what could be read.
 * When drawing, source_of() first decides between a clear image, a generated shape and the layered
 * picture, and draw() acts on that answer. Layers become SVG text, are rasterised through
 * SDL_image and are blended in list order, so later ones lie on top.
 */
#include "platform/sdl/art_book.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/sdl/sdl_include.h"

namespace grim::sdl {

namespace {

using nlohmann::json;

// Turns one entry of a sprite's list into a layer. An entry that is neither a string nor an
// object, or that has no usable "icon" and no "disc", gives nullopt. A bad "tint", "disc", "at" or
// "size" is reported but costs just that value: the layer is still returned with the default in
// its place.
std::optional<look_layer> layer_from(const json& v, const std::string& where, std::vector<std::string>& errors) {
    look_layer l;
    if (v.is_string()) {
        l.icon = v.get<std::string>();
        return l;
    }
    // Writes to `out` solely on success, so a wrong element leaves the default the caller put
    // there.
    auto number = [&](const json& n, float& out) {
        if (n.is_number()) out = n.get<float>();
        else errors.push_back(where + ": expected a number, got " + n.dump());
    };
    if (!v.is_object()) {
        errors.push_back(where + ": a layer is an icon name or an object, not " + v.dump());
        return std::nullopt;
    }
    // A string "icon" wins over "disc". For a disc `l.icon` stays empty, and that emptiness is
    // what source_of() and draw() later test to tell the two kinds apart.
    if (auto it = v.find("icon"); it != v.end() && it->is_string()) {
        l.icon = it->get<std::string>();
    } else if (auto d = v.find("disc"); d == v.end()) {
        errors.push_back(where + ": a layer names an \"icon\" or a \"disc\" colour");
        return std::nullopt;
    }
    // Both keys fill the same `tint` field. "disc" comes second, so its colour is the one that
    // stays when an entry has both.
    for (const char* key : {"tint", "disc"}) {
        auto it = v.find(key);
        if (it == v.end()) continue;
        if (!it->is_array() || it->size() < 3 || it->size() > 4) {
            errors.push_back(where + ": \"" + key + "\" is [r, g, b] or [r, g, b, a]");
            continue;
        }
        // Starting from ones makes a three-number colour opaque: [0.7, 0.85, 1] is stored with
        // alpha 1.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < it->size(); ++i) number((*it)[i], c[i]);
        l.tint = {c[0], c[1], c[2], c[3]};
    }
    if (auto it = v.find("at"); it != v.end()) {
        if (it->is_array() && it->size() == 2) {
            number((*it)[0], l.x);
            number((*it)[1], l.y);
        } else {
            errors.push_back(where + ": \"at\" is [x, y]");
        }
    }
    if (auto it = v.find("size"); it != v.end()) number(*it, l.size);
    // Keeps a zero or negative size from the table from reaching draw(), and bounds how large a
    // layer can be rasterised: at most four times the box's shorter side.
    l.size = std::clamp(l.size, 0.01f, 4.0f);
    return l;
}

// The name with its last number written "*" ("castle_5_7" -> "castle_5_*"); empty without one.
std::string wildcard_of(std::string_view name) {
    // Scans back from the end to just past the last digit, then back again to where that run of
    // digits starts. Text after the number is kept: "slot_12_x" gives end 7 and start 5, hence
    // "slot_*_x". The casts to unsigned char are needed because std::isdigit is undefined for
    // negative values.
    std::size_t end = name.size();
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
    if (end == 0) return {};
    std::size_t start = end;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1]))) --start;
    return std::string(name.substr(0, start)) + "*" + std::string(name.substr(end));
}

// Clamps before scaling, so a colour outside 0 to 1 cannot wrap round in the byte. 0.5 becomes
// 127.5 and rounds to 128.
Uint8 to_byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Draws `src` over `dst` with its top left at (x, y), its colours multiplied by `tint`.
void draw_over(art_image& dst, const art_image& src, int x0, int y0, color tint) {
    // Source-over blending with straight (not premultiplied) alpha. Pixels that fall outside `dst`
    // are skipped one by one, so a layer may overhang the box on any side and (x0, y0) may be
    // negative.
    for (int y = 0; y < src.height; ++y) {
        const int dy = y0 + y;
        if (dy < 0 || dy >= dst.height) continue;
        for (int x = 0; x < src.width; ++x) {
            const int dx = x0 + x;
            if (dx < 0 || dx >= dst.width) continue;
            const std::uint8_t* s = &src.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(src.width) + static_cast<std::size_t>(x)) * 4];
            const float a = s[3] / 255.0f * tint.a;
            // Besides saving work, this keeps `oa` above zero, and the colour below is divided by
            // it.
            if (a <= 0) continue;
            std::uint8_t* d = &dst.rgba[(static_cast<std::size_t>(dy) * static_cast<std::size_t>(dst.width) + static_cast<std::size_t>(dx)) * 4];
            const float da = d[3] / 255.0f;
            const float oa = a + da * (1 - a);
            const float k[3] = {tint.r, tint.g, tint.b};
            for (int c = 0; c < 3; ++c) {
                const float sc = s[c] / 255.0f * k[c], dc = d[c] / 255.0f;
                // The weighted sum is premultiplied, and dividing by `oa` brings it back to
                // straight alpha. A white source at alpha 0.5 over opaque black has oa = 1 and
                // gives 0.5, stored as 128; over a fully clear pixel oa = 0.5 and the colour stays
                // 1, stored as 255.
                d[c] = static_cast<std::uint8_t>(std::lround(std::clamp((sc * a + dc * da * (1 - a)) / oa, 0.0f, 1.0f) * 255.0f));
            }
            d[3] = static_cast<std::uint8_t>(std::lround(oa * 255.0f));
        }
    }
}

// The colour is written into the fill and its alpha is left out; draw() applies the alpha when it
// blends the disc. Radius 15 plus half the 1.6 stroke reaches 15.8, which just fits the 16 units
// from the centre to the edge of the view box.
std::string disc_svg(color c) {
    char fill[16];
    std::snprintf(fill, sizeof fill, "#%02x%02x%02x", to_byte(c.r), to_byte(c.g), to_byte(c.b));
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
                       "<circle cx=\"16\" cy=\"16\" r=\"15\" fill=\"") + fill + "\" stroke=\"#141418\" stroke-width=\"1.6\"/></svg>";
}

// A side of zero or less becomes 1, so the result has at least one pixel and draw() can take its
// measurements from it.
art_image clear_image(int w, int h) {
    art_image img;
    img.width = std::max(1, w);
    img.height = std::max(1, h);
    img.rgba.assign(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4, 0);
    return img;
}

}  // namespace

look_table look_table::parse(std::string_view text, std::vector<std::string>& errors) {
    look_table t;
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next check catches.
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        errors.push_back("the look table is not a JSON object");
        return t;
    }
    if (auto s = doc.find("sprites"); s != doc.end() && s->is_object()) {
        for (const auto& [name, layers] : s->items()) {
            if (!layers.is_array()) {
                errors.push_back(name + ": expected a list of layers");
                continue;
            }
            std::vector<look_layer> out;
            for (const auto& v : layers)
                if (auto l = layer_from(v, name, errors)) out.push_back(std::move(*l));
            // Stored even when no layer was accepted. The name then has an empty list, which
            // source_of() treats as nothing to draw, not as a name missing from the table.
            t.sprites_[name] = std::move(out);
        }
    }
    if (auto s = doc.find("skins"); s != doc.end() && s->is_object()) {
        for (const auto& [skin, sprite] : s->items()) {
            if (sprite.is_string()) t.skins_[skin] = sprite.get<std::string>();
            else errors.push_back("skin " + skin + ": expected a sprite name");
        }
    }
    return t;
}

// The exact name is tried first, so a table can hold "castle_5_*" and still give "castle_5_7" a
// look of its own. The pointer refers into the table and lasts as long as the table does.
const std::vector<look_layer>* look_table::layers_of(std::string_view sprite) const {
    if (auto it = sprites_.find(std::string(sprite)); it != sprites_.end()) return &it->second;
    const std::string any = wildcard_of(sprite);
    if (any.empty()) return nullptr;
    auto it = sprites_.find(any);
    return it != sprites_.end() ? &it->second : nullptr;
}

// The view points at the string held in the map, so it must not outlive the table.
std::string_view look_table::sprite_of_skin(std::string_view skin) const {
    auto it = skins_.find(std::string(skin));
    return it != skins_.end() ? std::string_view(it->second) : std::string_view();
}

std::string art_book::default_icon_set_file() {
    if (const char* f = std::getenv("GRIM_ICON_SET"); f != nullptr && *f != '\0') return f;
#ifdef GRIM_ICON_SUBSET_FILE
    // The error_code overload makes a failed lookup count as absent instead of throwing. The
    // choices after this are returned unchecked; load() logs a set that cannot be read.
    if (std::error_code ec; std::filesystem::exists(GRIM_ICON_SUBSET_FILE, ec)) return GRIM_ICON_SUBSET_FILE;
#endif
#ifdef GRIM_ICON_SET_FILE
    return GRIM_ICON_SET_FILE;
#else
    return "icons.json";
#endif
}

std::shared_ptr<const art_book> art_book::load(const std::string& asset_dir, const std::string& icon_set_file, log_sink& log) {
    const std::string table_file = asset_dir + "/art/looks.json";
    // Stays empty when the file cannot be opened, so that layers_of() finds no name and
    // source_of() falls back to generated shapes.
    look_table looks;
    std::ifstream in(table_file);
    if (!in) {
        log.warning("look table '" + table_file + "' cannot be read: every sprite is a generated shape");
    } else {
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> errors;
        looks = look_table::parse(text.str(), errors);
        for (const auto& e : errors) log.warning("look table '" + table_file + "': " + e);
    }
    std::string error;
    std::optional<icon_set> icons = icon_set::read(icon_set_file, error);
    if (!icons)
        log.warning("icon set not found (" + error + "): sprites are drawn as generated shapes; scripts/deps.sh installs it");
    return std::make_shared<art_book>(std::move(looks), std::move(icons));
}

// The order of the tests matters. An empty list is recognised before the icon set is looked at, so
// blank entries stay blank when there is no set. One missing icon turns the whole sprite into a
// generated shape, so a picture with some of its layers absent is not shown.
art_source art_book::source_of(std::string_view sprite) const {
    if (sprite == blank_sprite_name) return art_source::nothing;
    const std::vector<look_layer>* layers = looks_.layers_of(sprite);
    if (layers == nullptr) return art_source::generated;
    if (layers->empty()) return art_source::nothing;
    if (!icons_) return art_source::generated;
    for (const look_layer& l : *layers)
        if (!l.icon.empty() && !icons_->has(l.icon)) return art_source::generated;
    return art_source::icons;
}

art_image art_book::draw(std::string_view sprite, int width, int height, bool mirrored) const {
    switch (source_of(sprite)) {
        case art_source::nothing: return clear_image(width, height);
        case art_source::generated: return draw_sprite(sprite, width, height, mirrored);
        case art_source::icons: break;
    }
    art_image img = clear_image(width, height);
    const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
    // layers_of() cannot be null here, since source_of() answers `icons` only after finding a list
    // with layers in it.
    for (const look_layer& l : *looks_.layers_of(sprite)) {
        // In a 200 x 100 box a layer with "at" [0.5, 0.14] and size 0.5 has side 50. If it comes
        // back as 50 x 50, its corner is at x0 = 100 - 25 = 75 and y0 = 14 - 25 = -11, and
        // draw_over() cuts off the top 11 rows.
        const int side = std::max(1, static_cast<int>(std::lround(std::min(w, h) * l.size)));
        const std::optional<std::string> svg = l.icon.empty() ? disc_svg(l.tint) : icons_->svg(l.icon);
        if (!svg) continue;
        const art_image layer = rasterise_svg(*svg, side, side);
        if (layer.width == 0) continue;
        const int x0 = static_cast<int>(std::lround(l.x * w - static_cast<float>(layer.width) * 0.5f));
        const int y0 = static_cast<int>(std::lround(l.y * h - static_cast<float>(layer.height) * 0.5f));
        // A disc already has its colour in the SVG, so just its alpha is passed on; passing the
        // full tint would multiply the colour in twice.
        draw_over(img, layer, x0, y0, l.icon.empty() ? color{1, 1, 1, l.tint.a} : l.tint);
    }
    // Flipping the finished picture also moves off-centre layers to the other side, which flipping
    // them singly would not do.
    if (mirrored) return mirror(img);
    return img;   // moved out, not copied as a conditional expression would
}

// A skin the table does not name is drawn as a figure from the skin's own name; otherwise it takes
// the same path as its sprite.
art_image art_book::draw_skin(std::string_view skin, int width, int height, bool mirrored) const {
    const std::string_view sprite = sprite_of_skin(skin);
    if (sprite.empty()) return draw_figure(skin, width, height, mirrored);
    return draw(sprite, width, height, mirrored);
}

art_image rasterise_svg(const std::string& svg, int width, int height) {
    art_image out;
    // SDL reads straight from the string's memory without copying it, so `svg` has to stay alive
    // until the stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (rw == nullptr) return out;
    SDL_Surface* loaded = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (loaded == nullptr) return out;
    // RGBA32 means the bytes R, G, B, A in memory on either endianness, the layout draw_over()
    // indexes. A conversion makes a second surface, so up to two have to be freed below; if it
    // fails, `out` stays empty.
    SDL_Surface* s = loaded->format->format == SDL_PIXELFORMAT_RGBA32 ? loaded : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    if (s != nullptr) {
        out.width = s->w;
        out.height = s->h;
        out.rgba.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4);
        SDL_LockSurface(s);
        // Copied row by row because a surface's pitch may be larger than width * 4, while `rgba`
        // has no padding.
        for (int y = 0; y < s->h; ++y)
            std::copy_n(static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                        static_cast<std::size_t>(s->w) * 4, out.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w) * 4);
        SDL_UnlockSurface(s);
        if (s != loaded) SDL_FreeSurface(s);
    }
    SDL_FreeSurface(loaded);
    return out;
}

}  // namespace grim::sdl
