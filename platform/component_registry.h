#pragma once
// Every component type that scenes may name, with the methods scene buttons may call,
// and the resets of the game's shared state.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace grim {

class component;

// The optional argument a scene button passes to the method it calls.
using method_arg = std::variant<std::monostate, int, std::string>;
enum class arg_kind { none, integer, text };

struct method_entry {
    std::string name;
    arg_kind kind = arg_kind::none;
    std::function<void(component&, const method_arg&)> call;
};

// Whether a component type has frame or physics-step work of its own (it, or a base between it and
// component, declares update or fixed_update); the scene calls only those each frame.
template <class T>
inline constexpr bool has_own_update = !std::is_same_v<decltype(&T::update), void (component::*)()>;
template <class T>
inline constexpr bool has_own_fixed_update = !std::is_same_v<decltype(&T::fixed_update), void (component::*)()>;

struct component_type {
    std::string name;
    std::function<std::unique_ptr<component>()> make;
    std::vector<method_entry> methods;
    bool updates = true;         // has_own_update of the type
    bool fixed_updates = true;   // has_own_fixed_update of the type

    const method_entry* find_method(std::string_view method) const {
        for (const auto& m : methods)
            if (m.name == method) return &m;
        return nullptr;
    }
};

template <class T>
class component_type_builder;

class component_registry {
public:
    template <class T>
    component_type_builder<T> add(std::string name);

    const component_type* find(std::string_view name) const;
    const component_type* find(std::type_index t) const;
    template <class T>
    const component_type* find() const { return find(std::type_index(typeid(T))); }

    // A reset of shared state, run before a scene that asks for it is created, and by tests.
    void add_state_reset(std::function<void()> reset) { resets_.push_back(std::move(reset)); }
    void reset_game_state() const {
        for (const auto& r : resets_) r();
    }

private:
    template <class T>
    friend class component_type_builder;
    std::vector<std::unique_ptr<component_type>> types_;
    std::unordered_map<std::string, component_type*> by_name_;
    std::unordered_map<std::type_index, component_type*> by_type_;
    std::vector<std::function<void()>> resets_;
};

template <class T>
class component_type_builder {
public:
    explicit component_type_builder(component_type& t) : t_(t) {}

    component_type_builder& method(std::string name, void (T::*m)()) {
        t_.methods.push_back({std::move(name), arg_kind::none,
                              [m](component& c, const method_arg&) { (static_cast<T&>(c).*m)(); }});
        return *this;
    }
    component_type_builder& method(std::string name, void (T::*m)(int)) {
        t_.methods.push_back({std::move(name), arg_kind::integer, [m](component& c, const method_arg& a) {
                                  (static_cast<T&>(c).*m)(std::get<int>(a));
                              }});
        return *this;
    }
    component_type_builder& method(std::string name, void (T::*m)(const std::string&)) {
        t_.methods.push_back({std::move(name), arg_kind::text, [m](component& c, const method_arg& a) {
                                  (static_cast<T&>(c).*m)(std::get<std::string>(a));
                              }});
        return *this;
    }
    component_type_builder& method(std::string name, void (T::*m)(std::string)) {
        t_.methods.push_back({std::move(name), arg_kind::text, [m](component& c, const method_arg& a) {
                                  (static_cast<T&>(c).*m)(std::get<std::string>(a));
                              }});
        return *this;
    }

private:
    component_type& t_;
};

template <class T>
component_type_builder<T> component_registry::add(std::string name) {
    auto t = std::make_unique<component_type>();
    t->name = name;
    t->make = [] { return std::unique_ptr<component>(std::make_unique<T>()); };
    t->updates = has_own_update<T>;
    t->fixed_updates = has_own_fixed_update<T>;
    component_type* raw = t.get();
    types_.push_back(std::move(t));
    by_name_[name] = raw;
    by_type_[std::type_index(typeid(T))] = raw;
    return component_type_builder<T>(*raw);
}

// The engine's own components (texts, images, buttons, sprites, bodies, particles, audio, skeletons, camera).
void register_engine_components(component_registry& registry);

}  // namespace grim
