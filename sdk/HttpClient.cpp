#include "sdk/HttpClient.h"

namespace sdk {

HttpClient::HttpClient() : transport_(HttpTransport::make()) {}

HttpClient::~HttpClient() { transport_.reset(); }

void HttpClient::post(const std::string& url, const std::string& body, const std::string& bearer, Done done) {
    send({"POST", url, body, bearer}, std::move(done));
}

void HttpClient::get(const std::string& url, const std::string& bearer, Done done) {
    send({"GET", url, {}, bearer}, std::move(done));
}

void HttpClient::send(HttpRequest request, Done done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++underWay_;
    }
    transport_->send(std::move(request), [this, done = std::move(done)](HttpAnswer a) mutable {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            answered_.push_back({std::move(done), std::move(a)});
            --underWay_;
        }
        idle_.notify_all();
    });
}

void HttpClient::deliver() {
    std::vector<std::pair<Done, Answer>> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(answered_);
    }
    for (auto& [done, answer] : ready)
        if (done) done(answer);
}

void HttpClient::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return underWay_ == 0; });
}

}  // namespace sdk
