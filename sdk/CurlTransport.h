#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "sdk/HttpTransport.h"

namespace sdk {

// The desktop's HTTP: libcurl on a thread of its own, one request at a time in the order sent.
class CurlTransport : public HttpTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    void send(HttpRequest request, Answered answered) override;

private:
    void work();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<HttpRequest, Answered>> pending_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace sdk
