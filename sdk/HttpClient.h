#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/HttpTransport.h"

namespace sdk {

// HTTP requests made on the platform's transport, their answers handed back on the game's thread by
// deliver(): nothing the game does in a frame waits on the network.
class HttpClient {
public:
    using Answer = HttpAnswer;
    using Done = std::function<void(const Answer&)>;
    static constexpr long kTimeoutSeconds = HttpTransport::kTimeoutSeconds;

    HttpClient();
    ~HttpClient();  // the request under way is given up; the others are dropped unanswered
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // `bearer`, when given, goes as the Authorization header; never written anywhere else.
    void post(const std::string& url, const std::string& body, const std::string& bearer, Done done);
    void get(const std::string& url, const std::string& bearer, Done done);
    // Runs the completions of the answers that have come in; on the game's thread, once a frame.
    void deliver();
    // Blocks until every request sent so far has been answered (desktop tests: the page cannot wait).
    void drain();

private:
    void send(HttpRequest request, Done done);
    std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<std::pair<Done, Answer>> answered_;
    int underWay_ = 0;
    std::unique_ptr<HttpTransport> transport_;  // last: it goes first, and with it every answer still to come
};

}  // namespace sdk
