/*
 * Starts a real server as a child process and ties its life to a C++ object. The constructor looks
 * for the program, makes a folder, then tries ports until the child accepts a connection; only
 * then does it record the process id. Nothing is thrown when the program is missing or no attempt
 * succeeds, so callers check running() before they use the address. The destructor stops the child
 * first and removes its folder after.
 */
#pragma once
// A nats-server with JetStream on a free loopback port, its data in a temporary folder; stopped
// and removed with the object. Tests and benchmarks of the network duel room start their own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; it hands the test's own environment to the child.
extern char** environ;

namespace grim::testing {

class nats_server {
public:
    // Where Debian puts it, or the PATH's; empty when it is not installed.
    static std::string binary() {
        // The fixed places come first because an ordinary user's PATH often leaves out /usr/sbin.
        for (const char* candidate : {"/usr/sbin/nats-server", "/usr/bin/nats-server"})
            if (::access(candidate, X_OK) == 0) return candidate;
        if (const char* path = std::getenv("PATH")) {
            std::string p(path);
            for (std::size_t start = 0; start <= p.size();) {
                // The last entry has no colon after it, so npos is cut to the length: "/a:/b"
                // gives 0 to 2, then 3 to 5, and the next start of 6 ends the loop.
                const std::size_t end = std::min(p.find(':', start), p.size());
                const std::string full = p.substr(start, end - start) + "/nats-server";
                // An empty entry is skipped; it would otherwise look for "/nats-server" in the
                // root folder.
                if (end > start && ::access(full.c_str(), X_OK) == 0) return full;
                start = end + 1;
            }
        }
        return {};
    }
    static constexpr const char* skip_reason = "nats-server is not installed here (scripts/deps.sh installs it)";

    // `extra` are more server options, such as {"--auth", "secret"}.
    explicit nats_server(std::vector<std::string> extra = {}, bool jetstream = true) {
        const std::string exe = binary();
        // Leaves the folder path empty and the process id at -1, so the destructor has nothing to
        // do.
        if (exe.empty()) return;
        // The process id keeps parallel test programs apart, and the counter keeps servers within
        // one program apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("grimholt-nats-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        // Process ids come round again, so a folder left by a killed run could bear this name and
        // bring old JetStream data with it.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // Another process can take the port between free_port closing it and the server binding
        // it, so a failed start tries again with a new port.
        for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) {
            port_ = free_port();
            std::vector<std::string> args = {exe, "-a", "127.0.0.1", "-p", std::to_string(port_),
                                             "-l", (dir_ / "server.log").string()};
            if (jetstream) args.insert(args.end(), {"-js", "-sd", (dir_ / "js").string()});
            args.insert(args.end(), extra.begin(), extra.end());
            // These pointers lead into the strings of args, which must not change from here until
            // the spawn. The list ends with a null, as exec requires.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            pid_t pid = 0;
            if (::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) continue;
            // A child that does not answer in time is killed and reaped before the next attempt,
            // so no stray server stays behind.
            if (wait_listening()) {
                pid_ = pid;
            } else {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    }
    ~nats_server() {
        // SIGTERM lets the server close in order, and the wait makes sure it has stopped writing
        // before its folder is removed.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        // The overload with an error code does not throw for a file that cannot be removed, which
        // in a destructor would end the test program.
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    // Two copies would stop the same process and remove the same folder.
    nats_server(const nats_server&) = delete;
    nats_server& operator=(const nats_server&) = delete;

    bool running() const { return pid_ > 0; }
    // Ends it at once, as a crash of the server would: no client is told goodbye.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // Keeps the destructor from signalling a number the system may since have given to another
        // process. The folder stays until then.
        pid_ = -1;
    }
    int port() const { return port_; }
    std::string address() const { return "nats://127.0.0.1:" + std::to_string(port_); }
    const std::filesystem::path& folder() const { return dir_; }

    // A loopback port nothing listens on (at the moment of asking).
    static int free_port() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the kernel to choose; getsockname then tells which port it gave. If either
        // call fails, the result is 0.
        a.sin_port = 0;
        socklen_t len = sizeof a;
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(fd);
        return port;
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    // Tries a connection every 20 ms for up to ten seconds, since the child needs time to open its
    // port after the spawn returns.
    bool wait_listening() const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<std::uint16_t>(port_));
            const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(fd);
            if (ok) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::filesystem::path dir_;
    int port_ = 0;
    // Above zero only from the first accepted connection until kill() or the destructor.
    pid_t pid_ = -1;
};

}  // namespace grim::testing
