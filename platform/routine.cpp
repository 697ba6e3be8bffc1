/*
 * Runs coroutines as scheduler entries. Starting one resumes it up to its first wait; each wait
 * records in the entry which coroutine to resume and when, and the two passes walk the entries in
 * start order and resume those that are due. A routine that ends or is stopped has its frame
 * destroyed once no step of it is on the call stack, but its entry stays listed until compact
 * recycles it. That lets routines start and stop others in the middle of a pass. Coroutine frames
 * come from a pool kept for each thread.
 */
#include "platform/routine.h"

#include <algorithm>
#include <utility>

#include "platform/log.h"

namespace grim {

namespace {
// Game time compares with a small tolerance so that six waits of 1/60 s reach 0.1 s.
constexpr double time_epsilon = 1e-6;
}  // namespace

namespace {

// Freed coroutine frames by size, in steps of 64 bytes up to 4 KiB; larger frames use the heap.
class frame_pool {
public:
    static constexpr std::size_t step = 64;
    static constexpr std::size_t classes = 64;

    // A new block gets the full size of its class, so it can serve any later request of that
    // class: 100 bytes takes 128, which also fits 65 to 128.
    void* take(std::size_t size) {
        const std::size_t c = class_of(size);
        if (c < classes && !free_[c].empty()) {
            void* p = free_[c].back();
            free_[c].pop_back();
            return p;
        }
        return ::operator new(c < classes ? (c + 1) * step : size);
    }
    // The size must be the one passed to take, since it alone picks the list. If the list cannot
    // grow, the block goes back to the heap instead.
    void give(void* p, std::size_t size) noexcept {
        const std::size_t c = class_of(size);
        if (c < classes) {
            try {
                free_[c].push_back(p);
                return;
            } catch (...) {
            }
        }
        ::operator delete(p);
    }
    ~frame_pool() {
        for (auto& list : free_)
            for (void* p : list) ::operator delete(p);
    }

private:
    // Subtracting one keeps exact multiples in their own class: 64 gives 0, 65 gives 1, 4096 gives
    // 63, and 4097 gives 64, which is past the pool. Zero is handled apart because it would wrap.
    static std::size_t class_of(std::size_t size) { return size == 0 ? 0 : (size - 1) / step; }
    std::vector<void*> free_[classes];
};

// One pool per thread needs no lock; a frame freed on another thread simply joins that thread's
// pool.
frame_pool& frames() {
    thread_local frame_pool pool;
    return pool;
}

}  // namespace

void* routine::promise_type::operator new(std::size_t size) { return frames().take(size); }

void routine::promise_type::operator delete(void* p, std::size_t size) noexcept { frames().give(p, size); }

routine& routine::operator=(routine&& other) noexcept {
    if (this != &other) {
        if (h_) h_.destroy();
        h_ = std::exchange(other.h_, {});
    }
    return *this;
}

routine::~routine() {
    if (h_) h_.destroy();
}

// The nested routine joins its parent's entry and becomes the current one, so a wait inside it
// resumes it and not the parent. Returning the handle starts it without a nested resume call.
std::coroutine_handle<> routine::await_suspend(handle_type parent) noexcept {
    auto& p = h_.promise();
    p.entry = parent.promise().entry;
    p.continuation = parent;
    if (p.entry != nullptr) p.entry->current = h_;
    return h_;
}

std::coroutine_handle<> routine::final_awaiter::await_suspend(handle_type h) noexcept {
    auto& p = h.promise();
    // Only a nested routine has a continuation: control goes straight back to its parent. Its
    // frame is left alone, as the routine object being awaited still owns it.
    if (p.continuation) {
        if (p.entry != nullptr) p.entry->current = p.continuation;
        return p.continuation;
    }
    // The outermost routine ended. Its frame cannot be destroyed from here, so it is marked, and
    // resume_entry cleans up after the resume call returns.
    if (p.entry != nullptr) p.entry->wait = routine_wait::finished;
    return std::noop_coroutine();
}

void routine::promise_type::unhandled_exception() noexcept {
    // The game raises no exceptions; one that escapes a routine ends that routine only.
    if (entry != nullptr && entry->scheduler != nullptr) {
        try {
            // Throws the exception being handled once more, to sort it by type.
            throw;
        } catch (const std::exception& ex) {
            entry->scheduler->log().error("routine '" + std::string(entry->name.view()) + "' stopped by an error: " + ex.what());
        } catch (...) {
            entry->scheduler->log().error("routine '" + std::string(entry->name.view()) + "' stopped by an error");
        }
        // resume_entry sees this when the step returns and finishes the whole entry, including any
        // routine awaiting this one.
        entry->stop_requested = true;
    }
}

void wait_seconds::await_suspend(routine::handle_type h) const noexcept {
    routine_entry* e = h.promise().entry;
    if (e == nullptr) return;
    e->current = h;
    // Even a tiny wait skips the rest of this frame, so a routine cannot be resumed twice in one
    // pass.
    e->not_before_frame = e->scheduler->frame() + 1;
    if (seconds <= 0) {
        e->wait = routine_wait::frame;
    } else {
        e->wait = routine_wait::time;
        // Counted from the game time of the latest set_clock: 0.5 s begun at 2.0 ends at 2.5,
        // however late in the frame it began.
        e->wake_time = e->scheduler->game_time() + static_cast<double>(seconds);
    }
}

void next_frame::await_suspend(routine::handle_type h) const noexcept {
    routine_entry* e = h.promise().entry;
    if (e == nullptr) return;
    e->current = h;
    e->wait = routine_wait::frame;
    e->not_before_frame = e->scheduler->frame() + 1;
}

void end_of_frame::await_suspend(routine::handle_type h) const noexcept {
    routine_entry* e = h.promise().entry;
    if (e == nullptr) return;
    e->current = h;
    e->wait = routine_wait::end_of_frame;
    // Waiting for the end of frame from inside the end-of-frame pass means the next frame's.
    e->not_before_frame = e->scheduler->frame() + (e->scheduler->in_end_of_frame_pass() ? 1 : 0);
}

routine_scheduler::~routine_scheduler() { stop_everything(); }

routine_handle routine_scheduler::start(component* owner, routine r, std::string_view name) {
    if (!r.valid()) return {};
    std::unique_ptr<routine_entry> entry;
    if (free_entries_.empty()) {
        entry = std::make_unique<routine_entry>();
    } else {
        entry = std::move(free_entries_.back());
        free_entries_.pop_back();
        *entry = routine_entry{};
    }
    // Entries are reused but ids are not, so an old handle cannot reach a newer routine.
    entry->id = next_id_++;
    entry->owner = owner;
    entry->name.assign(name);
    entry->root = r.release();
    entry->current = entry->root;
    entry->scheduler = this;
    entry->root.promise().entry = entry.get();
    // The entry lives on the heap, so this reference holds while entries_ grows, even if the first
    // step starts more routines.
    routine_entry& e = *entry;
    entries_.push_back(std::move(entry));
    const routine_handle h{e.id};
    resume_entry(e);  // the first step runs now
    return h;
}

void routine_scheduler::resume_entry(routine_entry& e) {
    e.wait = routine_wait::running;
    // While this is above zero, a stop only sets a flag; destroying the frame now would pull it
    // from under the running code.
    ++e.depth_running;
    e.current.resume();
    --e.depth_running;
    if (e.depth_running == 0 && (e.stop_requested || e.wait == routine_wait::finished || e.root.done())) finish(e);
}

void routine_scheduler::finish(routine_entry& e) {
    if (e.root) {
        e.root.destroy();  // destroys nested routines held in its frame
        e.root = {};
    }
    // The handle may have pointed at a nested frame that went with the root.
    e.current = {};
    e.wait = routine_wait::finished;
    dirty_ = true;
}

void routine_scheduler::request_stop(routine_entry& e) {
    // Already finished and waiting for compact, so there is nothing left to stop.
    if (e.wait == routine_wait::finished && !e.root) return;
    e.stop_requested = true;
    if (e.depth_running == 0) finish(e);
}

void routine_scheduler::stop(routine_handle h) {
    for (auto& e : entries_)
        if (e->id == h.id) request_stop(*e);
}

// Stops every match, as one owner may run several routines of the same name. The name must fit the
// 48 characters an entry keeps; a longer one matches nothing.
void routine_scheduler::stop(component* owner, std::string_view name) {
    for (auto& e : entries_)
        if (e->owner == owner && e->name.view() == name) request_stop(*e);
}

void routine_scheduler::stop_all(component* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) request_stop(*e);
}

void routine_scheduler::stop_everything() {
    for (auto& e : entries_) request_stop(*e);
    compact();
}

void routine_scheduler::resume_frame(std::uint64_t frame, double game_time) {
    // Set first, so that waits begun during this pass count from this frame.
    set_clock(frame, game_time);
    // Routines started during this pass are appended and run their first step already;
    // their waits carry not_before_frame = frame + 1, so the index loop skips them.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        routine_entry& e = *entries_[i];
        if (e.stop_requested || e.not_before_frame > frame) continue;
        // A 0.1f wait widens to about 0.1000000015, slightly more than six sixtieths; the
        // tolerance still wakes it on the sixth frame.
        if (e.wait == routine_wait::frame ||
            (e.wait == routine_wait::time && game_time + time_epsilon >= e.wake_time))
            resume_entry(e);
    }
}

void routine_scheduler::resume_end_of_frame(std::uint64_t frame) {
    // Tells end_of_frame that a wait begun now belongs to the next frame; otherwise a loop on it
    // could run again in this pass.
    end_of_frame_pass_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        routine_entry& e = *entries_[i];
        if (e.stop_requested || e.not_before_frame > frame) continue;
        if (e.wait == routine_wait::end_of_frame) resume_entry(e);
    }
    end_of_frame_pass_ = false;
}

void routine_scheduler::compact() {
    if (!dirty_) return;
    // Finished entries go to the free list; the rest keep their start order.
    std::size_t kept = 0;
    // With A, B and C listed and B finished, A stays, C moves to index 1 and the list shrinks to
    // two. Positions change, so call this between passes, whose loops count on them.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        routine_entry& e = *entries_[i];
        // An entry with a step still on the stack stays, even if a stop was asked for.
        if (e.depth_running == 0 && e.wait == routine_wait::finished && !e.root)
            free_entries_.push_back(std::move(entries_[i]));
        else if (kept++ != i)
            entries_[kept - 1] = std::move(entries_[i]);
    }
    entries_.resize(kept);
    dirty_ = false;
}

bool routine_scheduler::is_running(routine_handle h) const {
    // A routine asked to stop counts as not running at once, even while its last step is still
    // going; an unknown or recycled id gives false.
    for (const auto& e : entries_)
        if (e->id == h.id) return e->root && !e->stop_requested;
    return false;
}

std::size_t routine_scheduler::count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const auto& e) { return e->root && !e->stop_requested; }));
}

std::size_t routine_scheduler::count_owned_by(const component* owner) const {
    // Uses the same test as is_running, so finished entries awaiting compact are left out.
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [owner](const auto& e) {
        return e->owner == owner && e->root && !e->stop_requested;
    }));
}

}  // namespace grim
