/*
 * Finds a registered component type by its scene name or its C++ type; null means nothing was
 * registered under it.
 */
#include "platform/component_registry.h"

namespace grim {

const component_type* component_registry::find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
}

const component_type* component_registry::find(std::type_index t) const {
    auto it = by_type_.find(t);
    return it == by_type_.end() ? nullptr : it->second;
}

}  // namespace grim
