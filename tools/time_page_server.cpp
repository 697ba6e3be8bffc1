/*
 * Serves one HTTP page, /time.php, over IPv4, with its own accept thread and one more thread for
 * each connection. The constructor opens the socket and starts accept_loop, which hands each
 * accepted socket to serve; that reads the path, asks answer_ for a reply and sends it, late, cut
 * short or not at all if the answer says so. mutex_ guards answer_ and pairs with stop_cv_, on
 * which delayed replies sleep. The destructor ends both kinds of waiting, through stop_cv_ and a
 * pipe that the accept thread polls, and then joins the threads.
 */
#include "tools/time_page_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace grim {

namespace {

// Appends exactly two digits, so 7 gives "07"; of a larger number only the last two remain, 123
// giving "23".
void put2(std::string& out, int v) {
    out.push_back(static_cast<char>('0' + v / 10 % 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

void send_all(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;   // the client went away (as the game does with an enormous reply)
        sent += static_cast<std::size_t>(n);
    }
}

// The request line's path, read within two seconds; empty when none came.
std::string read_request_path(int fd) {
    std::string got;
    char buf[1024];
    // One deadline covers the whole request, so a client that sends a byte at a time cannot extend
    // it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (got.find("\r\n\r\n") == std::string::npos && got.size() < 8192) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    if (got.rfind("GET ", 0) != 0) return {};
    // The path ends at a space, a query or the line's end: in "GET /time.php?x=1 HTTP/1.1" the '?'
    // is at 13, so 13 - 4 = 9 characters are kept, "/time.php".
    const std::size_t end = got.find_first_of(" ?\r\n", 4);
    return got.substr(4, end == std::string::npos ? std::string::npos : end - 4);
}

}  // namespace

std::string time_page_reply(const local_date_time& t) {
    std::string out = std::to_string(t.year);
    out.push_back('.');
    put2(out, t.month);
    out.push_back('.');
    put2(out, t.day);
    out += ". ";
    put2(out, t.hour);
    out.push_back(':');
    put2(out, t.minute);
    out.push_back(':');
    put2(out, t.second);
    return out;
}

time_page_server::time_page_server(const std::string& address, int port) : address_(address) {
    answer_ = [] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return time_page_answer{.body = time_page_reply(local_date_time_at(
                                    std::chrono::duration_cast<std::chrono::seconds>(now).count(), 0))};
    };
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) throw std::runtime_error("time page: no socket");
    const int yes = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) {
        ::close(listen_fd_);
        throw std::runtime_error("time page: '" + address + "' is not an IPv4 address");
    }
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_fd_, 16) != 0) {
        // The error text is taken before close, which may change errno.
        const std::string why = std::strerror(errno);
        ::close(listen_fd_);
        throw std::runtime_error("time page: cannot listen on " + address + ":" + std::to_string(port) + ": " + why);
    }
    // For port 0 the system picks a free port, so the real one is read back from the socket.
    socklen_t len = sizeof a;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    if (::pipe2(wake_fds_, O_CLOEXEC) != 0) {
        ::close(listen_fd_);
        throw std::runtime_error("time page: no pipe");
    }
    // Started last: the thread uses the fields set above, and an exception thrown while it ran
    // would destroy a joinable std::thread and terminate the process.
    accept_thread_ = std::thread([this] { accept_loop(); });
}

time_page_server::~time_page_server() {
    {
        // Without the lock, the flag could change between a waiter's check and its sleep, and the
        // notification would be missed.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_cv_.notify_all();
    const char x = 0;
    [[maybe_unused]] const ssize_t w = ::write(wake_fds_[1], &x, 1);
    // The accept thread goes first because it adds to and erases from connections_; after this
    // join the list no longer changes.
    accept_thread_.join();
    for (auto& c : connections_) c.thread.join();
    ::close(listen_fd_);
    ::close(wake_fds_[0]);
    ::close(wake_fds_[1]);
}

std::string time_page_server::base_address() const { return "http://" + address_ + ":" + std::to_string(port_); }

void time_page_server::set_answer(std::function<time_page_answer()> answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
}

void time_page_server::set_fixed(time_page_answer answer) {
    set_answer([answer] { return answer; });
}

// Sleeps without holding the mutex and returns true only if the whole time passed without a stop.
bool time_page_server::pause_for(double seconds) {
    std::unique_lock lock(mutex_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    return !stop_cv_.wait_until(lock, until, [this] { return stopping_.load(); });
}

void time_page_server::accept_loop() {
    for (;;) {
        pollfd p[2] = {{listen_fd_, POLLIN, 0}, {wake_fds_[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) continue;
        if (stopping_ || (p[1].revents & POLLIN) != 0) return;
        if ((p[0].revents & POLLIN) == 0) continue;
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Connections that have ended are joined here, so a long-running page keeps few threads.
        std::erase_if(connections_, [](connection& c) {
            if (!c.done->load()) return false;
            c.thread.join();
            return true;
        });
        // The flag is shared by the thread and the list entry, so it stays in place when the
        // vector moves its entries.
        auto done = std::make_shared<std::atomic<bool>>(false);
        connections_.push_back({std::thread([this, fd, done] {
                                    serve(fd);
                                    *done = true;
                                }),
                                done});
    }
}

void time_page_server::serve(int fd) {
    const std::string path = read_request_path(fd);
    time_page_answer a;
    if (path == "/time.php") {
        ++requests_;
        std::lock_guard lock(mutex_);
        // Called with mutex_ held, so answers are made one at a time, and the function must not
        // call set_answer, which takes the same mutex. The lock ends with this block, before any
        // waiting.
        a = answer_();
    } else {
        a.status = 404;
        a.body = "not found\n";
    }
    bool go_on = true;
    // 1e9 seconds is over thirty years, so in practice only a stop ends this wait, and then
    // nothing is sent.
    if (a.hang) go_on = pause_for(1e9);
    if (go_on && a.delay_seconds > 0) go_on = pause_for(a.delay_seconds);
    if (go_on && !a.close_silently) {
        std::string head = "HTTP/1.1 " + std::to_string(a.status) + " " + reason(a.status) +
                           "\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\n"
                           "Content-Length: " + std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n";
        // Content-Length above counts the whole body even when truncated: a body of 10 bytes is
        // announced as 10 and 5 are sent.
        send_all(fd, head + (a.truncate ? a.body.substr(0, a.body.size() / 2) : a.body));
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

}  // namespace grim
