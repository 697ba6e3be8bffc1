#pragma once
// An icon set in the Iconify JSON format, as its npm package installs it: one file holding every
// icon's SVG body and box. The file is large (some megabytes) and the game needs a few dozen of
// its icons, so reading it indexes the icons in one pass over the text and keeps the bodies as
// they stand; an icon's SVG document is written out only when it is asked for.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace grim::sdl {

class icon_set {
public:
    // Reads and indexes the file; nothing, with the reason in `error`, when it cannot be read or
    // is not an icon set.
    static std::optional<icon_set> read(const std::string& file, std::string& error);
    // The same from text in memory.
    static std::optional<icon_set> parse(std::string text, std::string& error);

    bool has(std::string_view name) const { return find(name) != nullptr; }
    // A whole SVG document of the icon ("<svg ... viewBox=...>body</svg>"); nothing when the set
    // has no icon of that name (aliases are followed).
    std::optional<std::string> svg(std::string_view name) const;
    std::size_t size() const { return icons_.size(); }
    // The icons of `names` (aliases followed; those the set lacks are added to `missing`) as an
    // icon set of their own in the same format: the few the game draws, read in a moment.
    std::string subset(const std::vector<std::string>& names, std::vector<std::string>& missing) const;

private:
    struct entry {
        std::string_view body;   // as written in the file, JSON escapes and all
        int left = 0, top = 0;
        int width = 0, height = 0;   // 0: the set's own
    };
    const entry* find(std::string_view name) const;

    std::unique_ptr<std::string> text_;   // the file; the entries point into it
    std::unordered_map<std::string_view, entry> icons_;
    std::unordered_map<std::string_view, std::string_view> aliases_;
    int width_ = 16, height_ = 16;
};

}  // namespace grim::sdl
