#pragma once
#include <functional>
#include <memory>
#include <string>

namespace sdk {

// What one HTTP request comes back with.
struct HttpAnswer {
    long status = 0;    // 0: no answer (the server could not be reached, or took too long)
    std::string body;
    std::string error;  // why there was no answer
};

struct HttpRequest {
    std::string method, url, body;
    std::string bearer;  // when given, the Authorization header; never written anywhere else
};

// The platform's way of making HTTP requests: libcurl on a thread of its own on the desktop, the
// browser's fetch in the page. A request's answer comes after send() has returned, on the transport's
// own thread or in a later turn of the page's event loop, never inside send().
class HttpTransport {
public:
    using Answered = std::function<void(HttpAnswer)>;
    static constexpr long kTimeoutSeconds = 60;  // a run's verification waits for its replay
    static constexpr size_t kMaxAnswerBytes = 4 * 1024 * 1024;

    // This platform's transport.
    static std::unique_ptr<HttpTransport> make();

    virtual ~HttpTransport() = default;  // the request under way is given up; no answer comes after it
    virtual void send(HttpRequest request, Answered answered) = 0;
};

}  // namespace sdk
