#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/BoardOptions.h"
#include "server/BoardStore.h"
#include "server/RateLimiter.h"
#include "server/Verifier.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace board {

// The /v1 API. Every answer is JSON; every refusal is {"error": "..."} with a 4xx status and never says
// anything of the server's inside.
class HttpApi {
public:
    HttpApi(BoardStore& store, Verifier* verifier, const BoardOptions& options);
    void install(httplib::Server& server);

    // Limits of the small JSON bodies (sign-in, rename).
    static constexpr size_t kMaxJsonBytes = 1024;
    static constexpr int kMaxJsonDepth = 4;
    static constexpr int64_t kMaxTop = 100, kMaxAround = 25;

private:
    void signIn(const httplib::Request& q, httplib::Response& r);
    void me(const httplib::Request& q, httplib::Response& r);
    void renameMe(const httplib::Request& q, httplib::Response& r);
    void submit(const httplib::Request& q, httplib::Response& r);
    void runStatus(const httplib::Request& q, httplib::Response& r);
    void boardQuery(const httplib::Request& q, httplib::Response& r);
    void daily(const httplib::Request& q, httplib::Response& r);
    void achievements(const httplib::Request& q, httplib::Response& r);
    void unlock(const httplib::Request& q, httplib::Response& r);

    std::optional<Player> authorised(const httplib::Request& q, httplib::Response& r);
    std::optional<nlohmann::json> jsonBody(const httplib::Request& q, httplib::Response& r);
    std::string address(const httplib::Request& q) const;
    nlohmann::json runJson(const RunState& s) const;
    std::string dailySeedText(const std::string& day);

    BoardStore& store_;
    Verifier* verifier_;
    const BoardOptions& options_;
    RateLimiter perAddress_, signups_, runs_;
    std::string secret_;
};

// Sends {"error": message} with `status`.
void sendError(httplib::Response& r, int status, const std::string& message);

}  // namespace board
