#pragma once
// A family of like objects (the coin pool, the damage-number slots, the castle looks) is written
// once in the scene as the children of one object, made with "repeat". The component names that
// parent in one field and keeps the members in an array, in child order. A family spread over the
// scene (the slot panels' texts, the slot skeletons) is named instead as a list of its objects.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine.h"
#include "platform/scene_fields.h"

namespace grim {

// Binds `field` to a parent object with exactly N children; reports a wrong count, naming the field.
template <std::size_t N>
bool bind_family(field_binder& b, std::string_view field, std::array<game_object*, N>& out) {
    out.fill(nullptr);
    game_object* parent = nullptr;
    b.object(field, parent);
    if (parent == nullptr) return false;
    const auto& kids = parent->children();
    if (kids.size() != N) {
        b.fail(field, "names '" + parent->name() + "', which must have " + std::to_string(N) + " children, not " +
                          std::to_string(kids.size()));
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) out[i] = kids[i];
    return true;
}

// The same family by the component T that each child carries.
template <class T, std::size_t N>
void bind_family(field_binder& b, std::string_view field, std::array<T*, N>& out) {
    out.fill(nullptr);
    std::array<game_object*, N> kids{};
    if (!bind_family(b, field, kids)) return;
    for (std::size_t i = 0; i < N; ++i) {
        game_object* kid = kids[i];
        out[i] = kid->get_component<T>();
        if (out[i] == nullptr) {
            b.fail(field, "names '" + kid->parent()->name() + "', whose child '" + kid->name() +
                              "' lacks the component it needs");
            return;
        }
    }
}

// A family named in the field as a list of exactly N objects, or of the component T on each.
// A field that is absent is reported by the binder; one with a wrong count is reported here.
template <class T, std::size_t N>
void bind_list(field_binder& b, std::string_view field, std::array<T*, N>& out) {
    std::vector<T*> got;
    if constexpr (std::is_same_v<T, game_object>) {
        b.objects(field, got);
    } else {
        b.component_refs(field, got);
    }
    if (got.size() != N) {
        if (b.has(field)) b.fail(field, "must name " + std::to_string(N) + " objects");
        return;
    }
    for (std::size_t i = 0; i < N; ++i) out[i] = got[i];
}

}  // namespace grim
