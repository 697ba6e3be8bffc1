#pragma once
// How a component declares the fields its scene sets. Loading checks each declared field
// and reports the scene, object and field that is missing or of the wrong kind.
//
//   void bind_fields(field_binder& b) override {
//       b.component_ref(GRIM_FIELD(loading_text));        // the ui_text on the object in field "loading_text"
//       b.number(GRIM_FIELD(timerset), field_need::optional);
//       b.object("skill_" + std::to_string(n) + "_obj", skill_obj[n - 1]);   // a name the member lacks
//   }
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/assets.h"
#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/geometry.h"

namespace grim {

namespace detail {
// Not constexpr: reaching it while a field name is worked out at compile time stops the build.
inline void field_name_must_be_a_plain_member_name() {}
}  // namespace detail

// The scene field named as the member is; only a plain identifier qualifies, so that
// GRIM_FIELD(p.obj) or GRIM_FIELD(arr[1]) is a build error rather than a field "p.obj".
consteval std::string_view member_field_name(std::string_view name) {
    bool ok = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name) {
        const bool ident = c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        ok = ok && ident;
    }
    if (!ok) detail::field_name_must_be_a_plain_member_name();
    return name;
}

// Names a field once: the scene field that bears the member's own name, and the member it fills.
// `b.component_ref(GRIM_FIELD(castle_hp_bar))` is `b.component_ref(GRIM_FIELD(castle_hp_bar))`.
#define GRIM_FIELD(member) ::grim::member_field_name(#member), member

enum class field_need { required, optional };

// A button's binding: which object's method it calls, with which argument.
struct method_binding {
    component* target = nullptr;
    const method_entry* method = nullptr;
    method_arg arg;
    void invoke() const {
        if (target != nullptr && method != nullptr) method->call(*target, arg);
    }
};

class field_binder {
public:
    virtual ~field_binder() = default;

    virtual bool has(std::string_view field) const = 0;

    virtual void object(std::string_view field, game_object*& out, field_need need = field_need::required) = 0;
    virtual void objects(std::string_view field, std::vector<game_object*>& out,
                         field_need need = field_need::required) = 0;
    virtual void number(std::string_view field, float& out, field_need need = field_need::required) = 0;
    virtual void number(std::string_view field, int& out, field_need need = field_need::required) = 0;
    virtual void text(std::string_view field, std::string& out, field_need need = field_need::required) = 0;
    virtual void flag(std::string_view field, bool& out, field_need need = field_need::required) = 0;
    virtual void colour(std::string_view field, color& out, field_need need = field_need::required) = 0;
    virtual void sprite_ref(std::string_view field, sprite& out, field_need need = field_need::required) = 0;
    virtual void sprites(std::string_view field, std::vector<sprite>& out, field_need need = field_need::required) = 0;
    virtual void clip(std::string_view field, audio_clip& out, field_need need = field_need::required) = 0;
    virtual void methods(std::string_view field, std::vector<method_binding>& out,
                         field_need need = field_need::optional) = 0;

    // A component of type T on the referenced object(s).
    template <class T>
    void component_ref(std::string_view field, T*& out, field_need need = field_need::required) {
        game_object* o = nullptr;
        object(field, o, need);
        if (o == nullptr) return;
        out = o->get_component<T>();
        if (out == nullptr) missing_component(field, *o, typeid(T));
    }
    template <class T>
    void component_refs(std::string_view field, std::vector<T*>& out, field_need need = field_need::required) {
        std::vector<game_object*> os;
        objects(field, os, need);
        out.clear();
        for (game_object* o : os) {
            if (o == nullptr) {   // a name not found in the scene: reported already
                out.push_back(nullptr);
                continue;
            }
            T* c = o->get_component<T>();
            if (c == nullptr) missing_component(field, *o, typeid(T));
            out.push_back(c);
        }
    }

    // Reports a field that the component cannot use, naming the scene, object and field.
    virtual void fail(std::string_view field, std::string_view problem) = 0;

protected:
    virtual void missing_component(std::string_view field, const game_object& o, const std::type_info& type) = 0;
};

}  // namespace grim
