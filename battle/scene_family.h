#pragma once
// A family of like objects (the coin pool, the damage-number slots, the castle looks) is written
// once in the scene as the children of one object, made with "repeat". The component names that
// parent in one field and keeps the members in an array, in child order.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/scene_fields.h"

namespace grim {

// Binds `field` to a parent object whose N children each carry a T; reports a wrong count or a
// child without the component, naming the field.
template <class T, std::size_t N>
void bind_family(field_binder& b, std::string_view field, std::array<T*, N>& out) {
    out.fill(nullptr);
    game_object* parent = nullptr;
    b.object(field, parent);
    if (parent == nullptr) return;
    const auto& kids = parent->children();
    if (kids.size() != N) {
        b.fail(field, "names '" + parent->name() + "', which must have " + std::to_string(N) + " children, not " +
                          std::to_string(kids.size()));
        return;
    }
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = kids[i]->get_component<T>();
        if (out[i] == nullptr) {
            b.fail(field, "names '" + parent->name() + "', whose child '" + kids[i]->name() +
                              "' lacks the component it needs");
            return;
        }
    }
}

// The objects themselves.
template <std::size_t N>
void bind_family(field_binder& b, std::string_view field, std::array<game_object*, N>& out) {
    out.fill(nullptr);
    game_object* parent = nullptr;
    b.object(field, parent);
    if (parent == nullptr) return;
    const auto& kids = parent->children();
    if (kids.size() != N) {
        b.fail(field, "names '" + parent->name() + "', which must have " + std::to_string(N) + " children, not " +
                          std::to_string(kids.size()));
        return;
    }
    for (std::size_t i = 0; i < N; ++i) out[i] = kids[i];
}

}  // namespace grim
