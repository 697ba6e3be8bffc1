#include "platform/headless/headless_host.h"

#include <cmath>
#include <filesystem>
#include <thread>

#include "platform/headless/memory_preference_store.h"
#include "platform/sqlite_preference_store.h"

namespace grim {

namespace {
std::unique_ptr<preference_store> make_store(const headless_options& o, log_sink& log) {
    if (!o.data_dir) return std::make_unique<memory_preference_store>();
    std::error_code ec;
    std::filesystem::create_directories(*o.data_dir, ec);
    return std::make_unique<sqlite_preference_store>(*o.data_dir + "/grimholt.db", log);
}
}  // namespace

headless_host::headless_host(component_registry& registry, headless_options options)
    : log_(options.echo_log ? &echo_ : nullptr), frame_seconds_(options.frame_seconds), real_time_(options.real_time) {
    if (options.store != nullptr) {
        store_ = options.store;
    } else {
        own_store_ = make_store(options, log_);
        store_ = own_store_.get();
    }
    engine_services s;
    s.log = &log_;
    s.store = store_;
    s.audio = &audio_;
    s.scenes = options.scene_dir.empty() ? std::move(options.scenes) : scene_folder(options.scene_dir);
    s.scene_load_frames = options.scene_load_frames;
    s.seed = options.seed;
    s.web = options.web;
    s.time_server = std::move(options.time_server);
    s.room = options.room;
    s.ads = options.ads;
    s.purchases = options.purchases;
    s.games = options.games;
    s.cloud = options.cloud;
    engine_ = std::make_unique<engine>(registry, std::move(s));
}

headless_host::~headless_host() {
    engine_.reset();
    store_->flush();
}

// A real-time frame waits for its moment: frame k of the run starts k frame lengths after the
// first. A frame late on a busy machine runs at once, so the game's time catches up with the
// clock; one more than a quarter second behind starts the count afresh instead of racing.
void headless_host::keep_pace() {
    using clock = std::chrono::steady_clock;
    const auto now = clock::now();
    if (next_due_ == clock::time_point{} || now - next_due_ > std::chrono::milliseconds(250)) next_due_ = now;
    if (next_due_ > now) std::this_thread::sleep_until(next_due_);
    next_due_ += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(frame_seconds_));
}

void headless_host::frame() {
    if (real_time_) keep_pace();
    engine_->input() = next_input_;
    engine_->input().back_held = engine_->input().back_held || back_held_;
    next_input_ = input_state{};
    engine_->frame(frame_seconds_);
}

void headless_host::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void headless_host::seconds(double s) {
    frames(static_cast<int>(std::llround(s / static_cast<double>(frame_seconds_))));
}

void headless_host::touch() {
    next_input_.touch_began = true;
    next_input_.touching = true;
}

void headless_host::back() {
    next_input_.back_pressed = true;
    next_input_.back_held = true;
}

void headless_host::hold_back(bool held) {
    if (held && !back_held_) next_input_.back_pressed = true;
    back_held_ = held;
}

}  // namespace grim
