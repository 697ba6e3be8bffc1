#pragma once
// Timed routines: C++20 coroutines that the engine resumes after a wait.
//
//   routine blink_corou() { text->col = red; co_await wait_seconds(0.1f); text->col = white; }
//   start_routine(blink_corou());
//
// Starting a routine runs it at once up to its first wait. A routine belongs to the component
// that started it and stops when that component's object is deactivated or destroyed, or when it
// is stopped; disabling the component alone does not stop it. Awaiting another routine runs it
// nested, inside the same entry, and goes on when it ends.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace grim {

class component;
class engine_log;
struct routine_entry;

class routine {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    struct final_awaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(handle_type h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        routine get_return_object() { return routine{handle_type::from_promise(*this)}; }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        final_awaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept;

        // Frames come from a pool of freed frames of the same size, so that a battle that keeps
        // starting the same routines stops allocating once it has warmed up.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;

        routine_entry* entry = nullptr;          // the scheduler entry this routine runs under
        std::coroutine_handle<> continuation;    // the routine awaiting this one, if nested
    };

    routine() = default;
    routine(routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    routine& operator=(routine&& other) noexcept;
    routine(const routine&) = delete;
    routine& operator=(const routine&) = delete;
    ~routine();

    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it nested and resumes the awaiter when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(handle_type parent) noexcept;
    void await_resume() const noexcept {}

    handle_type release() { return std::exchange(h_, {}); }

private:
    explicit routine(handle_type h) : h_(h) {}
    handle_type h_;
};

// Resumes on the first frame at which the game time waited reaches `seconds`;
// a wait of 0 or less resumes on the next frame. Cheap to copy: keep a few as shared constants.
struct wait_seconds {
    float seconds = 0;
    explicit constexpr wait_seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(routine::handle_type h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the next frame.
struct next_frame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(routine::handle_type h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes at the end of this frame, after every other routine, before drawing.
struct end_of_frame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(routine::handle_type h) const noexcept;
    void await_resume() const noexcept {}
};

struct routine_handle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const routine_handle&, const routine_handle&) = default;
};

enum class routine_wait : std::uint8_t { running, frame, time, end_of_frame, finished };

// A routine's name, kept inline (long names are cut) so that starting one allocates nothing.
class routine_name {
public:
    void assign(std::string_view s) {
        len_ = s.size() < sizeof(buf_) ? s.size() : sizeof(buf_);
        for (std::size_t i = 0; i < len_; ++i) buf_[i] = s[i];
    }
    std::string_view view() const { return {buf_, len_}; }

private:
    char buf_[48] = {};
    std::size_t len_ = 0;
};

struct routine_entry {
    std::uint64_t id = 0;
    component* owner = nullptr;
    routine_name name;
    routine::handle_type root;
    std::coroutine_handle<> current;   // innermost routine to resume
    routine_wait wait = routine_wait::running;
    double wake_time = 0;              // game time at which a timed wait ends
    std::uint64_t not_before_frame = 0;
    bool stop_requested = false;
    int depth_running = 0;             // > 0 while one of its steps is on the call stack
    class routine_scheduler* scheduler = nullptr;
};

// Keeps every running routine in the order they were started.
class routine_scheduler {
public:
    explicit routine_scheduler(engine_log& log) : log_(log) {}
    ~routine_scheduler();
    routine_scheduler(const routine_scheduler&) = delete;
    routine_scheduler& operator=(const routine_scheduler&) = delete;

    routine_handle start(component* owner, routine r, std::string_view name);
    void stop(routine_handle h);
    void stop(component* owner, std::string_view name);
    void stop_all(component* owner);
    void stop_everything();

    // One pass of the frame: routines waiting for a frame or a time, then end-of-frame ones.
    void resume_frame(std::uint64_t frame, double game_time);
    void resume_end_of_frame(std::uint64_t frame);
    void compact();

    bool is_running(routine_handle h) const;
    std::size_t count() const;
    std::size_t count_owned_by(const component* owner) const;

    // Used by the awaitables.
    std::uint64_t frame() const { return frame_; }
    double game_time() const { return game_time_; }
    bool in_end_of_frame_pass() const { return end_of_frame_pass_; }
    void set_clock(std::uint64_t frame, double game_time) { frame_ = frame; game_time_ = game_time; }
    engine_log& log() { return log_; }

private:
    void resume_entry(routine_entry& e);
    void request_stop(routine_entry& e);
    void finish(routine_entry& e);

    engine_log& log_;
    std::vector<std::unique_ptr<routine_entry>> entries_;
    std::vector<std::unique_ptr<routine_entry>> free_entries_;   // reused by later starts
    std::uint64_t next_id_ = 1;
    std::uint64_t frame_ = 0;
    double game_time_ = 0;
    bool dirty_ = false;
    bool end_of_frame_pass_ = false;
};

}  // namespace grim
