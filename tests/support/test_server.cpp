#include "test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

std::string cert_dir() {
    return OVELLE_TEST_CERT_DIR;
}
std::string trusted_ca() {
    return cert_dir() + "/trusted-ca.pem";
}

TestServer::TestServer(Tls tls, int port) : port_(port) {
    const std::string dir = cert_dir() + "/";
    switch (tls) {
        case Tls::none:
            server_ = std::make_unique<httplib::Server>();
            break;
        case Tls::trusted:
            server_ = std::make_unique<httplib::SSLServer>((dir + "server.pem").c_str(),
                                                           (dir + "server-key.pem").c_str());
            break;
        case Tls::wrong_host:
            server_ = std::make_unique<httplib::SSLServer>((dir + "wrong-host.pem").c_str(),
                                                           (dir + "wrong-host-key.pem").c_str());
            break;
        case Tls::self_signed:
            server_ = std::make_unique<httplib::SSLServer>((dir + "self-signed.pem").c_str(),
                                                           (dir + "self-signed-key.pem").c_str());
            break;
        case Tls::self_signed_other:
            server_ =
                std::make_unique<httplib::SSLServer>((dir + "self-signed-other.pem").c_str(),
                                                     (dir + "self-signed-other-key.pem").c_str());
            break;
        case Tls::expired:
            server_ = std::make_unique<httplib::SSLServer>((dir + "expired.pem").c_str(),
                                                           (dir + "expired-key.pem").c_str());
            break;
        case Tls::untrusted:
            server_ = std::make_unique<httplib::SSLServer>(
                (dir + "untrusted-server.pem").c_str(), (dir + "untrusted-server-key.pem").c_str());
            break;
    }
    https_ = tls != Tls::none;
    // An SSLServer turns invalid when its certificate or key does not load, so a bad path shows up
    // here and not as a failed handshake later.
    if (!server_->is_valid())
        throw std::runtime_error("test server could not load its certificate");
}

TestServer::~TestServer() {
    // Stalled handlers go first: the listening thread ends only after its workers do, so the join
    // would otherwise wait out their stalls.
    release_stalls();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

void TestServer::start() {
    if (port_ > 0) {
        if (!server_->bind_to_port("127.0.0.1", port_))
            throw std::runtime_error("test server could not bind its port");
    } else {
        // Keeps the port the system picked, so url() is right only after start(). A failure gives
        // -1, which the check below catches.
        port_ = server_->bind_to_any_port("127.0.0.1");
    }
    if (port_ <= 0) throw std::runtime_error("test server could not bind");
    // Binding is already done, so its errors reach the caller. The wait below matters because
    // stop() acts only on a running server; a destructor that came too early would join forever.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string TestServer::url(const std::string& path) const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void TestServer::release_stalls() {
    {
        // Setting the flag under the mutex keeps a handler from missing the wake-up between its
        // check and its sleep. It is never cleared, so later stalls return at once.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
}

void TestServer::stall(std::chrono::seconds at_most) {
    std::unique_lock<std::mutex> lock(mutex_);
    released_.wait_for(lock, at_most, [this] { return stopping_; });
}

std::string TestServer::manifest(const std::string& version, const std::string& release_date,
                                 const std::string& notes) {
    // The arguments go in unescaped, so a quote or backslash in them must already be written as
    // JSON.
    return R"({"app": "Ovelle", "version": ")" + version + R"(", "release_date": ")" +
           release_date +
           R"(", "download": "https://example.invalid/ovelle.tar.gz", "sha256": "", "notes": ")" +
           notes + R"("})";
}

int listen_on_loopback(int port, int* port_got, const char* what) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    // Both, as over the TIME_WAIT of the stand-in's connections (SO_REUSEPORT only).
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    socklen_t length = sizeof address;
    // With port 0 the system chooses at bind, and getsockname() writes the choice back into
    // address. The caller owns the returned descriptor.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error(std::string(what) + " could not listen");
    }
    *port_got = ntohs(address.sin_port);
    return fd;
}

RawServer::RawServer(std::function<void(int, const std::atomic<bool>&)> on_accept)
    : on_accept_(std::move(on_accept)) {
    listen_fd_ = listen_on_loopback(0, &port_, "raw test server");
    thread_ = std::thread([this] {
        while (!stopping_) {
            pollfd p{listen_fd_, POLLIN, 0};
            // The 100 ms limit lets the loop look at stopping_ again; a bare accept() could hold
            // up the destructor's join for good.
            if (::poll(&p, 1, 100) <= 0) continue;
            const int fd = ::accept(listen_fd_, nullptr, nullptr);
            if (fd < 0) continue;
            // Runs on this one thread, so further connections queue until it returns. A long
            // handler must watch stopping_, and must leave closing the socket to this loop.
            on_accept_(fd, stopping_);
            ::close(fd);
        }
    });
}

RawServer::~RawServer() {
    stopping_ = true;
    // Joined before the close, so the thread never polls a descriptor number that has been reused.
    thread_.join();
    ::close(listen_fd_);
}

int refused_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);  // nothing listens there now
    return ntohs(address.sin_port);
}

}  // namespace testing_support
