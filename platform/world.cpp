/*
 * Implements the world components, which bind their fields from scene data and then act on awake,
 * update or direct calls. A body registers with its scene on awake and moves when step is called
 * with a time step and gravity, while particles and skeletons advance their own clocks in update
 * by the engine's delta time. An audio source keeps its own playing state and passes sound on only
 * when the engine has an audio output. register_engine_components ties these classes and the UI
 * ones to their names.
 */
#include "platform/world.h"

#include <algorithm>

#include "platform/ui.h"

namespace grim {

// ---- sprite renderer ----

void sprite_renderer::bind_fields(field_binder& b) {
    b.sprite_ref("sprite", img, field_need::optional);
    b.colour("color", col, field_need::optional);
    b.number(GRIM_FIELD(sorting_order), field_need::optional);
    b.flag(GRIM_FIELD(flip_x), field_need::optional);
}

// ---- body ----

void body2d::bind_fields(field_binder& b) {
    std::string t;
    b.text("body_type", t, field_need::optional);
    // The scene's word is "static", but that is a C++ keyword, so the enumerator is called fixed.
    if (t == "dynamic") type = body_type::dynamic;
    else if (t == "kinematic") type = body_type::kinematic;
    else if (t == "static") type = body_type::fixed;
    else if (!t.empty()) b.fail("body_type", "must be dynamic, kinematic or static");
    b.number(GRIM_FIELD(mass), field_need::optional);
    b.number(GRIM_FIELD(gravity_scale), field_need::optional);
    b.number(GRIM_FIELD(drag), field_need::optional);
    // step divides by mass, so zero must be caught here; the test also covers a value set before
    // binding.
    if (mass <= 0) b.fail("mass", "must be above 0");
}

void body2d::awake() { object().owner_scene().register_body(*this); }

// Becoming fixed drops speed and waiting force, so a body made dynamic again later starts from
// rest instead of resuming its old motion.
void body2d::set_type(body_type t) {
    type = t;
    if (t == body_type::fixed) {
        velocity = {};
        pending_force_ = {};
    }
}

// A dynamic body takes force, gravity and drag; a kinematic one just follows its velocity; a fixed
// one stays put. Waiting forces are cleared in all three cases, so none carries over to a later
// step.
void body2d::step(float dt, vec2 gravity) {
    if (type != body_type::dynamic) {
        pending_force_ = {};
        if (type == body_type::fixed) return;
    } else {
        // With force 10, mass 2, no gravity and a step of 0.02 s, the speed grows by 10 / 2 * 0.02
        // = 0.1. Gravity is not divided by mass, as it is already an acceleration.
        velocity.x += (pending_force_.x / mass + gravity.x * gravity_scale) * dt;
        velocity.y += (pending_force_.y / mass + gravity.y * gravity_scale) * dt;
        pending_force_ = {};
        if (drag > 0) {
            // Dividing by 1 + dt * drag slows the body without ever turning it round, however
            // large the drag: drag 5 at 0.02 s gives 1 / 1.1, about 0.91 of the speed.
            const float k = 1.0f / (1.0f + dt * drag);
            velocity.x *= k;
            velocity.y *= k;
        }
    }
    // The position uses the velocity just updated, so a force already moves the body in the step
    // that applies it.
    object().local_position.x += velocity.x * dt;
    object().local_position.y += velocity.y * dt;
}

// ---- particles ----

void particle_system::bind_fields(field_binder& b) {
    b.number(GRIM_FIELD(duration), field_need::optional);
    b.flag(GRIM_FIELD(looping), field_need::optional);
    b.flag(GRIM_FIELD(play_on_awake), field_need::optional);
    b.colour(GRIM_FIELD(start_color), field_need::optional);
}

void particle_system::awake() {
    if (play_on_awake) play();
}

// Calling this while playing restarts the clock, and each call counts in play_count.
void particle_system::play() {
    playing_ = true;
    elapsed_ = 0;
    ++play_count_;
}

void particle_system::stop() { playing_ = false; }

void particle_system::update() {
    if (!playing_) return;
    elapsed_ += eng().time().delta_time();
    // A looping system runs until stop; its elapsed time is not wrapped and grows past duration.
    if (!looping && elapsed_ >= duration) playing_ = false;
}

// ---- audio ----

void audio_source::bind_fields(field_binder& b) {
    b.clip(GRIM_FIELD(clip), field_need::optional);
    b.number(GRIM_FIELD(volume), field_need::optional);
    b.flag(GRIM_FIELD(loop), field_need::optional);
    b.flag(GRIM_FIELD(play_on_awake), field_need::optional);
}

void audio_source::awake() {
    if (play_on_awake) play();
}

// The count and last_clip record the request even when there is no audio output. An inactive
// source or an empty clip leaves them untouched.
void audio_source::play_one_shot(audio_clip c, float volume_scale) {
    if (!is_active_and_enabled() || !c) return;
    ++one_shots_;
    last_ = c;
    if (audio_output* out = eng().audio()) out->play_one_shot(c, volume * volume_scale);
}

void audio_source::play() {
    if (!is_active_and_enabled()) return;
    playing_ = true;
    if (audio_output* out = eng().audio()) out->set_music(clip, volume, true);
}

void audio_source::stop() {
    // A source that is not playing sends nothing to the output, so on_disable can call this
    // without a check of its own.
    if (!playing_) return;
    playing_ = false;
    if (audio_output* out = eng().audio()) out->set_music(clip, volume, false);
}

void audio_source::set_volume(float v) {
    // The volume is stored even when silent, and the next play or one-shot reads it; a playing
    // source sends its clip again with the new value.
    volume = v;
    if (!playing_) return;
    if (audio_output* out = eng().audio()) out->set_music(clip, volume, true);
}

void audio_source::on_disable() { stop(); }

// ---- skeleton ----

void skeleton_animation::bind_fields(field_binder& b) {
    b.text(GRIM_FIELD(skin), field_need::optional);
    b.colour(GRIM_FIELD(tint), field_need::optional);
    // The length of each animation in seconds, written "idle=1, attack=0.4"; 1 s when not named.
    if (b.has("animation_lengths")) {
        std::string lengths;
        b.text("animation_lengths", lengths);
        std::size_t pos = 0;
        while (pos < lengths.size()) {
            std::size_t comma = lengths.find(',', pos);
            if (comma == std::string::npos) comma = lengths.size();
            std::string item = lengths.substr(pos, comma - pos);
            const std::size_t eq = item.find('=');
            auto trim = [](std::string s) {
                // For a string of spaces only, the first erase empties it; the second then starts
                // at npos + 1, which wraps to 0, and has nothing left to remove.
                s.erase(0, s.find_first_not_of(' '));
                s.erase(s.find_last_not_of(' ') + 1);
                return s;
            };
            if (eq == std::string::npos) {
                b.fail("animation_lengths", "must read like \"idle=1, attack=0.4\"");
                return;
            }
            try {
                // In "idle=1, attack=0.4" the second item is " attack=0.4": trim drops the leading
                // space from the name, and stof reads 0.4. stof throws when no number follows the
                // sign, which the catch reports.
                durations_.emplace_back(trim(item.substr(0, eq)), std::stof(item.substr(eq + 1)));
            } catch (...) {
                b.fail("animation_lengths", "must read like \"idle=1, attack=0.4\"");
                return;
            }
            // For the last item comma equals the size, so pos passes the end and the loop stops.
            pos = comma + 1;
        }
    }
    std::string start;
    b.text("animation", start, field_need::optional);
    if (!start.empty()) set_animation(0, start, true);
}

// The first match wins when a name is listed twice.
float skeleton_animation::duration_of(std::string_view animation) const {
    for (const auto& [n, d] : durations_)
        if (n == animation) return d;
    return 1.0f;
}

// Replaces what the track plays at once and drops its queue. A new index grows the track list,
// which may move the tracks, so a pointer from track_at must not be kept across this call or
// add_animation.
void skeleton_animation::set_animation(int track_index, std::string_view name, bool loop) {
    if (track_index < 0) return;
    if (static_cast<std::size_t>(track_index) >= tracks_.size()) tracks_.resize(static_cast<std::size_t>(track_index) + 1);
    track& t = tracks_[static_cast<std::size_t>(track_index)];
    t.current = {std::string(name), loop, 0};
    t.time = 0;
    t.complete = false;
    t.queue.clear();
}

void skeleton_animation::add_animation(int track_index, std::string_view name, bool loop, float delay) {
    if (track_index < 0) return;
    if (static_cast<std::size_t>(track_index) >= tracks_.size()) tracks_.resize(static_cast<std::size_t>(track_index) + 1);
    track& t = tracks_[static_cast<std::size_t>(track_index)];
    // An empty name marks an idle track, so the entry starts at once instead of waiting behind
    // nothing.
    if (t.current.name.empty()) {
        t.current = {std::string(name), loop, delay};
        t.time = 0;
        t.complete = false;
        return;
    }
    t.queue.push_back({std::string(name), loop, delay});
}

void skeleton_animation::clear_track(int track_index) {
    if (track_index < 0 || static_cast<std::size_t>(track_index) >= tracks_.size()) return;
    track& t = tracks_[static_cast<std::size_t>(track_index)];
    // The track keeps its place, so the indices of the others hold; the empty name makes update
    // skip it.
    t.current.name.clear();
    t.current.loop = false;
    t.current.delay = 0;
    t.time = 0;
    t.complete = false;
    t.queue.clear();
}

const skeleton_animation::track* skeleton_animation::track_at(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= tracks_.size()) return nullptr;
    return &tracks_[static_cast<std::size_t>(index)];
}

// The view points into the track's own string and is good only until that track changes. An
// unknown track gives an empty view.
std::string_view skeleton_animation::current_animation(int track_index) const {
    const track* t = track_at(track_index);
    return t != nullptr ? std::string_view(t->current.name) : std::string_view();
}

void skeleton_animation::update() {
    const float dt = eng().time().delta_time();
    for (auto& t : tracks_) {
        if (t.current.name.empty()) continue;
        t.time += dt;
        const float len = duration_of(t.current.name);
        const bool ended = t.time >= len;
        if (!t.queue.empty()) {
            const entry& next = t.queue.front();
            // A queued entry starts when the current one ends (a loop ends each cycle), after its delay.
            if (t.time >= len + next.delay) {
                // Copy before erasing, because next refers to the queue's first element.
                t.current = next;
                t.queue.erase(t.queue.begin());
                t.time = 0;
                t.complete = false;
            }
        } else if (ended && !t.current.loop) {
            t.complete = true;
            // The time is held at the end, so a delay queued after completion counts from there
            // and not from when the animation finished.
            t.time = len;
        }
    }
}

// ---- camera ----

void camera::bind_fields(field_binder& b) {
    // The viewport is not read from the scene; it stays the whole screen unless code sets it.
    b.number(GRIM_FIELD(ortho_size), field_need::optional);
    b.colour(GRIM_FIELD(background), field_need::optional);
}

// ---- registration ----

void register_engine_components(component_registry& r) {
    // Scene data refers to components by these strings, so renaming one here means changing the
    // scenes that use it.
    r.add<ui_text>("ui_text");
    r.add<ui_image>("ui_image");
    r.add<ui_button>("ui_button");
    r.add<ui_canvas>("ui_canvas");
    r.add<ui_back_close>("ui_back_close");
    r.add<sprite_renderer>("sprite_renderer");
    r.add<body2d>("body2d");
    r.add<particle_system>("particle_system");
    r.add<audio_source>("audio_source");
    r.add<skeleton_animation>("skeleton_animation");
    r.add<camera>("camera");
}

}  // namespace grim
