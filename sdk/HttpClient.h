#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdk {

// HTTP requests on a thread of their own (libcurl), their answers handed back on the game's thread by
// deliver(): nothing the game does in a frame waits on the network.
class HttpClient {
public:
    struct Answer {
        long status = 0;    // 0: no answer (the server could not be reached, or took too long)
        std::string body;
        std::string error;  // why there was no answer
    };
    using Done = std::function<void(const Answer&)>;

    HttpClient();
    ~HttpClient();  // the request under way is given up; the others are dropped unanswered
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // `bearer`, when given, goes as the Authorization header; never written anywhere else.
    void post(const std::string& url, const std::string& body, const std::string& bearer, Done done);
    void get(const std::string& url, const std::string& bearer, Done done);
    // Runs the completions of the answers that have come in; on the game's thread, once a frame.
    void deliver();
    // Blocks until every request sent so far has been answered (tests).
    void drain();

    static constexpr long kTimeoutSeconds = 60;  // a run's verification waits for its replay

private:
    struct Request {
        std::string method, url, body, bearer;
        Done done;
    };
    void work();
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Request> pending_;
    std::vector<std::pair<Done, Answer>> answered_;
    int underWay_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace sdk
