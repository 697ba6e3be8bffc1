#include "platform/curl/curl_web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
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

void global_init_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct curl_web_client::worker {
    std::mutex mutex;
    std::deque<std::unique_ptr<transfer>> incoming;   // asked, not yet started
    std::deque<std::unique_ptr<transfer>> finished;   // done, not yet delivered
    std::deque<std::unique_ptr<transfer>> delivering; // the engine thread's, made once: a frame allocates no queue
    bool stopping = false;
    CURLM* multi = nullptr;
    std::thread thread;

    worker() {
        global_init_once();
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }
    ~worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void start(transfer& t) {
        t.easy = curl_easy_init();
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_PROXY, "");
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.timeout_ms);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.timeout_ms);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, write_body);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_multi_add_handle(multi, e);
    }

    static web_reply reply_of(transfer& t, CURLcode code) {
        web_reply r;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        if (t.too_long) {
            r.error = "the reply is longer than " + std::to_string(t.max_bytes) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r.error = "no reply within " + std::to_string(t.timeout_ms) + " ms";
        } else if (code != CURLE_OK) {
            r.error = curl_easy_strerror(code);
        } else if (r.status != 200) {
            r.error = "the server answered HTTP " + std::to_string(r.status);
        } else {
            r.ok = true;
            r.text = std::move(t.body);
        }
        return r;
    }

    void run() {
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
            curl_multi_perform(multi, &still);
            int queued = 0;
            while (CURLMsg* m = curl_multi_info_read(multi, &queued)) {
                if (m->msg != CURLMSG_DONE) continue;
                transfer* t = nullptr;
                curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
                t->reply = reply_of(*t, m->data.result);
                curl_multi_remove_handle(multi, t->easy);
                curl_easy_cleanup(t->easy);
                t->easy = nullptr;
                auto it = std::find_if(running.begin(), running.end(), [t](const auto& p) { return p.get() == t; });
                std::lock_guard lock(mutex);
                finished.push_back(std::move(*it));
                running.erase(it);
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& t : running) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
        }
    }
};

curl_web_client::curl_web_client() : worker_(std::make_unique<worker>()) {}

curl_web_client::~curl_web_client() = default;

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
        worker_->incoming.push_back(std::move(t));
    }
    curl_multi_wakeup(worker_->multi);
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
