// A forward HTTP proxy on 127.0.0.1 that knows a few made-up host names and sends them to
// servers on this machine: a request in absolute form ("GET http://owui.test/ HTTP/1.1") is
// forwarded in origin form, a CONNECT is tunnelled. Nothing leaves the machine; a host it does
// not know gets 502. It keeps every request line it reads.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/misbehaving_server.h"
#include "support/test_server.h"

namespace testing_support {

// One thread accepts and each connection gets a thread of its own, which runs serve() to the end.
// These threads share hosts_, which stays unchanged after construction and needs no lock, lines_,
// which mutex_ guards, and the stopping_ flag.
class ProxyStandIn {
public:
    // `hosts`: "name:port" as the client asks for it, and the port on 127.0.0.1 it means.
    explicit ProxyStandIn(std::map<std::string, int> hosts) : hosts_(std::move(hosts)) {
        listen_fd_ = listen_on_loopback(0, &port_, "proxy stand-in");
        thread_ = std::thread([this] {
            while (!stopping_) {
                pollfd p{listen_fd_, POLLIN, 0};
                // The 100 ms limit lets the loop notice stopping_ when no client comes.
                if (::poll(&p, 1, 100) <= 0) continue;
                const int fd = ::accept(listen_fd_, nullptr, nullptr);
                if (fd >= 0) connections_.emplace_back([this, fd] { serve(fd); });
            }
            // Only this thread touches connections_, so the list needs no lock. Finished threads
            // stay in it until they are joined here.
            for (std::thread& connection : connections_) connection.join();
        });
    }
    ~ProxyStandIn() {
        // The flag comes first, or the join would not return; the socket is closed last, because
        // the accepting thread uses it until it ends.
        stopping_ = true;
        thread_.join();
        ::close(listen_fd_);
    }
    ProxyStandIn(const ProxyStandIn&) = delete;
    ProxyStandIn& operator=(const ProxyStandIn&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> request_lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    // Handles one connection; each way out closes the client, and the server if one was reached.
    // One head is parsed, and what follows it goes through relay() as plain bytes.
    void serve(int client) {
        std::string head;
        char buffer[16384];
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd p{client, POLLIN, 0};
            // A client that stays silent for 5 seconds before its head is complete is dropped
            // without an answer.
            if (::poll(&p, 1, 5000) <= 0) return finish(client, -1);
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return finish(client, -1);
            head.append(buffer, size_t(n));
        }
        const std::string line = head.substr(0, head.find("\r\n"));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        }
        const size_t space = line.find(' ');
        const std::string method = line.substr(0, space);
        std::string target = line.substr(space + 1, line.rfind(' ') - space - 1);
        std::string authority = target;
        std::string rest;
        const bool tunnel = method == "CONNECT";
        if (!tunnel) {
            const size_t scheme = target.find("://");
            if (scheme == std::string::npos) return refuse(client);
            const size_t path = target.find('/', scheme + 3);
            authority =
                target.substr(scheme + 3, path == std::string::npos ? path : path - scheme - 3);
            rest = path == std::string::npos ? "/" : target.substr(path);
            if (authority.find(':') == std::string::npos) authority += ":80";
        }
        const auto known = hosts_.find(authority);
        if (known == hosts_.end()) return refuse(client);
        const int server = connect_to(known->second);
        if (server < 0) return refuse(client);
        if (tunnel) {
            if (!MisbehavingServer::send_all(client, "HTTP/1.1 200 Connection established\r\n\r\n"))
                return finish(client, server);
            // What came after the CONNECT's head belongs to the tunnel.
            const std::string early = head.substr(head.find("\r\n\r\n") + 4);
            if (!early.empty() && !MisbehavingServer::send_all(server, early))
                return finish(client, server);
        } else {
            // The tail of head starts at the line's own CRLF, so headers and any body bytes
            // already read go along unchanged. The example above becomes "GET /a?b=1 HTTP/1.1".
            const std::string forwarded =
                method + " " + rest + line.substr(line.rfind(' ')) + head.substr(line.size());
            if (!MisbehavingServer::send_all(server, forwarded)) return finish(client, server);
        }
        relay(client, server);
        finish(client, server);
    }

    // Copies bytes both ways until one side closes or fails, or the proxy stops. The caller closes
    // both sockets afterwards, so the end of one direction ends the other too.
    void relay(int a, int b) {
        char buffer[16384];
        while (!stopping_) {
            pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (::poll(p, 2, 100) < 0) return;
            for (int i = 0; i < 2; ++i) {
                // A hang-up or error also goes to recv, which hands over what is left before it
                // reports the end.
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::recv(p[i].fd, buffer, sizeof buffer, 0);
                if (n <= 0) return;
                if (!MisbehavingServer::send_all(p[1 - i].fd, std::string(buffer, size_t(n))))
                    return;
            }
        }
    }

    static int connect_to(int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    // Answers and closes the client, so serve() must return right after it.
    void refuse(int client) {
        MisbehavingServer::send_all(
            client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        finish(client, -1);
    }
    // A server of -1 means that none was connected.
    static void finish(int client, int server) {
        if (server >= 0) ::close(server);
        ::close(client);
    }

    std::map<std::string, int> hosts_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::thread thread_;
    std::vector<std::thread> connections_;
};

}  // namespace testing_support
