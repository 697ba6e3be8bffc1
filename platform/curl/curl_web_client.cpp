#include "platform/curl/curl_web_client.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <thread>
#include <vector>

namespace grim {

namespace {

struct transfer {
    std::shared_ptr<web_request> request;   // touched only on the engine's thread
    std::string url;
    long timeout_ms = 10000;
    std::size_t max_bytes = web_reply_limit;
    std::string body;
    bool too_long = false;
    CURL* easy = nullptr;
    web_reply reply;
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<transfer*>(user);
    const std::size_t n = size * count;
    if (t->body.size() + n > t->max_bytes) {
        t->too_long = true;
        return 0;   // curl ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

// libcurl's functions, looked up in the library when the worker starts, at the first request.
// Linking it would load it and the thirty libraries it needs before the game's first line runs.
struct curl_functions {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
};

// The library's functions, or why there are none. The library stays loaded: its TLS library
// does not take well to being unloaded.
std::optional<curl_functions> load_curl(const std::string& library, std::string& error) {
    void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
        const char* why = dlerror();
        error = "the web library " + library + " cannot be loaded: " + (why != nullptr ? why : "unknown error");
        return std::nullopt;
    }
    curl_functions f;
    bool all = true;
    const auto find = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
        if (fn == nullptr && all) {
            all = false;
            error = "the web library " + library + " lacks " + name;
        }
    };
    find(f.global_init, "curl_global_init");
    find(f.multi_init, "curl_multi_init");
    find(f.multi_cleanup, "curl_multi_cleanup");
    find(f.multi_wakeup, "curl_multi_wakeup");
    find(f.multi_add_handle, "curl_multi_add_handle");
    find(f.multi_remove_handle, "curl_multi_remove_handle");
    find(f.multi_perform, "curl_multi_perform");
    find(f.multi_info_read, "curl_multi_info_read");
    find(f.multi_poll, "curl_multi_poll");
    find(f.easy_init, "curl_easy_init");
    find(f.easy_setopt, "curl_easy_setopt");
    find(f.easy_getinfo, "curl_easy_getinfo");
    find(f.easy_cleanup, "curl_easy_cleanup");
    find(f.easy_strerror, "curl_easy_strerror");
    if (!all) return std::nullopt;
    static std::once_flag once;   // once a process, however many clients
    std::call_once(once, [&f] { f.global_init(CURL_GLOBAL_DEFAULT); });
    return f;
}

}  // namespace

struct curl_web_client::worker {
    std::mutex mutex;
    std::deque<std::unique_ptr<transfer>> incoming;   // asked, not yet started
    std::deque<std::unique_ptr<transfer>> finished;   // done, not yet delivered
    std::deque<std::unique_ptr<transfer>> delivering; // the engine thread's, made once: a frame allocates no queue
    bool stopping = false;
    std::string failed;                 // why the library could not be used; requests then fail with it
    std::string library;
    curl_functions curl;                // the worker's own, once loaded
    std::atomic<CURLM*> multi{nullptr};   // set once by the worker, then woken by get()
    std::thread thread;

    explicit worker(std::string library_file) : library(std::move(library_file)) {}

    // The thread, and with it the library, starts with the first request: loading a library
    // holds the loader's lock, which the window's start needs for its own libraries.
    void start_thread() {
        if (!thread.joinable()) thread = std::thread([this] { run(); });
    }
    ~worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake();
        if (thread.joinable()) thread.join();
    }

    void wake() {
        if (CURLM* m = multi.load()) curl.multi_wakeup(m);
    }

    // The transfer, failed with the reason the library cannot be used.
    static std::unique_ptr<transfer> refused(std::unique_ptr<transfer> t, const std::string& why) {
        t->reply.error = why;
        return t;
    }

    void start(transfer& t) {
        t.easy = curl.easy_init();
        CURL* e = t.easy;
        curl.easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl.easy_setopt(e, CURLOPT_PROXY, "");
        curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, t.timeout_ms);
        curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.timeout_ms);
        curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, write_body);
        curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl.easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl.multi_add_handle(multi.load(), e);
    }

    web_reply reply_of(transfer& t, CURLcode code) const {
        web_reply r;
        curl.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        if (t.too_long) {
            r.error = "the reply is longer than " + std::to_string(t.max_bytes) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r.error = "no reply within " + std::to_string(t.timeout_ms) + " ms";
        } else if (code != CURLE_OK) {
            r.error = curl.easy_strerror(code);
        } else if (r.status != 200) {
            r.error = "the server answered HTTP " + std::to_string(r.status);
        } else {
            r.ok = true;
            r.text = std::move(t.body);
        }
        return r;
    }

    void run() {
        std::string error;
        std::optional<curl_functions> loaded = load_curl(library, error);
        CURLM* m = loaded ? loaded->multi_init() : nullptr;
        if (loaded && m == nullptr) error = "the web library " + library + " does not start";
        if (m == nullptr) {
            // Every request asked and to come fails with the reason (get() sees `failed`).
            std::lock_guard lock(mutex);
            failed = error;
            for (auto& t : incoming) finished.push_back(refused(std::move(t), failed));
            incoming.clear();
            return;
        }
        curl = *loaded;
        multi.store(m);
        std::vector<std::unique_ptr<transfer>> running;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                while (!incoming.empty()) {
                    running.push_back(std::move(incoming.front()));
                    incoming.pop_front();
                    start(*running.back());
                }
            }
            int still = 0;
            curl.multi_perform(m, &still);
            int queued = 0;
            while (CURLMsg* msg = curl.multi_info_read(m, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                transfer* t = nullptr;
                curl.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                t->reply = reply_of(*t, msg->data.result);
                curl.multi_remove_handle(m, t->easy);
                curl.easy_cleanup(t->easy);
                t->easy = nullptr;
                auto it = std::find_if(running.begin(), running.end(), [t](const auto& p) { return p.get() == t; });
                std::lock_guard lock(mutex);
                finished.push_back(std::move(*it));
                running.erase(it);
            }
            curl.multi_poll(m, nullptr, 0, 1000, nullptr);
        }
        for (auto& t : running) {
            curl.multi_remove_handle(m, t->easy);
            curl.easy_cleanup(t->easy);
        }
        curl.multi_cleanup(m);
    }
};

curl_web_client::curl_web_client(std::string library) : worker_(std::make_unique<worker>(std::move(library))) {}

curl_web_client::~curl_web_client() = default;

void curl_web_client::start() { worker_->start_thread(); }

std::shared_ptr<web_request> curl_web_client::get(const std::string& url, double timeout_seconds,
                                                  std::size_t max_bytes) {
    auto request = std::make_shared<web_request>();
    auto t = std::make_unique<transfer>();
    t->request = request;
    t->url = url;
    t->timeout_ms = std::max(1L, static_cast<long>(timeout_seconds * 1000.0));
    t->max_bytes = max_bytes;
    {
        std::lock_guard lock(worker_->mutex);
        if (worker_->failed.empty()) worker_->incoming.push_back(std::move(t));
        else worker_->finished.push_back(worker::refused(std::move(t), worker_->failed));
    }
    // Before the worker has its multi handle, it finds the transfer when it first looks.
    worker_->start_thread();
    worker_->wake();
    return request;
}

void curl_web_client::deliver() {
    std::deque<std::unique_ptr<transfer>>& done = worker_->delivering;
    {
        std::lock_guard lock(worker_->mutex);
        if (worker_->finished.empty()) return;
        done.swap(worker_->finished);
    }
    for (auto& t : done) t->request->finish(std::move(t->reply));
    done.clear();
}

}  // namespace grim
