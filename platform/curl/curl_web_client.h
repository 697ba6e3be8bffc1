#pragma once
// The web GET through libcurl, for the game and the headless driver. One worker thread runs
// every transfer (several at once through one multi handle); finished replies wait in a queue
// until the engine's thread collects them in deliver(), between frames. The worker starts with
// the first request and loads the library, off the game's start; without it, every request fails
// with the reason.
//
// Every transfer: http or https only, no redirects, no proxy, certificates checked for https,
// the whole request within its timeout, a body longer than its limit refused.
#include <memory>
#include <string>

#include "platform/web.h"

namespace grim {

class curl_web_client final : public web_client {
public:
    // `library`: the file of libcurl to load.
    explicit curl_web_client(std::string library = "libcurl.so.4");
    ~curl_web_client() override;   // ends transfers still running; their requests never finish
    curl_web_client(const curl_web_client&) = delete;
    curl_web_client& operator=(const curl_web_client&) = delete;

    // Starts the worker and loads the library now rather than at the first request, so that the
    // first reply comes as soon as later ones (the headless driver's scripts count the frames
    // until it comes).
    void start();

    std::shared_ptr<web_request> get(const std::string& url, double timeout_seconds,
                                     std::size_t max_bytes = web_reply_limit) override;
    void deliver() override;

private:
    struct worker;
    std::unique_ptr<worker> worker_;
};

}  // namespace grim
