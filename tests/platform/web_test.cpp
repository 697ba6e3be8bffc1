// The web GET: which addresses the game may ask, and the libcurl backend against a loopback
// page: replies reach the request only when the engine's thread collects them, within the
// timeout and the size limit.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/curl/curl_web_client.h"
#include "platform/web.h"
#include "tools/time_page_server.h"

namespace grim {
namespace {

TEST(web_address, https_anywhere_and_plain_http_only_to_this_machine) {
    struct row {
        const char* url;
        bool allowed;
    };
    const row rows[] = {
        {"https://time.example.org", true},
        {"https://time.example.org:8443/base", true},
        {"HTTPS://time.example.org", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.4.5.6", true},
        {"http://localhost:9000/", true},
        {"http://[::1]:9000", true},
        {"http://time.example.org", false},
        {"http://192.168.1.10:8080", false},
        {"http://127.0.0.1.example.org", false},
        {"http://1270.0.0.1", false},
        {"http://127.0.0.256", false},
        {"http://localhost.example.org", false},
        {"http://user@127.0.0.1", false},
        {"https://user:secret@time.example.org", false},
        {"ftp://127.0.0.1", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1:8080", false},
        {"https://", false},
        {"https://time.example.org/a b", false},
        {"http://127.0.0.1/\r\nHost: evil", false},
    };
    for (const row& r : rows) EXPECT_EQ(!web_address_problem(r.url), r.allowed) << r.url;
}

TEST(web_log_text, shows_control_and_non_ascii_bytes_as_question_marks_and_cuts_long_bodies) {
    EXPECT_EQ(web_log_text("2026.12.27. 14:05"), "2026.12.27. 14:05");
    EXPECT_EQ(web_log_text("a\nb\x01\xc3\xa9"), "a?b???");
    EXPECT_EQ(web_log_text(std::string(100, 'x'), 8), "xxxxxxxx...");
}

// Polls the client as the engine does between frames, for at most `limit`.
void wait_for(web_client& web, const web_request& r, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!r.is_done() && std::chrono::steady_clock::now() < until) {
        web.deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(curl_web, a_reply_reaches_the_request_only_when_collected) {
    time_page_server page;
    page.set_fixed({.body = "2026.12.27. 14:05:09"});
    curl_web_client web;
    auto r = web.get(page.base_address() + "/time.php", 5);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (page.requests() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(r->is_done()) << "nothing changes off the engine's thread";
    wait_for(web, *r);
    ASSERT_TRUE(r->is_done());
    EXPECT_TRUE(r->reply().ok) << r->reply().error;
    EXPECT_EQ(r->reply().status, 200);
    EXPECT_EQ(r->reply().text, "2026.12.27. 14:05:09");
}

TEST(curl_web, several_requests_run_at_once_and_a_silent_one_holds_up_no_other) {
    time_page_server silent, quick;
    silent.set_fixed({.body = "", .hang = true});
    quick.set_fixed({.body = "ok"});
    curl_web_client web;
    auto stuck = web.get(silent.base_address() + "/time.php", 30);
    auto fast = web.get(quick.base_address() + "/time.php", 5);
    wait_for(web, *fast);
    EXPECT_TRUE(fast->is_done());
    EXPECT_FALSE(stuck->is_done());
}

TEST(curl_web, timeouts_errors_and_long_bodies_are_failures_with_a_reason) {
    time_page_server page;
    curl_web_client web;
    struct row {
        const char* what;
        time_page_answer answer;
        const char* reason;
    };
    const row rows[] = {
        {"late", {.body = "x", .delay_seconds = 2}, "no reply within 200 ms"},
        {"error status", {.status = 503, .body = "busy"}, "HTTP 503"},
        {"too long", {.body = std::string(5000, 'x')}, "longer than 4096 bytes"},
    };
    for (const row& r : rows) {
        page.set_fixed(r.answer);
        auto req = web.get(page.base_address() + "/time.php", 0.2, 4096);
        wait_for(web, *req);
        ASSERT_TRUE(req->is_done()) << r.what;
        EXPECT_FALSE(req->reply().ok) << r.what;
        EXPECT_TRUE(req->reply().text.empty()) << r.what;
        EXPECT_NE(req->reply().error.find(r.reason), std::string::npos) << r.what << ": " << req->reply().error;
    }
}

// The library is loaded by the worker: where it is missing, every request fails with the reason,
// the ones asked before the worker found out and the ones after.
TEST(curl_web, without_the_library_every_request_fails_with_the_reason) {
    curl_web_client web("libcurl-missing.so.0");
    auto first = web.get("http://127.0.0.1:9/time.php", 5);
    wait_for(web, *first);
    auto later = web.get("http://127.0.0.1:9/time.php", 5);
    wait_for(web, *later);
    for (const auto* r : {first.get(), later.get()}) {
        ASSERT_TRUE(r->is_done());
        EXPECT_FALSE(r->reply().ok);
        EXPECT_NE(r->reply().error.find("libcurl-missing.so.0 cannot be loaded"), std::string::npos) << r->reply().error;
    }
}

TEST(curl_web, stopping_with_a_request_in_flight_returns_at_once) {
    time_page_server silent;
    silent.set_fixed({.body = "", .hang = true});
    const auto start = std::chrono::steady_clock::now();
    {
        curl_web_client web;
        auto r = web.get(silent.base_address() + "/time.php", 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace grim
