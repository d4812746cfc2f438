// The HTTP client's own rules, against a listener of this test that takes connections and never answers
// (the games server itself is tested through the real carrot-board in NetworkGamesServiceTest).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "sdk/HttpClient.h"

namespace {

// A listening socket on a free port whose connections wait in its backlog unanswered.
struct SilentListener {
    int fd = -1;
    int port = 0;
    SilentListener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), n) == 0 && ::listen(fd, 8) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port = ntohs(a.sin_port);
    }
    ~SilentListener() { ::close(fd); }
};

// Quitting the game never waits for a server that does not answer: the request under way is given up,
// well before its own time limit, and its completion is never run.
TEST(HttpClient, GoingAwayGivesUpTheRequestUnderWay) {
    SilentListener server;
    ASSERT_GT(server.port, 0);
    bool answered = false;
    auto client = std::make_unique<sdk::HttpClient>();
    client->post("http://127.0.0.1:" + std::to_string(server.port) + "/v1/runs", "{}", "", [&](const auto&) { answered = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto before = std::chrono::steady_clock::now();
    client.reset();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_LT(waited, sdk::HttpClient::kTimeoutSeconds / 4.0) << "the client waited for the server";
    EXPECT_FALSE(answered);
}

// A server that cannot be reached is an answer without a status, delivered on the caller's thread.
TEST(HttpClient, AnUnreachableServerIsAnAnswerWithNoStatus) {
    SilentListener closed;
    const int port = closed.port;
    ::close(closed.fd);  // nothing listens there now
    closed.fd = -1;
    sdk::HttpClient client;
    std::optional<sdk::HttpClient::Answer> got;
    client.get("http://127.0.0.1:" + std::to_string(port) + "/v1/daily", "", [&](const auto& a) { got = a; });
    client.drain();
    EXPECT_FALSE(got) << "answers wait for deliver()";
    client.deliver();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 0);
    EXPECT_FALSE(got->error.empty());
}

}  // namespace
