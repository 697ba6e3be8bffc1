// Writes the icons the look table uses, out of the whole icon set, into a small icon set of their
// own, which the game reads at its start in a moment (the whole set is some megabytes):
//   icon_subset LOOKS.json ICONS.json OUT.json
// The file is written beside OUT and renamed into place once complete. Icons the table names but
// the set lacks are listed; those sprites draw as generated shapes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/art_book.h"
#include "platform/sdl/icon_set.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: icon_subset LOOKS.json ICONS.json OUT.json\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "icon_subset: cannot read the look table '%s'\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    const grim::sdl::look_table looks = grim::sdl::look_table::parse(text.str(), errors);
    for (const std::string& e : errors) std::fprintf(stderr, "icon_subset: %s: %s\n", argv[1], e.c_str());
    std::string error;
    const auto icons = grim::sdl::icon_set::read(argv[2], error);
    if (!icons) {
        std::fprintf(stderr, "icon_subset: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> names;
    for (const auto& [sprite, layers] : looks.sprites())
        for (const grim::sdl::look_layer& l : layers)
            if (!l.icon.empty()) names.push_back(l.icon);
    std::sort(names.begin(), names.end());
    std::vector<std::string> missing;
    const std::string subset = icons->subset(names, missing);
    for (const std::string& m : missing) std::fprintf(stderr, "icon_subset: the icon set has no icon '%s'\n", m.c_str());
    const std::string out = argv[3], part = out + ".part";
    {
        std::ofstream o(part, std::ios::binary | std::ios::trunc);
        o << subset;
        if (!o.flush()) {
            std::fprintf(stderr, "icon_subset: cannot write '%s'\n", part.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, out, ec);
    if (ec) {
        std::fprintf(stderr, "icon_subset: cannot rename '%s' to '%s': %s\n", part.c_str(), out.c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
