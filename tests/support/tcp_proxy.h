/*
 * One thread runs a poll loop over the listening socket and the relayed connections, copying bytes
 * from whichever end of a pair has data to the other end. The constructor binds the port before
 * that thread starts, so a caller can use the address as soon as running() is true. After that the
 * thread alone touches the sockets, and cut() and the destructor reach it through atomic flags. A
 * cut is final: the loop then idles until destruction.
 */
#pragma once
// A TCP relay on a free loopback port to another loopback port, on a thread of its own: a game
// connected through it loses its link when the test cuts it, as a pulled cable or a dead
// network would, while every other client of the server keeps its own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace grim::testing {

class tcp_proxy {
public:
    explicit tcp_proxy(int target_port) : target_(target_port) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a = loopback(0);
        socklen_t len = sizeof a;
        // Port 0 lets the kernel choose, and getsockname then overwrites the address with the port
        // it chose. On failure port_ stays 0 and no thread starts, which is what running()
        // reports.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            ::close(listener_);
            listener_ = -1;
            return;
        }
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~tcp_proxy() {
        // The cut must come before stop_: a loop that saw stop_ first could exit without setting
        // cut_done_, and cut() would wait forever.
        cut();
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    tcp_proxy(const tcp_proxy&) = delete;
    tcp_proxy& operator=(const tcp_proxy&) = delete;

    bool running() const { return port_ > 0; }
    std::string address() const { return "nats://127.0.0.1:" + std::to_string(port_); }

    // Every connection through it is closed at once, and no new one is taken.
    void cut() {
        // The relay thread does the closing, and this call returns once it has finished. Without a
        // thread there is nothing to wait for, and a second call returns at once because cut_done_
        // stays set.
        cut_ = true;
        while (thread_.joinable() && !cut_done_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

private:
    static sockaddr_in loopback(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        return a;
    }

    void run() {
        std::vector<int> fds;   // pairs: a client and its link to the target, side by side
        std::vector<char> buffer(64 * 1024);
        while (!stop_) {
            if (cut_ && !cut_done_) {
                for (int fd : fds) ::close(fd);
                fds.clear();
                ::close(listener_);
                listener_ = -1;
                cut_done_ = true;
            }
            std::vector<pollfd> polled;
            if (listener_ >= 0) polled.push_back({listener_, POLLIN, 0});
            for (int fd : fds) polled.push_back({fd, POLLIN, 0});
            if (polled.empty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            // The 20 ms limit brings an idle loop back to look at the flags.
            if (::poll(polled.data(), polled.size(), 20) <= 0) continue;
            std::vector<int> closing;
            for (const pollfd& p : polled) {
                if (p.revents == 0) continue;
                if (p.fd == listener_) {
                    const int client = ::accept(listener_, nullptr, nullptr);
                    if (client < 0) continue;
                    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
                    sockaddr_in a = loopback(target_);
                    // If the target refuses, the client was already accepted, so it sees its
                    // connection close.
                    if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                        ::close(client);
                        ::close(server);
                        continue;
                    }
                    fds.push_back(client);
                    fds.push_back(server);
                    continue;
                }
                std::size_t i = 0;
                while (i < fds.size() && fds[i] != p.fd) ++i;
                if (i == fds.size()) continue;
                // Pairs start at even indexes, so flipping the lowest bit finds the partner: 4
                // gives 5, and 5 gives 4.
                const int other = fds[i ^ 1u];
                const ssize_t n = ::read(p.fd, buffer.data(), buffer.size());
                bool ok = n > 0;
                for (ssize_t sent = 0; ok && sent < n;) {
                    // A write may take only part: of 65536 bytes with 40000 taken, the next starts
                    // at 40000 with 25536 left.
                    const ssize_t w = ::write(other, buffer.data() + sent, static_cast<std::size_t>(n - sent));
                    ok = w > 0;
                    sent += ok ? w : 0;
                }
                // End of stream or an error on either end closes both. The pair is only noted
                // here, by its even index, so indexes hold for the rest of the pass.
                if (!ok) closing.push_back(static_cast<int>(i & ~std::size_t{1}));
            }
            std::sort(closing.begin(), closing.end());
            closing.erase(std::unique(closing.begin(), closing.end()), closing.end());
            // Both ends can fail in one pass, hence the duplicates removed above. Erasing from the
            // back keeps lower indexes valid: with 0 and 4 noted, removing 4 and 5 leaves 0 and 1
            // in place.
            for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
                const auto at = static_cast<std::size_t>(*it);
                if (at + 1 >= fds.size()) continue;
                ::close(fds[at]);
                ::close(fds[at + 1]);
                fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(at), fds.begin() + static_cast<std::ptrdiff_t>(at) + 2);
            }
        }
        for (int fd : fds) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }

    int target_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false}, cut_{false}, cut_done_{false};
    std::thread thread_;
};

}  // namespace grim::testing
