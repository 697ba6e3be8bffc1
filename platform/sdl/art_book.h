#pragma once
// What every sprite and skeleton skin of the game looks like, and drawing it at the size it is
// shown. The look table (assets/art/looks.json) gives a sprite name one or more icons of the icon
// set, each placed, sized and tinted in the sprite's box; a skin draws as the sprite it names, so
// a monster is the same picture on the gate, in the slots and in the book. A sprite the table
// does not name, or whose icons the set lacks, is a generated shape (placeholder_art); a table
// entry with no icons draws nothing (the blank entry of a list).
//
//   { "sprites": { "monster_thumb_3": ["wolf"],
//                  "monster_thumb_25": ["microbe", {"icon": "crown", "at": [0.5, 0.14], "size": 0.5}],
//                  "castle_5_*": [{"icon": "castle", "tint": [0.7, 0.85, 1]}],
//                  "none": [] },
//     "skins": { "wolf": "monster_thumb_3", "default": "none" } }
//
// A layer's "at" is its centre as a share of the box (from the top left), "size" its side as a
// share of the box's shorter side (1 by default), "tint" multiplies its colours; "disc" instead
// of "icon" is a round plate of that colour. A name whose last number is not in the table takes
// the entry with that number written "*".
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "platform/log.h"
#include "platform/sdl/icon_set.h"
#include "platform/sdl/placeholder_art.h"

namespace grim::sdl {

struct look_layer {
    std::string icon;              // empty for a disc
    color tint{1, 1, 1, 1};        // the disc's colour, or what multiplies the icon's
    float x = 0.5f, y = 0.5f;      // centre, as a share of the box
    float size = 1;                // side, as a share of the box's shorter side
};

class look_table {
public:
    // Problems are listed in `errors`; entries that cannot be read are left out.
    static look_table parse(std::string_view text, std::vector<std::string>& errors);

    // The layers of a sprite; null when the table does not name it.
    const std::vector<look_layer>* layers_of(std::string_view sprite) const;
    // The sprite a skin draws as; empty when the table does not name the skin.
    std::string_view sprite_of_skin(std::string_view skin) const;
    const std::unordered_map<std::string, std::vector<look_layer>>& sprites() const { return sprites_; }

private:
    std::unordered_map<std::string, std::vector<look_layer>> sprites_;
    std::unordered_map<std::string, std::string> skins_;
};

enum class art_source { icons, generated, nothing };

class art_book {
public:
    art_book(look_table looks, std::optional<icon_set> icons) : looks_(std::move(looks)), icons_(std::move(icons)) {}

    // The table from `asset_dir`/art/looks.json and the icon set from `icon_set_file`. Each that
    // cannot be read is one line in the log, and the art falls back to generated shapes.
    static std::shared_ptr<const art_book> load(const std::string& asset_dir, const std::string& icon_set_file, log_sink& log);
    // GRIM_ICON_SET from the environment, else the icons of the look table that the build wrote
    // out of the set scripts/icons.sh installs, else that whole set.
    static std::string default_icon_set_file();

    art_source source_of(std::string_view sprite) const;
    // The sprite at `width` x `height` pixels (nothing drawn: a clear image).
    art_image draw(std::string_view sprite, int width, int height, bool mirrored) const;
    // What a skin draws as: a sprite of the table, or "" for a creature made from the skin's name.
    std::string_view sprite_of_skin(std::string_view skin) const { return looks_.sprite_of_skin(skin); }
    art_image draw_skin(std::string_view skin, int width, int height, bool mirrored) const;

    bool has_icons() const { return icons_.has_value(); }
    const look_table& looks() const { return looks_; }

private:
    look_table looks_;
    std::optional<icon_set> icons_;
};

// An SVG document drawn at `width` x `height` pixels (kept in proportion, centred); an empty
// image when SDL_image cannot read it.
art_image rasterise_svg(const std::string& svg, int width, int height);

}  // namespace grim::sdl
