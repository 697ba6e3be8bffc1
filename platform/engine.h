#pragma once
// The game's view of the engine: scenes of objects with components, the frame loop,
// time, the screen, input, application events and the services the backends provide.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/cloud_storage.h"
#include "platform/component_registry.h"
#include "platform/date_time.h"
#include "platform/device.h"
#include "platform/geometry.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/room.h"
#include "platform/routine.h"
#include "platform/store_handle.h"
#include "platform/store_service.h"
#include "platform/web.h"
#include "platform/games_service.h"
#include "platform/ads_service.h"

namespace grim {

class engine;
class scene;
class game_object;
class field_binder;
class component_registry;
struct component_type;
class preference_store;
class body2d;
class camera;

class component {
public:
    virtual ~component() = default;

    // Declares the fields the scene sets on this component; called once when the scene loads.
    virtual void bind_fields(field_binder&) {}

    virtual void awake() {}         // creation: every object of the scene exists, none has started
    virtual void start() {}         // before the first frame callback
    virtual void update() {}        // each frame
    virtual void fixed_update() {}  // each physics step
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_application_pause(bool /*paused*/) {}
    virtual void on_application_focus(bool /*focused*/) {}
    virtual void on_application_quit() {}

    game_object& object() const { return *object_; }
    engine& eng() const;
    const component_type* type() const { return type_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    bool is_active_and_enabled() const;

    template <class T>
    T* get_component() const;

    // Runs the routine's first step now; it then resumes on later frames.
    // Starting on an inactive object logs and does nothing, as nothing would ever resume it.
    routine_handle start_routine(routine r, std::string_view name = {});
    void stop_routine(routine_handle h);
    void stop_routine(std::string_view name);
    void stop_all_routines();

private:
    friend class game_object;
    friend class scene;
    game_object* object_ = nullptr;
    const component_type* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

class game_object {
public:
    game_object(scene& owner, std::string name) : scene_(&owner), name_(std::move(name)) {}
    game_object(const game_object&) = delete;
    game_object& operator=(const game_object&) = delete;

    const std::string& name() const { return name_; }
    scene& owner_scene() const { return *scene_; }
    engine& eng() const;

    bool active_self() const { return active_; }
    bool active_in_hierarchy() const;
    void set_active(bool on);

    game_object* parent() const { return parent_; }
    const std::vector<game_object*>& children() const { return children_; }
    void set_parent(game_object* p);
    game_object* find_child(std::string_view child_name) const;

    vec3 local_position{};
    vec3 local_scale{1, 1, 1};
    float local_rotation = 0;   // degrees about the axis facing the viewer; positive turns anticlockwise
    vec2 rect_size{100, 100};   // size of a UI element in canvas units
    vec3 world_position() const;
    vec3 world_scale() const;

    template <class T>
    T* get_component() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T, class... Args>
    T& add_component(Args&&... args);

    const std::vector<std::unique_ptr<component>>& components() const { return components_; }
    bool destroyed() const { return destroyed_; }

    // Attaches a component made by the scene loader; its callbacks run when the scene is built.
    void add_existing(std::unique_ptr<component> c, const component_type* type);

private:
    friend class scene;
    void propagate_active(bool was_active);

    scene* scene_;
    std::string name_;
    bool active_ = true;
    bool destroyed_ = false;
    game_object* parent_ = nullptr;
    std::vector<game_object*> children_;
    std::vector<std::unique_ptr<component>> components_;
};

// One loaded scene: its objects in creation order.
class scene {
public:
    scene(engine& e, std::string name) : engine_(&e), name_(std::move(name)) {}
    ~scene();
    scene(const scene&) = delete;
    scene& operator=(const scene&) = delete;

    const std::string& name() const { return name_; }
    engine& eng() const { return *engine_; }

    game_object& create_object(std::string name, game_object* parent = nullptr);
    void destroy(game_object& obj);  // deactivates now, removes at the end of the frame

    // Lookups by name (the first such object) and by component type (the first on an active object).
    game_object* find(std::string_view name) const;
    std::vector<game_object*> find_all(std::string_view name) const;
    template <class T>
    T* find_component(bool include_inactive = false) const {
        for (const auto& o : objects_) {
            if (o->destroyed() || (!include_inactive && !o->active_in_hierarchy())) continue;
            if (T* t = o->get_component<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<game_object>>& objects() const { return objects_; }

    // Start callbacks of the scene's first frame run by this rank of type names first.
    void set_start_order(std::vector<std::string> type_names) { start_order_ = std::move(type_names); }

    // Frame passes, run by the engine.
    void run_starts();
    void run_updates();
    void run_fixed_step();
    void remove_destroyed();
    void dispatch(const std::function<void(component&)>& call);

    void register_component(component& c);
    void register_body(body2d& b) { bodies_.push_back(&b); }
    void awake_component(component& c);
    void unload();

private:
    friend class component;
    friend class game_object;
    engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<game_object>> objects_;
    std::vector<component*> components_;   // creation order
    std::vector<component*> updaters_;     // those with frame work of their own, creation order
    std::vector<component*> steppers_;     // those with physics-step work of their own, creation order
    std::vector<component*> pending_start_;
    std::vector<body2d*> bodies_;
    std::vector<std::string> start_order_;
    bool has_destroyed_ = false;
    bool unloading_ = false;
    bool start_check_ = false;   // a component waiting to start may have become able to since the last pass
};

struct engine_time {
    float time_scale = 1;
    float fixed_delta_time = 0.02f;
    float unscaled_delta_time = 0;
    float scaled_delta_time = 0;
    double time = 0;            // game time since start, scaled
    double unscaled_time = 0;   // real time since start
    std::uint64_t frame_count = 0;
    bool in_fixed_step = false;
    double fixed_accumulator = 0;

    // The frame's scaled delta; inside a physics step, the step's constant 0.02 s.
    float delta_time() const { return in_fixed_step ? fixed_delta_time : scaled_delta_time; }
};

inline constexpr int sleep_never = -1;

struct screen_info {
    int width = 1080;
    int height = 1920;
    int sleep_timeout = 0;   // sleep_never keeps the screen awake
};

// Input of the current frame, filled by the backend before the frame runs.
struct input_state {
    bool touch_began = false;   // a new touch (or mouse press) this frame
    bool touching = false;
    bool back_pressed = false;  // the back key went down this frame
    bool back_held = false;     // the back key is down during this frame (also the frame it went down)
    vec2 pointer{};             // canvas units
};

// Where the engine reads scene files from: the file's text for a scene name, or nothing.
using scene_source = std::function<std::optional<std::string>(std::string_view name)>;
scene_source scene_folder(std::string folder);

class scene_load_op {
public:
    float progress() const { return progress_; }
    bool is_done() const { return done_; }
    const std::string& error() const { return error_; }
    const std::string& scene_name() const { return name_; }

private:
    friend class engine;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    std::string error_;
    int steps_ = 0;
};

class audio_output;

struct engine_services {
    log_sink* log = nullptr;
    preference_store* store = nullptr;     // required
    audio_output* audio = nullptr;         // optional: silence when absent
    scene_source scenes;
    int scene_load_frames = 10;            // frames a scene load takes before it switches
    std::uint64_t seed = 0x6772696D686F6C74ull;
    std::function<local_date_time()> clock;  // the device's local date and time; the system's when empty
    std::string system_language = "Unknown";  // the device's language, only logged by the game
    web_client* web = nullptr;             // optional: every GET fails at once when absent
    std::string time_server;               // the time server's address, a setting of the executable
    games_service* games = nullptr;        // optional: a local service kept in the store when absent
    room_service* room = nullptr;          // the duel room, outliving the engine; none: every search fails
    ads_service* ads = nullptr;            // optional: no ad network (every load unfilled) when absent
    store_service* purchases = nullptr;    // optional: no store (nothing can be bought) when absent
    std::optional<device_report> device;   // the system's own report when absent
    cloud_storage* cloud = nullptr;        // the cloud save's storage; none: kept in memory
};

class engine {
public:
    engine(component_registry& registry, engine_services services);
    ~engine();
    engine(const engine&) = delete;
    engine& operator=(const engine&) = delete;

    // Services.
    engine_log& log() { return log_; }
    preference_store& store() { return store_; }
    // Deletes the whole saved game. Nothing more is written to the store until a scene that starts
    // a new game ("resets_game_state") is built: the old game cannot write itself back.
    void wipe_store() { store_.wipe(); }
    // Closes the saved game to writes, as a wipe does but keeping every key, until a scene that
    // starts a new game is built: what was just stored (a restored cloud save) is what that game reads.
    void hold_store_until_restart() { store_.hold(); }
    // What the current scene writes with every commit of the saved game that lands changes (the
    // game's gold, so that a kill at any instant leaves one moment of the game). A new scene starts
    // without one.
    void set_before_store_commit(std::function<void(preference_store&)> write) {
        store_.set_before_commit(std::move(write));
    }
    random_source& random() { return random_; }
    engine_time& time() { return time_; }
    const engine_time& time() const { return time_; }
    screen_info& screen() { return screen_; }
    input_state& input() { return input_; }
    asset_catalog& assets() { return assets_; }
    audio_output* audio() { return audio_; }
    routine_scheduler& routines() { return routines_; }
    room_service& room() { return *room_; }
    component_registry& registry() { return registry_; }

    // Scenes.
    std::shared_ptr<scene_load_op> load_scene_async(std::string_view name);
    // The first problem of the last background load that failed (the scene then stays), or "".
    const std::string& failed_scene_load() const { return failed_load_; }
    // Loads at once (tests and the first scene). Returns the error text on failure.
    std::optional<std::string> load_scene_now(std::string_view name);
    scene* active_scene() { return scene_.get(); }
    game_object* find(std::string_view name) const;
    camera* main_camera() const;

    // The frame: physics steps, start and frame callbacks, routines, end of frame.
    void frame(float real_delta);
    void set_time_scale(float s) { time_.time_scale = s; }

    // Application events.
    void send_pause(bool paused);
    void send_focus(bool focused);
    void send_quit();
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    // The device's local date and time.
    local_date_time now() const { return clock_ ? clock_() : now_local(); }
    void set_clock(std::function<local_date_time()> clock) { clock_ = std::move(clock); }
    const std::string& system_language() const { return system_language_; }

    // A GET through the web service. An address that web_address_problem refuses, or no web
    // service at all, gives a request that is done at once with the reason as its error.
    std::shared_ptr<web_request> web_get(const std::string& url, double timeout_seconds,
                                         std::size_t max_bytes = web_reply_limit);
    // Whether a GET is still waiting for its reply (the driver's `web-wait` runs frames until none is).
    bool web_waiting();
    const std::string& time_server() const { return time_server_; }
    ads_service& ads() { return *ads_; }
    // The store that sells the shop's packs.
    store_service& purchases() { return *purchases_; }
    void set_time_server(std::string address) { time_server_ = std::move(address); }

    // The games service: achievements and the leaderboard.
    games_service& games() { return *games_; }
    // Where the cloud save's snapshot is kept.
    cloud_storage& cloud() { return *cloud_; }
    void set_cloud_storage(cloud_storage* c) { cloud_ = c != nullptr ? c : &memory_cloud_; }

    void open_url(std::string_view url);
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }
    // The clipboard: the desktop hands the latest text to the system's; headless keeps it here.
    void copy_to_clipboard(std::string text);
    const std::string& clipboard() const { return clipboard_; }
    std::uint64_t clipboard_changes() const { return clipboard_changes_; }
    const device_report& device() const { return device_; }

private:
    std::optional<std::string> activate(std::string_view name);
    void step_pending_load();

    component_registry& registry_;
    memory_log_sink fallback_log_;
    engine_log log_;
    store_handle store_;
    audio_output* audio_;
    scene_source scenes_;
    int load_frames_;
    random_source random_;
    engine_time time_;
    screen_info screen_;
    input_state input_;
    asset_catalog assets_;
    routine_scheduler routines_;
    std::unique_ptr<scene> scene_;
    std::shared_ptr<scene_load_op> pending_load_;
    std::string failed_load_;
    std::vector<std::string> opened_urls_;
    std::string clipboard_;
    std::uint64_t clipboard_changes_ = 0;
    device_report device_;
    std::function<local_date_time()> clock_;
    std::string system_language_;
    web_client* web_;
    std::vector<std::weak_ptr<web_request>> web_requests_;
    std::string time_server_;
    std::unique_ptr<games_service> local_games_;
    games_service* games_;
    offline_room offline_room_;
    room_service* room_;
    no_fill_ads_service no_ads_;
    ads_service* ads_;
    no_store_service no_store_;
    store_service* purchases_;
    memory_cloud_storage memory_cloud_;
    cloud_storage* cloud_;
    bool quit_requested_ = false;
};

template <class T>
T* component::get_component() const {
    return object_->get_component<T>();
}

template <class T, class... Args>
T& game_object::add_component(Args&&... args) {
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *made;
    add_existing(std::move(made), eng().registry().find<T>());
    scene_->register_component(ref);
    if (active_in_hierarchy()) {
        scene_->awake_component(ref);
        if (ref.enabled()) ref.on_enable();
    }
    return ref;
}

}  // namespace grim
