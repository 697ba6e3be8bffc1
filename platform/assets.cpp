/*
 * Turns names into dense ids and back; an empty name becomes -1, which `lookup` turns back into an
 * empty string.
 */
#include "platform/assets.h"

namespace grim {

std::int32_t asset_catalog::intern(std::unordered_map<std::string, std::int32_t>& ids, std::vector<std::string>& names,
                                   std::string_view name) {
    if (name.empty()) return -1;
    auto it = ids.find(std::string(name));
    if (it != ids.end()) return it->second;
    // The id is the name's index in `names`: the third distinct name gets 2. Entries must
    // therefore never be removed or reordered.
    const auto id = static_cast<std::int32_t>(names.size());
    names.emplace_back(name);
    ids.emplace(std::string(name), id);
    return id;
}

const std::string& asset_catalog::lookup(const std::vector<std::string>& names, std::int32_t id) {
    static const std::string none;
    if (id < 0 || static_cast<std::size_t>(id) >= names.size()) return none;
    return names[static_cast<std::size_t>(id)];
}

}  // namespace grim
