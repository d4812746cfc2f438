#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "server/BoardOptions.h"
#include "server/BoardStore.h"
#include "server/HttpApi.h"
#include "server/Verifier.h"

namespace {
httplib::Server* running = nullptr;
volatile sig_atomic_t stopAsked = 0;
void onStop(int) { stopAsked = 1; }

// The HTTP library listens with a backlog of 5 (built into Debian's copy), which drops connections when
// many clients come at once: the listening socket on `port` gets the system's largest backlog instead.
void widenBacklog(int port) {
    for (int fd = 0; fd < 1024; ++fd) {
        int listening = 0;
        socklen_t n = sizeof listening;
        sockaddr_storage a{};
        socklen_t an = sizeof a;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &n) != 0 || !listening) continue;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &an) != 0) continue;
        const int at = a.ss_family == AF_INET    ? ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port)
                       : a.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port)
                                                 : -1;
        if (at == port) listen(fd, SOMAXCONN);
    }
}
}  // namespace

int main(int argc, char** argv) {
    board::BoardOptions o;
    std::string error;
    if (!board::parseBoardOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "carrot-board: %s\n%s", error.c_str(), board::boardUsage().c_str());
        return 2;
    }
    if (o.help) {
        std::printf("%s", board::boardUsage().c_str());
        return 0;
    }
    std::unique_ptr<board::BoardStore> store;
    try {
        store = std::make_unique<board::BoardStore>(o.db, o.connections);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "carrot-board: --db: %s\n", e.what());
        return 1;
    }
    signal(SIGPIPE, SIG_IGN);
    struct sigaction sa {};
    sa.sa_handler = onStop;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    board::Verifier verifier(*store, o.replay, o.verifiers);
    if (!o.serve) {
        std::printf("carrot-board: verifying runs with %d thread(s)\n", o.verifiers);
        std::fflush(stdout);
        while (!stopAsked) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        verifier.stop();
        return 0;
    }
    httplib::Server server;
    const int threads = o.httpThreads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    board::HttpApi api(*store, o.verifiers > 0 ? &verifier : nullptr, o);
    api.install(server);
    int port = o.port;
    if (port == 0) port = server.bind_to_any_port(o.host);
    else if (!server.bind_to_port(o.host, port)) port = -1;
    if (port <= 0) {
        std::fprintf(stderr, "carrot-board: cannot listen on %s:%d\n", o.host.c_str(), o.port);
        return 1;
    }
    widenBacklog(port);
    running = &server;
    std::thread stopper([&] {
        while (!stopAsked && running) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.stop();
    });
    std::printf("carrot-board: listening on http://%s:%d/v1/\n", o.host.c_str(), port);
    std::fflush(stdout);
    server.listen_after_bind();
    stopAsked = 1;
    stopper.join();
    verifier.stop();
    return 0;
}
