// An HTTP server on 127.0.0.1 that misbehaves on purpose: a body or headers without end, or a
// byte at a time, or exactly the bytes a test gives. It counts the requests it reads and answers
// each connection on a thread of its own, so one that a client holds open keeps no other waiting.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/test_server.h"

namespace testing_support {

class MisbehavingServer {
public:
    // What the server sends once a request is in; it returns when the client has gone (a
    // send fails) or the server stops.
    using Answer = std::function<void(int fd, const std::atomic<bool>& stopping)>;

    // False once the client has gone, or after a second in which it read nothing.
    static bool send_all(int fd, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 1000) <= 0) return false;
            const ssize_t n =
                ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno == EAGAIN) continue;
            if (n <= 0) return false;
            sent += size_t(n);
        }
        return true;
    }

    // A 200 whose chunked body never ends, sent as fast as the client reads.
    static void endless_body(int fd, const std::atomic<bool>& stopping) {
        if (!send_all(fd,
                      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                      "Transfer-Encoding: chunked\r\n\r\n"))
            return;
        const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
        while (!stopping && send_all(fd, chunk)) {
        }
    }
    // A 200 that promises a large body and sends a byte of it every 200 ms.
    static void trickling_body(int fd, const std::atomic<bool>& stopping) {
        trickle(fd, stopping,
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                "Content-Length: 100000\r\n\r\n{");
    }
    // A status line, then headers without end, sent as fast as the client reads.
    static void endless_headers(int fd, const std::atomic<bool>& stopping) {
        if (!send_all(fd, "HTTP/1.1 200 OK\r\n")) return;
        std::string headers;
        for (int i = 0; i < 1000; ++i) headers += "X-Flood: " + std::string(54, 'a') + "\r\n";
        while (!stopping && send_all(fd, headers)) {
        }
    }
    // These bytes as the whole answer, then a proper close once the client has read them.
    static Answer replying(std::string bytes) {
        return [bytes](int fd, const std::atomic<bool>& stopping) {
            if (!send_all(fd, bytes)) return;
            ::shutdown(fd, SHUT_WR);
            char buffer[256];
            for (int waits = 0; !stopping && waits < 50; ++waits) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 100) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
            }
        };
    }
    // A status line, then one header whose value grows by a byte every 200 ms.
    static void trickling_headers(int fd, const std::atomic<bool>& stopping) {
        trickle(fd, stopping, "HTTP/1.1 200 OK\r\nX-Slow: ");
    }
    // On `port`, or a free one when 0.
    explicit MisbehavingServer(Answer answer, int port = 0) : answer_(std::move(answer)) {
        listen_fd_ = listen_on_loopback(port, &port_, "misbehaving test server");
        thread_ = std::thread([this] {
            while (!stopping_) {
                pollfd p{listen_fd_, POLLIN, 0};
                if (::poll(&p, 1, 100) <= 0) continue;
                const int fd = ::accept(listen_fd_, nullptr, nullptr);
                if (fd < 0) continue;
                connections_.emplace_back([this, fd] {
                    if (read_request(fd, &last_request_, &mutex_)) {
                        ++requests_;
                        answer_(fd, stopping_);
                        ++answered_;
                    }
                    // Reset rather than closed: no TIME_WAIT left on the port, which a later
                    // test's server (SO_REUSEPORT only) could not bind over.
                    const linger reset{1, 0};
                    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                    ::close(fd);
                });
            }
            for (std::thread& connection : connections_) connection.join();
        });
    }
    ~MisbehavingServer() {
        stopping_ = true;
        thread_.join();
        ::close(listen_fd_);
    }
    MisbehavingServer(const MisbehavingServer&) = delete;
    MisbehavingServer& operator=(const MisbehavingServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests() const { return requests_; }
    // The head of the latest request read.
    std::string last_request() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_request_;
    }
    // Answers that have ended: the client went away, or the answer was all sent.
    int answered() const { return answered_; }

private:
    static void trickle(int fd, const std::atomic<bool>& stopping, const std::string& head) {
        if (!send_all(fd, head)) return;
        while (!stopping && send_all(fd, "a"))
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Reads one request's head into `kept`; false when the client went away first.
    static bool read_request(int fd, std::string* kept, std::mutex* mutex) {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            head.append(buffer, size_t(n));
        }
        std::lock_guard<std::mutex> lock(*mutex);
        *kept = head;
        return true;
    }

    Answer answer_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> answered_{0};
    mutable std::mutex mutex_;
    std::string last_request_;
    std::thread thread_;
    std::vector<std::thread> connections_;  // the listening thread's own
};

// Resident memory of this process, in KiB: what a client of such a server holds on to.
inline long resident_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace testing_support
