#pragma once
// World components: sprite renderers, 2D bodies, particles, audio, skeletons and the camera.
// World positions are world units with y up; the camera shows ortho_size units above and below its centre.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/scene_fields.h"

namespace grim {

class sprite_renderer : public component {
public:
    sprite img;
    color col{1, 1, 1, 1};
    int sorting_order = 0;
    bool flip_x = false;
    void bind_fields(field_binder& b) override;
};

enum class body_type { dynamic, kinematic, fixed };   // fixed: a static body, held by code

// A 2D physics body moving its object's local position. Forces are applied once, in force mode:
// at the next step the velocity changes by force × step ÷ mass.
class body2d : public component {
public:
    body_type type = body_type::dynamic;
    float mass = 1;
    float gravity_scale = 1;
    float drag = 0;
    vec2 velocity{};

    void add_force(vec2 force) { pending_force_.x += force.x; pending_force_.y += force.y; }
    void set_type(body_type t);
    void step(float dt, vec2 gravity);

    void bind_fields(field_binder& b) override;
    void awake() override;

private:
    vec2 pending_force_{};
};

inline constexpr vec2 default_gravity{0, -9.81f};

class particle_system : public component {
public:
    float duration = 1;
    bool looping = false;
    bool play_on_awake = false;
    color start_color{1, 1, 1, 1};

    void play();
    void stop();
    bool is_playing() const { return playing_; }
    float elapsed() const { return elapsed_; }
    int play_count() const { return play_count_; }

    void bind_fields(field_binder& b) override;
    void awake() override;
    void update() override;

private:
    bool playing_ = false;
    float elapsed_ = 0;
    int play_count_ = 0;
};

// What the backend does with sound.
class audio_output {
public:
    virtual ~audio_output() = default;
    virtual void play_one_shot(audio_clip clip, float volume) = 0;
    virtual void set_music(audio_clip clip, float volume, bool playing) = 0;
};

class audio_source : public component {
public:
    audio_clip clip;
    float volume = 1;
    bool loop = false;
    bool play_on_awake = false;

    void play_one_shot(audio_clip c, float volume_scale = 1);
    void play();
    void stop();
    // A playing clip goes on at the new volume; one-shots take it from the next.
    void set_volume(float v);
    bool is_playing() const { return playing_; }
    int one_shot_count() const { return one_shots_; }
    audio_clip last_clip() const { return last_; }

    void bind_fields(field_binder& b) override;
    void awake() override;
    void on_disable() override;

private:
    bool playing_ = false;
    int one_shots_ = 0;
    audio_clip last_;
};

// A skeletal figure: a skin, animations on tracks (looping or once, then queued), a tint.
class skeleton_animation : public component {
public:
    struct entry {
        std::string name;
        bool loop = false;
        float delay = 0;
    };
    struct track {
        entry current;
        float time = 0;
        bool complete = false;
        std::vector<entry> queue;   // in order; its space is reused, so queueing allocates nothing once warm
    };

    std::string skin;
    color tint{1, 1, 1, 1};

    void set_skin(std::string_view name) { skin = std::string(name); }
    void set_animation(int track_index, std::string_view name, bool loop);
    void add_animation(int track_index, std::string_view name, bool loop, float delay = 0);
    void clear_track(int track_index);
    void set_to_setup_pose() { setup_poses_++; }
    int setup_pose_count() const { return setup_poses_; }

    const track* track_at(int index) const;
    std::string_view current_animation(int track_index = 0) const;
    float duration_of(std::string_view animation) const;

    void bind_fields(field_binder& b) override;
    void update() override;

private:
    std::vector<track> tracks_;
    std::vector<std::pair<std::string, float>> durations_;
    int setup_poses_ = 0;
};

class camera : public component {
public:
    rect viewport{0, 0, 1, 1};     // normalised: the part of the screen the camera draws to
    float ortho_size = 8;          // world units from the centre to the top edge
    color background{0, 0, 0, 1};
    void bind_fields(field_binder& b) override;
};

}  // namespace grim
