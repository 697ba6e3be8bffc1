#pragma once
// The reference time page: a small HTTP server that answers GET /time.php with the time in the
// layout the game reads, "2026.12.27. 14:05:09" (the day key is the first 11 characters, the
// hour stands at 12-13 and the minute at 15-16). Operators run it behind an https front;
// the tests run it in their own process on a loopback port, and can make it answer late, cut
// short, with an error status, a hostile or an enormous body, or not at all.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/date_time.h"

namespace grim {

// The page's reply for a local date and time.
std::string time_page_reply(const local_date_time& t);

struct time_page_answer {
    int status = 200;
    std::string body;
    double delay_seconds = 0;   // wait this long before answering
    bool hang = false;          // read the request and never answer (until the server stops)
    bool truncate = false;      // announce the whole body, send half of it, close
    bool close_silently = false;  // close the connection without a reply
};

class time_page_server {
public:
    // Listens on `address` (an IPv4 address) and `port` (0: any free port). Throws on failure.
    explicit time_page_server(const std::string& address = "127.0.0.1", int port = 0);
    ~time_page_server();   // stops at once, also connections that hang or wait
    time_page_server(const time_page_server&) = delete;
    time_page_server& operator=(const time_page_server&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT", the address the game is given.
    std::string base_address() const;

    // What /time.php answers; by default the reply for the system clock in UTC.
    void set_answer(std::function<time_page_answer()> answer);
    void set_fixed(time_page_answer answer);
    int requests() const { return requests_.load(); }

private:
    void accept_loop();
    void serve(int fd);
    bool pause_for(double seconds);   // false when the server stops meanwhile

    std::string address_;
    int port_ = 0;
    int listen_fd_ = -1;
    int wake_fds_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    std::condition_variable stop_cv_;
    std::function<time_page_answer()> answer_;
    std::thread accept_thread_;
    struct connection {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<connection> connections_;
};

}  // namespace grim
