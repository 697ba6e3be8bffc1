#pragma once
// The web GET: a text asked of an address, answered later, with a timeout and a size limit.
//
// A backend does the network work away from the engine's thread; the engine hands finished
// replies over between frames (web_client::deliver), so the game only ever sees a reply on its
// own thread and a frame never waits on the network. A routine polls its request once a frame:
//
//   auto request = eng().web_get(address, 10);
//   while (!request->is_done()) co_await next_frame{};
//   if (request->reply().ok) use(request->reply().text);
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace grim {

struct web_reply {
    bool ok = false;       // a complete reply with status 200 within the time and size limits
    long status = 0;       // the HTTP status, 0 when none came
    std::string text;      // the body, when ok
    std::string error;     // one line saying what went wrong, when not ok
};

// One GET in flight. Only the engine's thread reads or finishes it.
class web_request {
public:
    bool is_done() const { return done_; }
    const web_reply& reply() const { return reply_; }
    void finish(web_reply r) {
        reply_ = std::move(r);
        done_ = true;
    }

private:
    bool done_ = false;
    web_reply reply_;
};

inline constexpr std::size_t web_reply_limit = 16 * 1024;   // a longer body is refused

class web_client {
public:
    virtual ~web_client() = default;
    // Starts a GET. The request is done once `deliver` has handed its reply over.
    virtual std::shared_ptr<web_request> get(const std::string& url, double timeout_seconds,
                                             std::size_t max_bytes = web_reply_limit) = 0;
    // Hands finished replies to their requests; the engine calls it between frames, on its thread.
    virtual void deliver() = 0;
};

// Why the game may not ask this address, or nothing when it may: https anywhere (the backend
// checks the certificate), plain http only to a loopback host (127.0.0.0/8, localhost, [::1]).
// No user name or password in the address, no spaces or control characters.
std::optional<std::string> web_address_problem(std::string_view url);

// A reply body as one safe log line: control and non-ASCII bytes as '?', cut after `limit` bytes.
std::string web_log_text(std::string_view body, std::size_t limit = 64);

}  // namespace grim
