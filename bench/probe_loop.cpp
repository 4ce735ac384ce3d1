// The cost of one bounded exchange, as the waiting page's probe and Apply's check make it:
// a loop of HEAD probes and of GET /api/config against a server on 127.0.0.1, one after the
// other from the event loop, with the wall time of each, the process's CPU time per exchange
// and what the process holds afterwards. The first exchange is shown apart: it loads what the
// client needs.
// Usage: ovelle-probe-bench [exchanges]   (default 500; scripts/bench runs it)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/server/server_exchange.h"

namespace {

using ovelle::ExchangeBounds;
using ovelle::ServerAnswer;
using ovelle::ServerExchange;

// Answers every request on its connection with a small configuration and closes.
class ConfigServer {
public:
    ConfigServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The port stays zero here, so the kernel picks a free one at bind; getsockname then reads
        // it back for port(), in network byte order until ntohs.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 64);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        // Started last, once the socket listens and port_ is set, because the thread uses fd_
        // straight away. It serves one connection at a time.
        thread_ = std::thread([this] {
            const std::string body = R"({"status":true,"name":"Open WebUI","version":"0.6.5"})";
            const std::string answer =
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                "Content-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body;
            while (!stopping_) {
                pollfd p{fd_, POLLIN, 0};
                // The 100 ms limit lets an idle thread come back to test stopping_; a poll without
                // one would leave the destructor waiting in join.
                if (::poll(&p, 1, 100) <= 0) continue;
                const int client = ::accept(fd_, nullptr, nullptr);
                if (client < 0) continue;
                std::string head;
                char buffer[4096];
                // A request can arrive in pieces, so reading goes on until the blank line that
                // ends the headers, or until the peer closes or recv fails.
                while (head.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                    if (n <= 0) break;
                    head.append(buffer, size_t(n));
                }
                const bool probe = head.rfind("HEAD", 0) == 0;
                // A HEAD answer is cut just after the blank line, the 4 being the length of that
                // separator. Content-Length still gives the size of the body that GET would
                // receive.
                const std::string& sent =
                    probe ? answer.substr(0, answer.find("\r\n\r\n") + 4) : answer;
                ::send(client, sent.data(), sent.size(), MSG_NOSIGNAL);
                ::shutdown(client, SHUT_WR);
                // Waits for the client to close its side, discarding what it still sends. Closing
                // with unread input could reset the connection and lose the answer on its way.
                while (::recv(client, buffer, sizeof buffer, 0) > 0) {
                }
                ::close(client);
            }
        });
    }
    ~ConfigServer() {
        // The order matters: the flag ends the loop, join waits for the thread to leave it, and
        // only then can the descriptor it polls be closed.
        stopping_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    // Written by the destructor's thread and read by the server thread, hence atomic.
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// User plus system time of the whole process, so the server thread's work is counted along with
// the client's. One second and 250000 microseconds give 1250 ms.
double cpu_ms() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

// The field is matched at the start of a line and must include its colon, since stol parses what
// follows: it skips the blanks and stops before the unit. Gives -1 when no line matches.
long status_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// One exchange, waited for from the event loop; its wall time in ms, or -1 without an answer.
double one_exchange(QCoreApplication& app, ServerExchange::Method method, const QUrl& url) {
    constexpr ExchangeBounds bounds{16 * 1024, 256 * 1024, 4000};
    QElapsedTimer clock;
    clock.start();
    // Kept apart from answered so that an exchange that finishes without an answer still ends the
    // wait below.
    bool done = false;
    bool answered = false;
    QPointer<ServerExchange> asked = new ServerExchange(method, url, bounds, &app);
    // The lambda writes to this function's locals by reference, which holds because the function
    // does not return before done is set.
    QObject::connect(asked, &ServerExchange::finished, [&](const ServerAnswer& answer) {
        done = true;
        answered = answer.answered();
    });
    while (!done) app.processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return answered ? ms : -1;
}

// Takes a copy, so sorting leaves the caller's list alone. The index is truncated and capped at
// the last element: with 10 values, a share of 0.95 gives 9.5 and so index 9, the largest. An
// empty list gives 0.
double at(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values.empty()
               ? 0
               : values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Zero, negative or non-numeric arguments become 1, which also keeps the division by count
    // below valid.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    ConfigServer server;
    const QUrl root(QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
    const QUrl config = root.resolved(QUrl(QStringLiteral("api/config")));
    // Read before the first exchange, so the growth printed at the end includes what that exchange
    // loads.
    const long rss_before = status_kib("VmRSS:");
    const double first_cpu = cpu_ms();
    const double first = one_exchange(app, ServerExchange::Method::Head, root);
    const double first_cpu_used = cpu_ms() - first_cpu;
    std::printf("Exchange on 127.0.0.1, %d of each after the first\n", count);
    std::printf("%-34s %9.3f ms wall, %7.3f ms CPU\n", "first probe (loads the client)", first,
                first_cpu_used);
    for (const auto& [label, method, url] :
         {std::tuple{"HEAD / (the waiting page's probe)", ServerExchange::Method::Head, root},
          std::tuple{"GET /api/config (Apply, discovery)", ServerExchange::Method::Get, config}}) {
        std::vector<double> walls;
        int failed = 0;
        const double cpu_start = cpu_ms();
        for (int i = 0; i < count; ++i) {
            const double ms = one_exchange(app, method, url);
            // Failed exchanges stay out of the median and p95, but their CPU time remains in the
            // total that is divided by count.
            if (ms < 0) {
                ++failed;
            } else {
                walls.push_back(ms);
            }
        }
        const double cpu_per = (cpu_ms() - cpu_start) / count;
        std::printf("%-34s %9.3f ms wall median, %7.3f ms p95, %7.3f ms CPU each%s\n", label,
                    at(walls, 0.5), at(walls, 0.95), cpu_per,
                    failed ? (" (" + std::to_string(failed) + " failed)").c_str() : "");
    }
    std::printf("%-34s %9ld KiB resident growth, %ld KiB peak\n", "memory",
                status_kib("VmRSS:") - rss_before, status_kib("VmHWM:"));
    return 0;
}
