/*
 * Runs scenes of objects and components frame by frame. activate builds a scene from its text and
 * swaps it in; frame then drives it through physics steps, starts, updates and routines. A
 * component's awoken, started and destroyed flags are set and not taken back, and the passes
 * combine them with enabled_ and the parent chain's activity to decide whom to call. Destroying
 * only marks; the memory goes in remove_destroyed at the end of the frame, or at unload. Objects
 * own their components while the scene's lists hold plain pointers, so removing an object has to
 * clear those lists too.
 */
#include "platform/engine.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/component_registry.h"
#include <stdexcept>

#include "platform/local_games_service.h"
#include "platform/preference_store.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace grim {

// ---- component ----

engine& component::eng() const { return object_->eng(); }

void component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Raised even when the object is inactive: it is only a hint, and run_starts tests each
    // component again.
    if (on && !started_) object_->owner_scene().start_check_ = true;
    // No callback is due yet in these states. enabled_ is stored all the same, and
    // propagate_active reads it when the object becomes active.
    if (!awoken_ || !object_->active_in_hierarchy() || destroyed_) return;
    if (on) {
        on_enable();
    } else {
        on_disable();
    }
}

bool component::is_active_and_enabled() const { return enabled_ && !destroyed_ && object_->active_in_hierarchy(); }

routine_handle component::start_routine(routine r, std::string_view name) {
    if (!object_->active_in_hierarchy() || destroyed_) {
        eng().log().warning("routine '" + std::string(name) + "' not started: object '" + object_->name() +
                         "' is inactive");
        return {};
    }
    return eng().routines().start(this, std::move(r), name);
}

void component::stop_routine(routine_handle h) { eng().routines().stop(h); }
void component::stop_routine(std::string_view name) { eng().routines().stop(this, name); }
void component::stop_all_routines() { eng().routines().stop_all(this); }

// ---- game_object ----

engine& game_object::eng() const { return scene_->eng(); }

bool game_object::active_in_hierarchy() const {
    for (const game_object* o = this; o != nullptr; o = o->parent_)
        if (!o->active_ || o->destroyed_) return false;
    return true;
}

void game_object::set_active(bool on) {
    if (active_ == on) return;
    // Taken before the flag changes, because propagate_active runs callbacks only when the old and
    // new states differ. Under an inactive parent both are false and nothing runs.
    const bool was = active_in_hierarchy();
    active_ = on;
    propagate_active(was);
}

// Runs the enable and disable callbacks of every object whose activity in the hierarchy changed.
// Becoming inactive stops the routines of the object's components.
void game_object::propagate_active(bool was_active) {
    const bool now = active_in_hierarchy();
    if (was_active != now) {
        for (auto& c : components_) {
            if (c->destroyed_) continue;
            if (now) {
                if (!c->started_) scene_->start_check_ = true;
                // Does nothing for a component already awoken, so awake comes once, before the
                // first on_enable, and later activations run on_enable alone.
                scene_->awake_component(*c);
                if (c->enabled_) c->on_enable();
            } else {
                if (c->enabled_ && c->awoken_) c->on_disable();
                c->stop_all_routines();
            }
        }
    }
    for (game_object* child : children_) {
        if (!child->active_) continue;  // its own state keeps it inactive either way
        // A child whose own flag is on follows its parent, so the parent's old state stands for
        // the child's as well.
        child->propagate_active(was_active);
    }
}

// Keeps the local position and scale, so the world values follow the new parent. Moving an active
// object under an inactive parent runs its disable callbacks; a null parent makes it a root.
void game_object::set_parent(game_object* p) {
    if (p == parent_ || p == this) return;
    const bool was = active_in_hierarchy();
    if (parent_ != nullptr) std::erase(parent_->children_, this);
    parent_ = p;
    if (p != nullptr) p->children_.push_back(this);
    propagate_active(was);
}

game_object* game_object::find_child(std::string_view child_name) const {
    for (game_object* c : children_)
        if (c->name_ == child_name) return c;
    return nullptr;
}

vec3 game_object::world_scale() const {
    vec3 s = local_scale;
    for (const game_object* p = parent_; p != nullptr; p = p->parent_) {
        s.x *= p->local_scale.x;
        s.y *= p->local_scale.y;
        s.z *= p->local_scale.z;
    }
    return s;
}

// Offsets are scaled by the parent's whole chain, and local_rotation plays no part. A child at x 3
// under a root at x 10 with scale 2 lands at 10 + 3 × 2 = 16.
vec3 game_object::world_position() const {
    if (parent_ == nullptr) return local_position;
    const vec3 pp = parent_->world_position();
    const vec3 ps = parent_->world_scale();
    return {pp.x + local_position.x * ps.x, pp.y + local_position.y * ps.y, pp.z + local_position.z * ps.z};
}

// Takes ownership and sets the back links only. The caller still has to register the component
// with the scene, after this call, since registration reads type_.
void game_object::add_existing(std::unique_ptr<component> c, const component_type* type) {
    c->object_ = this;
    c->type_ = type;
    components_.push_back(std::move(c));
}

// ---- scene ----

scene::~scene() { unload(); }

// The returned reference survives later creations, because the list holds pointers and only those
// move when it grows. It ends when the object is removed.
game_object& scene::create_object(std::string name, game_object* parent) {
    objects_.push_back(std::make_unique<game_object>(*this, std::move(name)));
    game_object& o = *objects_.back();
    if (parent != nullptr) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    return o;
}

void scene::register_component(component& c) {
    components_.push_back(&c);
    pending_start_.push_back(&c);
    start_check_ = true;
    // A component of a type the registry does not know may have work of its own.
    if (c.type_ == nullptr || c.type_->updates) updaters_.push_back(&c);
    if (c.type_ == nullptr || c.type_->fixed_updates) steppers_.push_back(&c);
}

void scene::awake_component(component& c) {
    if (c.awoken_ || c.destroyed_ || !c.object_->active_in_hierarchy()) return;
    // Set before the call, so that an awake which toggles its own object cannot be entered a
    // second time.
    c.awoken_ = true;
    c.awake();
}

void scene::destroy(game_object& obj) {
    if (obj.destroyed_) return;
    const bool was = obj.active_in_hierarchy();
    // Children go first, while this object is still unmarked. Were destroyed_ set earlier, they
    // would count as inactive and miss their on_disable.
    for (game_object* child : obj.children_) destroy(*child);
    for (auto& c : obj.components_) {
        if (c->destroyed_) continue;
        if (was && c->enabled_ && c->awoken_) c->on_disable();
        c->stop_all_routines();
        // A component that never woke, such as one on a screen never shown, gets no on_destroy
        // either.
        if (c->awoken_) c->on_destroy();
        c->destroyed_ = true;
    }
    // Only a mark: pointers taken earlier in the frame stay readable until remove_destroyed frees
    // the object.
    obj.destroyed_ = true;
    has_destroyed_ = true;
}

// Searches in creation order and also finds inactive objects, unlike find_component by default.
game_object* scene::find(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->destroyed() && o->name() == name) return o.get();
    return nullptr;
}

std::vector<game_object*> scene::find_all(std::string_view name) const {
    std::vector<game_object*> out;
    for (const auto& o : objects_)
        if (!o->destroyed() && o->name() == name) out.push_back(o.get());
    return out;
}

void scene::run_starts() {
    // Most of a scene waits on inactive screens; nothing of it can start until some of it is
    // activated, enabled or created.
    if (pending_start_.empty() || !start_check_) return;
    // Lowered before the callbacks run, so a start that creates or activates something raises it
    // again for the next frame.
    start_check_ = false;
    // Types not listed share the last rank: with two names listed they get 2, after 0 and 1. The
    // stable sort then keeps their creation order.
    auto rank = [this](const component* c) {
        const std::string& n = c->type_ != nullptr ? c->type_->name : std::string();
        auto it = std::find(start_order_.begin(), start_order_.end(), n);
        return it == start_order_.end() ? start_order_.size() : static_cast<std::size_t>(it - start_order_.begin());
    };
    // The stated order holds for the scene's first frame; later components start in creation order.
    if (!start_order_.empty())
        std::stable_sort(pending_start_.begin(), pending_start_.end(),
                         [&](const component* a, const component* b) { return rank(a) < rank(b); });
    // A start may create components; those wait for the next frame.
    const std::size_t n = pending_start_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Read by index because a start may append to this list and move its storage, which would
        // break an iterator.
        component* c = pending_start_[i];
        // Tested at its turn, since an earlier start in this pass may have disabled or destroyed
        // this component.
        if (c->destroyed_ || c->started_ || !c->is_active_and_enabled()) continue;
        c->started_ = true;
        c->start();
    }
    // Components still inactive or disabled remain in the list and wait for a later pass.
    std::erase_if(pending_start_, [](const component* c) { return c->started_ || c->destroyed_; });
    start_order_.clear();
}

void scene::run_updates() {
    // The count is fixed up front, so components created by an update are not visited in this
    // pass.
    const std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        component* c = updaters_[i];
        if (c->started_ && c->is_active_and_enabled()) c->update();
    }
}

void scene::run_fixed_step() {
    const std::size_t n = steppers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        component* c = steppers_[i];
        if (c->started_ && c->is_active_and_enabled()) c->fixed_update();
    }
    const float dt = engine_->time().fixed_delta_time;
    // Bodies move after the callbacks, so what a fixed_update changes on a body is in place before
    // that body steps.
    for (body2d* b : bodies_)
        if (b->is_active_and_enabled()) b->step(dt, default_gravity);
}

// Does not ask for started_, so an application event can reach a component before its start has
// run.
void scene::dispatch(const std::function<void(component&)>& call) {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        component* c = components_[i];
        if (c->is_active_and_enabled()) call(*c);
    }
}

void scene::remove_destroyed() {
    if (!has_destroyed_) return;
    has_destroyed_ = false;
    auto gone = [](const component* c) { return c->destroyed_; };
    // The plain pointer lists are purged while the components still exist, because the test reads
    // their flag. Freeing objects_ first would leave these lines reading freed memory.
    std::erase_if(components_, gone);
    std::erase_if(updaters_, gone);
    std::erase_if(steppers_, gone);
    std::erase_if(pending_start_, gone);
    std::erase_if(bodies_, [](const body2d* b) { return b->destroyed_; });
    for (auto& o : objects_)
        if (!o->destroyed_) std::erase_if(o->children_, [](const game_object* ch) { return ch->destroyed_; });
    for (auto& o : objects_)
        if (o->destroyed_ && o->parent_ != nullptr && !o->parent_->destroyed_) o->parent_ = nullptr;
    std::erase_if(objects_, [](const std::unique_ptr<game_object>& o) { return o->destroyed_; });
}

void scene::unload() {
    // The destructor calls this again after an explicit unload, and the second call must do
    // nothing.
    if (unloading_) return;
    unloading_ = true;
    // Roots are enough, as destroy walks down to the children itself.
    for (auto& o : objects_)
        if (o->parent_ == nullptr) destroy(*o);
    objects_.clear();
    components_.clear();
    updaters_.clear();
    steppers_.clear();
    pending_start_.clear();
    bodies_.clear();
}

// ---- engine ----

scene_source scene_folder(std::string folder) {
    // The source keeps its own copy of the folder. With folder "data", the scene "menu" is read
    // from "data/menu.json"; a file that cannot be opened gives nullopt, which activate reports as
    // not found.
    return [folder = std::move(folder)](std::string_view name) -> std::optional<std::string> {
        std::ifstream in(folder + "/" + std::string(name) + ".json", std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
}

// Throws when no store is given. Members are initialised in the order the class declares them, not
// the order here: log_ has to come before store_, store_ before local_games_, and local_games_
// before games_, because each is used by the next.
engine::engine(component_registry& registry, engine_services services)
    : registry_(registry),
      fallback_log_(),
      log_(services.log != nullptr ? *services.log : static_cast<log_sink&>(fallback_log_)),
      store_(services.store != nullptr ? *services.store : throw std::invalid_argument("engine needs a preference store"),
             log_),
      audio_(services.audio),
      scenes_(std::move(services.scenes)),
      load_frames_(std::max(1, services.scene_load_frames)),
      random_(services.seed),
      routines_(log_),
      clock_(std::move(services.clock)),
      system_language_(std::move(services.system_language)),
      web_(services.web),
      time_server_(std::move(services.time_server)),
      local_games_(services.games != nullptr ? nullptr : std::make_unique<local_games_service>(store_)),
      games_(services.games != nullptr ? services.games : local_games_.get()),
      room_(services.room != nullptr ? services.room : &offline_room_),
      ads_(services.ads != nullptr ? services.ads : &no_ads_),
      purchases_(services.purchases != nullptr ? services.purchases : &no_store_),
      cloud_(services.cloud != nullptr ? services.cloud : &memory_cloud_) {
    device_ = services.device ? std::move(*services.device) : system_device_report();
}

engine::~engine() {
    // Unloading runs disable and destroy callbacks that reach back into the engine, so it happens
    // while the engine's members are all still alive.
    if (scene_) scene_->unload();
    routines_.stop_everything();
    scene_.reset();
}

// Only records the request; frame does the work. One load can wait at a time, and a newer request
// takes its place.
std::shared_ptr<scene_load_op> engine::load_scene_async(std::string_view name) {
    auto op = std::make_shared<scene_load_op>();
    op->name_ = std::string(name);
    pending_load_ = op;
    return op;
}

// The old scene is freed inside this call, so a component must not use it from its own callback;
// load_scene_async waits for the start of a frame instead.
std::optional<std::string> engine::load_scene_now(std::string_view name) {
    pending_load_.reset();
    return activate(name);
}

void engine::step_pending_load() {
    if (!pending_load_) return;
    scene_load_op& op = *pending_load_;
    ++op.steps_;
    if (op.steps_ <= load_frames_) {
        // With 10 load frames the first call gives 0.09 and the tenth 0.9; the eleventh switches
        // the scene and sets 1.
        op.progress_ = 0.9f * static_cast<float>(op.steps_) / static_cast<float>(load_frames_);
        return;
    }
    // Keeps op valid after the reset. The slot is emptied before activate, so a load requested by
    // the new scene's awake is not lost.
    auto keep = pending_load_;
    pending_load_.reset();
    if (auto err = activate(op.name_)) {
        op.error_ = *err;
        // A failed load is also done, with progress left below 1, so whoever waits on is_done has
        // to look at error() too.
        op.done_ = true;
        failed_load_ = *err;
        return;
    }
    op.progress_ = 1;
    op.done_ = true;
    failed_load_.clear();
}

std::optional<std::string> engine::activate(std::string_view name) {
    auto text = scenes_ ? scenes_(name) : std::nullopt;
    if (!text) {
        std::string err = "scene '" + std::string(name) + "' not found";
        log_.error(err);
        return err;
    }
    auto desc = parse_scene(name, *text, scenes_);
    if (!desc.ok()) {
        for (const auto& e : desc.errors) log_.error(e);
        return desc.errors.front();
    }
    auto next = std::make_unique<scene>(*this, std::string(name));
    // The new scene is filled beside the running one. Moving the pointer in the callback does not
    // move the scene itself, so the reference passed here stays valid through the switch.
    auto errors = build_scene(desc, *next, registry_, assets_, [&] {
        // The old scene goes before the new one wakes: its routines stop and its objects are destroyed.
        if (scene_) {
            scene_->unload();
            routines_.stop_everything();
            scene_.reset();
        }
        // The hook was set by the old scene and may refer to its objects, which are gone by now.
        store_.set_before_commit({});
        if (desc.resets_game_state) {
            // Follows the unload, so the old scene's last callbacks cannot write into the fresh
            // state, and a store closed by a wipe or hold stays closed to them.
            registry_.reset_game_state();
            store_.reopen();   // the new game may save again
        }
        scene_ = std::move(next);
    });
    if (!errors.empty()) {
        for (const auto& e : errors) log_.error(e);
        return errors.front();   // the current scene stays
    }
    return std::nullopt;
}

game_object* engine::find(std::string_view name) const { return scene_ ? scene_->find(name) : nullptr; }

camera* engine::main_camera() const { return scene_ ? scene_->find_component<camera>() : nullptr; }

void engine::frame(float real_delta) {
    if (web_ != nullptr) web_->deliver();   // replies that came in since the last frame
    room_->deliver(log_);   // the duel room's reports since the last frame
    ads_->deliver();                        // ad events, on the game's thread
    purchases_->deliver();                  // the store's answers, likewise
    // Before the clock and the passes, so a scene that switches in gets its starts and updates in
    // this same frame.
    step_pending_load();

    time_.unscaled_delta_time = real_delta;
    time_.scaled_delta_time = real_delta * time_.time_scale;
    time_.unscaled_time += real_delta;
    time_.time += static_cast<double>(time_.scaled_delta_time);
    ++time_.frame_count;
    // Set before any callback, because a routine started from one runs its first step at once.
    routines_.set_clock(time_.frame_count, time_.time);

    if (scene_) {
        // Physics steps of fixed game time: at a time scale of 2 twice as many run.
        time_.fixed_accumulator += static_cast<double>(time_.scaled_delta_time);
        const double step = static_cast<double>(time_.fixed_delta_time);
        time_.in_fixed_step = true;
        // Unused time carries over: a scaled delta of 0.05 runs two steps of 0.02 and leaves 0.01.
        // The small tolerance keeps rounding from pushing a step that is just due into the next
        // frame.
        while (time_.fixed_accumulator + 1e-6 >= step) {
            time_.fixed_accumulator -= step;
            scene_->run_fixed_step();
        }
        time_.in_fixed_step = false;

        // Starts come before updates, so a component gets its first update in the frame it starts,
        // but its first physics step no sooner than the next frame.
        scene_->run_starts();
        scene_->run_updates();
    }
    routines_.resume_frame(time_.frame_count, time_.time);
    routines_.resume_end_of_frame(time_.frame_count);
    routines_.compact();
    // Comes after the routines, since they too can destroy objects and may still hold pointers to
    // them.
    if (scene_) scene_->remove_destroyed();
    store_.flush();

    // Held states are cleared as well, so the backend has to fill in touching and back_held anew
    // for each frame.
    input_ = input_state{};
}

std::shared_ptr<web_request> engine::web_get(const std::string& url, double timeout_seconds,
                                             std::size_t max_bytes) {
    std::optional<std::string> problem = web_address_problem(url);
    if (!problem && web_ == nullptr) problem = "this build has no web service";
    if (problem) {
        // A refusal looks like a finished request, so the caller handles it the same way as a
        // failed reply and gets no null.
        auto refused = std::make_shared<web_request>();
        refused->finish({.ok = false, .status = 0, .text = {}, .error = *problem});
        return refused;
    }
    std::erase_if(web_requests_, [](const auto& w) { return w.expired(); });
    auto request = web_->get(url, timeout_seconds, max_bytes);
    // Held weakly: the list only tracks waiting requests and does not keep one alive after its
    // owners let go.
    web_requests_.push_back(request);
    return request;
}

bool engine::web_waiting() {
    // Asking also tidies the list: finished and abandoned requests are dropped, and whatever is
    // left is still waiting.
    std::erase_if(web_requests_, [](const auto& w) {
        const auto r = w.lock();
        return r == nullptr || r->is_done();
    });
    return !web_requests_.empty();
}

void engine::send_pause(bool paused) {
    if (scene_) scene_->dispatch([paused](component& c) { c.on_application_pause(paused); });
}

void engine::send_focus(bool focused) {
    if (scene_) scene_->dispatch([focused](component& c) { c.on_application_focus(focused); });
}

void engine::send_quit() {
    if (scene_) scene_->dispatch([](component& c) { c.on_application_quit(); });
    // Saves what the quit callbacks stored without relying on another frame to flush it.
    store_.flush();
}

void engine::copy_to_clipboard(std::string text) {
    log_.line("clipboard: " + text);
    clipboard_ = std::move(text);
    // Counts copies, not differences, so copying the same text twice can still be noticed.
    ++clipboard_changes_;
}

// Opens nothing itself: it logs the address and appends it to the list that opened_urls() exposes.
void engine::open_url(std::string_view url) {
    log_.line("open url: " + std::string(url));
    opened_urls_.emplace_back(url);
}

}  // namespace grim
