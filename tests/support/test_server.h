// In-process HTTP(S) servers on 127.0.0.1 for the tests, with the misbehaving routes that
// real update servers can show: redirects, errors, stalls, resets and broken bodies.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

namespace testing_support {

// Directory with trusted-ca.pem, server.pem, wrong-host.pem, untrusted-server.pem,
// self-signed.pem, self-signed-other.pem, expired.pem and keys.
std::string cert_dir();
std::string trusted_ca();

class TestServer {
public:
    // self_signed and self_signed_other: two self-signed certificates for 127.0.0.1; expired:
    // a third, expired since 2021.
    enum class Tls {
        none,
        trusted,
        wrong_host,
        untrusted,
        self_signed,
        self_signed_other,
        expired
    };
    // On `port`, or a free one when 0.
    explicit TestServer(Tls tls = Tls::none, int port = 0);
    ~TestServer();

    httplib::Server& http() { return *server_; }
    int port() const { return port_; }
    std::string url(const std::string& path) const;

    // Starts listening; routes must be registered before.
    void start();
    // Wakes every handler that is waiting in stall().
    void release_stalls();
    // Blocks a handler until the server stops (or the given time passes).
    void stall(std::chrono::seconds at_most = std::chrono::seconds(60));

    // A manifest body with the given members replaced (others take working values).
    static std::string manifest(const std::string& version, const std::string& release_date = "",
                                const std::string& notes = "");

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool https_ = false;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
};

// A listening socket on 127.0.0.1:`port` (a free one when 0), and the port it got. It binds
// over the TIME_WAIT that another server's connections on that port left. Throws when it
// cannot listen; `what` names the server in the message.
int listen_on_loopback(int port, int* port_got, const char* what);

// A bare TCP listener on 127.0.0.1 whose connections are handled by a function of the socket.
class RawServer {
public:
    explicit RawServer(std::function<void(int fd, const std::atomic<bool>& stopping)> on_accept);
    ~RawServer();
    int port() const { return port_; }

private:
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::function<void(int, const std::atomic<bool>&)> on_accept_;
};

// A free TCP port on 127.0.0.1 with nothing listening on it.
int refused_port();

}  // namespace testing_support
