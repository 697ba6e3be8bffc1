#pragma once
// Sprites and sound clips are named; the catalogue gives each name a small id so that
// components keep and compare them cheaply. Backends make the art and sound for each name.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace grim {

struct sprite {
    std::int32_t id = -1;   // -1: no sprite
    explicit operator bool() const { return id >= 0; }
    friend bool operator==(const sprite&, const sprite&) = default;
};

// The sprite that draws nothing: what a blank entry of a sprite list (null in a scene) holds, so
// that an image showing "no star" or "no letter" is empty rather than a plain box.
inline constexpr std::string_view blank_sprite_name = "none";

struct audio_clip {
    std::int32_t id = -1;
    explicit operator bool() const { return id >= 0; }
    friend bool operator==(const audio_clip&, const audio_clip&) = default;
};

class asset_catalog {
public:
    sprite sprite_named(std::string_view name) { return sprite{intern(sprites_, sprite_names_, name)}; }
    audio_clip clip_named(std::string_view name) { return audio_clip{intern(clips_, clip_names_, name)}; }
    const std::string& name_of(sprite s) const { return lookup(sprite_names_, s.id); }
    const std::string& name_of(audio_clip c) const { return lookup(clip_names_, c.id); }
    std::size_t sprite_count() const { return sprite_names_.size(); }

private:
    static std::int32_t intern(std::unordered_map<std::string, std::int32_t>& ids, std::vector<std::string>& names,
                               std::string_view name);
    static const std::string& lookup(const std::vector<std::string>& names, std::int32_t id);

    std::unordered_map<std::string, std::int32_t> sprites_, clips_;
    std::vector<std::string> sprite_names_, clip_names_;
};

}  // namespace grim
