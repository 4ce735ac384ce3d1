/*
 * Carries out single HTTP requests through libcurl without blocking the thread. An exchange sets
 * up an easy handle and adds it to the shared driver, which passes socket and timer events to
 * libcurl and reports a finished handle to its exchange. The header and body callbacks collect
 * data or note why they refuse it; the result is judged once libcurl is done with the transfer. An
 * https request may take up to three connections on the same handle: with pinned keys, with full
 * verification, and last to read an untrusted certificate. One time limit covers them together.
 */
#include "app/server/server_exchange.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslError>
#include <QSslKey>

#include <exception>
#include <vector>

#include "app/storage/build_info.h"
#include "app/storage/server_address.h"
#include "app/storage/trusted_certificates.h"
#include "updater/curl_holder.h"

namespace ovelle {

// Complete only in this file, which keeps libcurl out of the header. The destructor of
// ServerExchange must therefore stay here too, where unique_ptr can delete it.
struct CurlTransfer {
    updater::CurlHolder curl;
};

namespace {

// Starts at the first call and then runs on, so differences between two readings do not depend on
// changes to the system's date and time.
QElapsedTimer& process_clock() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}

bool is_loopback_host(const QString& host) {
    const QString lower = host.toLower();
    if (lower == QLatin1String("localhost") || lower.endsWith(QLatin1String(".localhost")))
        return true;
    const QHostAddress address(lower);
    return !address.isNull() && address.isLoopback();
}

// The first variable with a value wins; one that is set but empty is passed over like one that is
// not set.
QString environment(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) return value;
    }
    return {};
}

// A line without a colon, or with nothing before it, gives an empty name. Blanks around the name
// are dropped, so "Content-Length : 5" gives "content-length".
QString lower_header_name(const QByteArray& line) {
    const qsizetype colon = line.indexOf(':');
    return colon > 0 ? QString::fromLatin1(line.left(colon)).trimmed().toLower() : QString();
}

}  // namespace

// The process's one libcurl multi handle, driven by the event loop of the thread that made
// it: a QSocketNotifier per socket and direction libcurl waits on, and one single-shot timer
// for its time-outs. Transfers are added and removed only outside libcurl's own calls.
namespace {
// Null before the first use and again once the driver is destroyed, which current() passes on to
// its callers.
CurlDriver* g_driver = nullptr;
}  // namespace

class CurlDriver : public QObject {
public:
    // Made on first use, a child of the application; throws when libcurl cannot be loaded.
    static CurlDriver* instance() {
        // If the constructor throws, g_driver stays null and the next exchange tries again.
        if (!g_driver) g_driver = new CurlDriver(QCoreApplication::instance());
        return g_driver;
    }
    static CurlDriver* current() { return g_driver; }

    ~CurlDriver() override {
        // Cleared first, so that nothing can reach the dying driver through current(). Exchanges
        // may outlive it: their transfers are taken away here, and _close() then finds none to
        // remove. Handles leave the multi handle before they are released and before it is cleaned
        // up.
        g_driver = nullptr;
        for (auto it = exchanges_.cbegin(); it != exchanges_.cend(); ++it) {
            api_.multi_remove_handle(multi_, it.key());
            it.value()->transfer_.reset();
        }
        exchanges_.clear();
        api_.multi_cleanup(multi_);
    }

    void add(ServerExchange* exchange, CURL* handle) {
        exchanges_.insert(handle, exchange);
        api_.multi_add_handle(multi_, handle);
    }
    void remove(CURL* handle) {
        // A handle that is not registered is ignored. This matters because _act removes a finished
        // handle before its exchange, in _begin or _close, asks for the same.
        if (exchanges_.remove(handle)) api_.multi_remove_handle(multi_, handle);
    }

private:
    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    explicit CurlDriver(QObject* parent)
        : QObject(parent), api_(updater::curl_api()), multi_(api_.multi_init()) {
        if (!multi_) throw std::bad_alloc();
        timer_.setSingleShot(true);
        // CURL_SOCKET_TIMEOUT stands for no socket at all: libcurl then looks after its expired
        // time-outs. This also sets a newly added transfer going, as libcurl asks for a timer when
        // a handle is added.
        connect(&timer_, &QTimer::timeout, this, [this] { _act(CURL_SOCKET_TIMEOUT, 0); });
        api_.multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlDriver::_on_socket);
        api_.multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
        api_.multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlDriver::_on_timer);
        api_.multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    }

    static int _on_socket(CURL*, curl_socket_t socket, int what, void* self, void*) {
        static_cast<CurlDriver*>(self)->_watch(int(socket), what);
        return 0;
    }
    static int _on_timer(CURLM*, long timeout_ms, void* self) {
        auto* driver = static_cast<CurlDriver*>(self);
        // A negative value means that libcurl wants no timer. Zero means at once, but still goes
        // through the timer: calling libcurl from inside its own callback is not allowed.
        if (timeout_ms < 0) {
            driver->timer_.stop();
        } else {
            driver->timer_.start(int(timeout_ms));
        }
        return 0;
    }

    static void _drop(QSocketNotifier*& notifier) {
        if (!notifier) return;
        // Possibly the one whose signal is being delivered.
        notifier->setEnabled(false);
        // The pointer is cleared at once, so _watch can make a new notifier for the same socket
        // while the old one waits to be deleted.
        notifier->deleteLater();
        notifier = nullptr;
    }

    void _watch(int socket, int what) {
        // Makes an entry on first sight of the socket. What libcurl names replaces what it wanted
        // before: going from CURL_POLL_IN to CURL_POLL_INOUT keeps the read notifier and adds a
        // write one; going on to CURL_POLL_OUT drops the read one.
        Watch& watch = watches_[socket];
        const bool read = what == CURL_POLL_IN || what == CURL_POLL_INOUT;
        const bool write = what == CURL_POLL_OUT || what == CURL_POLL_INOUT;
        if (what == CURL_POLL_REMOVE || !read) _drop(watch.read);
        if (what == CURL_POLL_REMOVE || !write) _drop(watch.write);
        if (read && !watch.read) {
            watch.read = new QSocketNotifier(socket, QSocketNotifier::Read, this);
            connect(watch.read, &QSocketNotifier::activated, this,
                    [this, socket] { _act(socket, CURL_CSELECT_IN); });
        }
        if (write && !watch.write) {
            watch.write = new QSocketNotifier(socket, QSocketNotifier::Write, this);
            connect(watch.write, &QSocketNotifier::activated, this,
                    [this, socket] { _act(socket, CURL_CSELECT_OUT); });
        }
        // Last, because `watch` refers into the hash and is invalid once the entry is gone.
        if (what == CURL_POLL_REMOVE) watches_.remove(socket);
    }

    void _act(curl_socket_t socket, int events) {
        int running = 0;
        api_.multi_socket_action(multi_, socket, events, &running);
        // Collected first: ending one exchange may end others, and libcurl's messages do not
        // outlive a handle's removal.
        std::vector<std::pair<CURL*, CURLcode>> done;
        int left = 0;
        while (CURLMsg* message = api_.multi_info_read(multi_, &left))
            if (message->msg == CURLMSG_DONE)
                done.emplace_back(message->easy_handle, message->data.result);
        for (const auto& [handle, code] : done) {
            // Looked up again for each handle: a slot run by an earlier exchange in this loop may
            // have aborted this one, which took it out of the hash.
            ServerExchange* exchange = exchanges_.value(handle);
            if (!exchange) continue;
            // Out of the multi handle before the exchange hears of it, since the exchange may add
            // the same handle again for its next step or release it.
            remove(handle);
            exchange->_transfer_done(int(code));
        }
    }

    const updater::CurlApi& api_;
    CURLM* multi_;
    QTimer timer_;
    QHash<int, Watch> watches_;
    QHash<CURL*, ServerExchange*> exchanges_;
};

QString ServerExchange::proxy_for(const QUrl& url) {
    if (is_loopback_host(url.host())) return {};
    // The engine's own rule: with Qt's system configuration (the default here) it follows the
    // system's settings, which on Linux are the environment's variables; otherwise Qt's
    // application proxy, when one is set.
    if (!QNetworkProxyFactory::usesSystemConfiguration()) {
        const QNetworkProxy application = QNetworkProxy::applicationProxy();
        const auto named = [](const char* scheme, const QNetworkProxy& proxy) {
            return QLatin1String(scheme) + QLatin1String("://") +
                   host_and_port(proxy.hostName(), proxy.port());
        };
        // An explicit NoProxy ends the search without a look at the environment. With socks5h the
        // proxy resolves the host name, not this machine. Other types fall through to the
        // environment's variables.
        switch (application.type()) {
            case QNetworkProxy::HttpProxy:
                return named("http", application);
            case QNetworkProxy::Socks5Proxy:
                return named("socks5h", application);
            case QNetworkProxy::NoProxy:
                return {};
            default:
                break;
        }
    }
    // The scheme's own variable goes before all_proxy, and lower case before upper case. no_proxy
    // plays no part in this result; _begin hands it to libcurl.
    const bool secure = url.scheme() == QLatin1String("https");
    return secure ? environment({"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
                  : environment({"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"});
}

ServerExchange::ServerExchange(Method method, const QUrl& url, const ExchangeBounds& bounds,
                               QObject* parent)
    : QObject(parent), method_(method), url_(url), bounds_(bounds) {
    // The time limit counts from here, so the wait for the event loop to call _start is part of
    // it.
    started_ms_ = process_clock().elapsed();
    deadline_.setSingleShot(true);
    // libcurl keeps the same bound; this one holds if a step of its own overran.
    connect(&deadline_, &QTimer::timeout, this, [this] {
        _end(ServerAnswer::Outcome::OverTheBounds,
             QStringLiteral("no complete answer within %1 ms").arg(bounds_.max_ms));
    });
    // With a limit of 3000 ms this fires after 3250 ms, which leaves libcurl's own time-out the
    // first word.
    deadline_.start(bounds_.max_ms + 250);
    // From the event loop, so that the asker has connected to finished() before anything,
    // an address the system refuses at once included, can end the exchange.
    QMetaObject::invokeMethod(this, &ServerExchange::_start, Qt::QueuedConnection);
}

// Also covers an exchange deleted by its parent in mid-transfer: its handle must leave the driver,
// which would otherwise call a deleted object.
ServerExchange::~ServerExchange() {
    _close();
}

void ServerExchange::abort() {
    // After an end, deleteLater() has already been called and there is nothing left to stop, so a
    // late or second abort() does nothing.
    if (ended_) return;
    _close();
    deleteLater();
}

void ServerExchange::_start() {
    // abort() may have come between the constructor and this queued call.
    if (ended_) return;
    const bool secure = url_.scheme() == QLatin1String("https");
    if ((!secure && url_.scheme() != QLatin1String("http")) || url_.host().isEmpty())
        return _end(ServerAnswer::Outcome::NoAnswer, QStringLiteral("not an HTTP address"));
    const TrustedCertificates* trusted = TrustedCertificates::in_force();
    // Pinning needs https and at least one certificate trusted for this host and port, with 443
    // where the address names no port. Plain http goes to Step::Verified as well, where the
    // certificate options have no effect.
    const bool pinned =
        secure && trusted && !trusted->for_server(url_.host(), url_.port(443)).isEmpty();
    _begin(pinned ? Step::Pinned : Step::Verified);
}

// Starts one connection and may be called again from _transfer_done for the next step. What
// belongs to one attempt is reset here; started_ms_ and verify_failure_ are kept, the first
// because the steps share one time limit, the second because ReadCertificate reports why Verified
// failed.
void ServerExchange::_begin(Step step) {
    if (transfer_ && CurlDriver::current()) CurlDriver::current()->remove(transfer_->curl.handle);
    step_ = step;
    head_bytes_ = 0;
    length_.clear();
    refused_.clear();
    over_.clear();
    checked_peer_ = false;
    body_.clear();
    // With a limit of 3000 ms and a first step that ended after 1200 ms, the next one gets 1800
    // ms. Nothing left must end the exchange here, because libcurl takes a time-out of 0 as no
    // limit.
    const qint64 left = bounds_.max_ms - (process_clock().elapsed() - started_ms_);
    if (left <= 0)
        return _end(ServerAnswer::Outcome::OverTheBounds,
                    QStringLiteral("no complete answer within %1 ms").arg(bounds_.max_ms));
    CurlDriver* driver = nullptr;
    try {
        // The handle is made once and used again by later steps, so options set by one step last
        // into the next unless they are set anew.
        if (!transfer_) transfer_ = std::make_unique<CurlTransfer>();
        driver = CurlDriver::instance();
    } catch (const std::exception& error) {
        return _end(ServerAnswer::Outcome::NoAnswer, QString::fromLocal8Bit(error.what()));
    }
    updater::CurlHolder& curl = transfer_->curl;
    const updater::CurlApi& api = curl.api;
    CURL* h = curl.handle;
    const QByteArray address = url_.toString(QUrl::FullyEncoded).toUtf8();
    if (api.url_set(curl.url, CURLUPART_URL, address.constData(), 0) != CURLUE_OK)
        return _end(ServerAnswer::Outcome::NoAnswer, QStringLiteral("not an HTTP address"));
    // libcurl reads the address from this object instead of copying it, so curl.url has to last as
    // long as the transfer. Both belong to the same holder.
    api.easy_setopt(h, CURLOPT_CURLU, curl.url);
    api.easy_setopt(h, CURLOPT_PRIVATE, this);
    api.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    api.easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    api.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // A connection of its own for each attempt: one made under another step's certificate rules
    // must not carry this request.
    api.easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    api.easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    api.easy_setopt(h, CURLOPT_TIMEOUT_MS, long(left));
    api.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(left));
    static const QByteArray agent = "Ovelle/" + QByteArray(build_info::VERSION);
    api.easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
    if (method_ == Method::Head) {
        api.easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else {
        api.easy_setopt(h, CURLOPT_HTTPGET, 1L);
        // An announced length over the bound is refused before any of the body is read.
        api.easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(bounds_.max_body_bytes));
    }
    api.easy_setopt(h, CURLOPT_HEADERFUNCTION, &ServerExchange::_on_header);
    api.easy_setopt(h, CURLOPT_HEADERDATA, this);
    api.easy_setopt(h, CURLOPT_WRITEFUNCTION, &ServerExchange::_on_body);
    api.easy_setopt(h, CURLOPT_WRITEDATA, this);
    // An empty QByteArray still gives a pointer to "", not null. The difference counts: on null,
    // libcurl would look up the environment's proxy variables by itself, for loopback addresses
    // too.
    const QByteArray proxy = proxy_for(url_).toUtf8();
    api.easy_setopt(h, CURLOPT_PROXY, proxy.constData());  // copied; empty means none
    if (!proxy.isEmpty()) {
        const QByteArray bypass = environment({"no_proxy", "NO_PROXY"}).toUtf8();
        api.easy_setopt(h, CURLOPT_NOPROXY, bypass.constData());
        // Keeps the proxy's reply to CONNECT away from _on_header. Its "HTTP/" line would
        // otherwise set off the check of the server's certificate before there has been a
        // handshake with the server.
        api.easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    }
    // Each case sets all five options, also those it wants off, because the handle may still carry
    // the values of the step before.
    switch (step) {
        case Step::Verified:
            api.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
            api.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
            api.easy_setopt(h, CURLOPT_PINNEDPUBLICKEY, static_cast<const char*>(nullptr));
            api.easy_setopt(h, CURLOPT_CERTINFO, 0L);
            api.easy_setopt(h, CURLOPT_CONNECT_ONLY, 0L);
            break;
        case Step::Pinned: {
            // The keys the user trusted, pinned before anything is sent; the certificate
            // itself is compared with the fingerprint once its answer begins.
            QStringList keys;
            for (const TrustedCertificate& certificate :
                 TrustedCertificates::in_force()->for_server(url_.host(), url_.port(443)))
                keys << certificate.key;
            // libcurl accepts a server whose key matches any one of the pins in a list separated
            // by semicolons.
            const QByteArray pins = keys.join(QLatin1Char(';')).toLatin1();
            api.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
            api.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
            api.easy_setopt(h, CURLOPT_PINNEDPUBLICKEY, pins.constData());
            api.easy_setopt(h, CURLOPT_CERTINFO, 1L);
            api.easy_setopt(h, CURLOPT_CONNECT_ONLY, 0L);
            break;
        }
        case Step::ReadCertificate:
            // Only the handshake: nothing is sent to a server that is not trusted.
            api.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
            api.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
            api.easy_setopt(h, CURLOPT_PINNEDPUBLICKEY, static_cast<const char*>(nullptr));
            api.easy_setopt(h, CURLOPT_CERTINFO, 1L);
            api.easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
            break;
    }
    driver->add(this, h);
}

// Called by libcurl with one header line at a time. Returning another number than it was given
// makes libcurl break off the transfer, so a refusal notes its reason in over_ or refused_ and
// returns 0. The exchange must not end in here, as that would remove the handle during libcurl's
// own call; _transfer_done does it afterwards.
size_t ServerExchange::_on_header(char* data, size_t size, size_t count, void* self) {
    auto* exchange = static_cast<ServerExchange*>(self);
    const size_t bytes = size * count;
    exchange->head_bytes_ += qint64(bytes);
    if (exchange->head_bytes_ > exchange->bounds_.max_head_bytes) {
        exchange->over_ =
            QStringLiteral("headers over %1 bytes").arg(exchange->bounds_.max_head_bytes);
        return 0;
    }
    const QByteArray line(data, qsizetype(bytes));
    if (line.startsWith("HTTP/")) {
        exchange->length_.clear();  // a new head, after an informational one
        // Once per connection, on its first status line: informational answers bring further ones.
        // A pin vouches for the key alone, and another certificate can carry the same key, hence
        // the comparison of fingerprints.
        if (exchange->step_ == Step::Pinned && !exchange->checked_peer_) {
            exchange->checked_peer_ = true;
            const std::optional<ServerCertificate> peer = exchange->_peer_certificate();
            const TrustedCertificates* trusted = TrustedCertificates::in_force();
            if (!peer || !trusted ||
                !trusted->find(exchange->url_.host(), exchange->url_.port(443), peer->sha256)) {
                exchange->refused_ = QStringLiteral("another certificate");
                return 0;
            }
        }
        return bytes;
    }
    // Folding was given up in HTTP/1.1; a line that continues another is not taken as one
    // of its own, nor joined to it.
    if (line.startsWith(' ') || line.startsWith('\t')) {
        exchange->refused_ = QStringLiteral("a folded header line");
        return 0;
    }
    if (lower_header_name(line) == QLatin1String("content-length")) {
        const QByteArray length = line.mid(line.indexOf(':') + 1).trimmed();
        // A repeated equal length passes: 5 and 5 is accepted, 5 and 7 is refused, as it would
        // leave open where the body ends.
        if (!exchange->length_.isNull() && exchange->length_ != length) {
            exchange->refused_ = QStringLiteral("two different lengths");
            return 0;
        }
        exchange->length_ = length;
    }
    return bytes;
}

size_t ServerExchange::_on_body(char* data, size_t size, size_t count, void* self) {
    auto* exchange = static_cast<ServerExchange*>(self);
    const size_t bytes = size * count;
    if (exchange->method_ == Method::Head) return bytes;
    // Catches bodies that announce no length, which CURLOPT_MAXFILESIZE_LARGE cannot refuse
    // beforehand. With a bound of 100 and 90 bytes held, 10 more are taken and 11 break off the
    // transfer.
    if (exchange->body_.size() + qint64(bytes) > exchange->bounds_.max_body_bytes) {
        exchange->over_ =
            QStringLiteral("a body over %1 bytes").arg(exchange->bounds_.max_body_bytes);
        exchange->body_.clear();
        return 0;
    }
    exchange->body_.append(data, qsizetype(bytes));
    return bytes;
}

// Decides what follows a finished connection: an end or the next step. Steps go forward from
// Pinned to Verified to ReadCertificate, so the chain cannot loop.
void ServerExchange::_transfer_done(int code) {
    if (ended_) return;
    const updater::CurlApi& api = transfer_->curl.api;
    // The callbacks' own reasons go before `code`: after a refusal, libcurl just reports that a
    // write failed.
    if (!over_.isEmpty()) return _end(ServerAnswer::Outcome::OverTheBounds, over_);
    if (refused_ == QLatin1String("another certificate"))
        return _begin(Step::Verified);  // perhaps one the system trusts now
    if (!refused_.isEmpty()) return _end(ServerAnswer::Outcome::NoAnswer, refused_);
    // The error buffer has the details of this transfer; the general text for the code serves when
    // it is empty.
    const QString reason = transfer_->curl.error[0]
                               ? QString::fromLocal8Bit(transfer_->curl.error)
                               : QString::fromLocal8Bit(api.easy_strerror(CURLcode(code)));
    // The handle may go on to another step, where an old text would pass for that step's reason.
    transfer_->curl.error[0] = '\0';
    // Handled before the switch, so that a failure while reading the certificate ends the exchange
    // instead of starting another step.
    if (step_ == Step::ReadCertificate) {
        if (code != CURLE_OK) return _end(ServerAnswer::Outcome::NoAnswer, reason);
        return _end_untrusted(verify_failure_);
    }
    switch (code) {
        case CURLE_OK: {
            long status = 0;
            api.easy_getinfo(transfer_->curl.handle, CURLINFO_RESPONSE_CODE, &status);
            // An informational status, 101 among them, is no answer to these requests.
            if (status < 200 || status > 999)
                return _end(ServerAnswer::Outcome::NoAnswer,
                            QStringLiteral("no final answer (status %1)").arg(status));
            ServerAnswer answer;
            answer.outcome = ServerAnswer::Outcome::Answered;
            answer.status = int(status);
            // Taken before _close(), which clears body_. By the time finished() is emitted the
            // exchange has ended, so an abort() from a slot does nothing.
            answer.body = std::move(body_);
            _close();
            emit finished(answer);
            deleteLater();
            return;
        }
        case CURLE_OPERATION_TIMEDOUT:
            return _end(ServerAnswer::Outcome::OverTheBounds,
                        QStringLiteral("no complete answer within %1 ms").arg(bounds_.max_ms));
        case CURLE_FILESIZE_EXCEEDED:
            return _end(ServerAnswer::Outcome::OverTheBounds,
                        QStringLiteral("a body over %1 bytes").arg(bounds_.max_body_bytes));
        case CURLE_PEER_FAILED_VERIFICATION:
            // Kept for _end_untrusted, as the next connection checks nothing and has no such
            // reason of its own.
            verify_failure_ = reason;
            return _begin(Step::ReadCertificate);
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            // The server now shows a key the user has not trusted, but the system may accept its
            // certificate, as after a renewal.
            return _begin(Step::Verified);
        default:
            return _end(ServerAnswer::Outcome::NoAnswer, reason);
    }
}

// Reads the certificates from the handle's last connection, so it has to be called before _close()
// releases the transfer. Gives nothing when libcurl has none or none can be parsed.
std::optional<ServerCertificate> ServerExchange::_peer_certificate() const {
    if (!transfer_) return std::nullopt;
    const updater::CurlApi& api = transfer_->curl.api;
    curl_certinfo* info = nullptr;
    if (api.easy_getinfo(transfer_->curl.handle, CURLINFO_CERTINFO, &info) != CURLE_OK || !info ||
        info->num_of_certs < 1)
        return std::nullopt;
    QList<QSslCertificate> chain;
    for (int i = 0; i < info->num_of_certs; ++i) {
        for (curl_slist* field = info->certinfo[i]; field; field = field->next) {
            const QByteArray text(field->data);
            // libcurl lists each certificate as "Name:value" fields; the one named Cert holds the
            // PEM text, which starts after these 5 characters.
            if (text.startsWith("Cert:")) {
                const QSslCertificate certificate(text.mid(5), QSsl::Pem);
                if (!certificate.isNull()) chain << certificate;
            }
        }
    }
    if (chain.isEmpty()) return std::nullopt;
    // libcurl puts the server's own certificate first, followed by its issuers.
    const QSslCertificate& leaf = chain.first();
    ServerCertificate certificate;
    certificate.host = url_.host().toLower();
    certificate.port = url_.port(443);
    certificate.sha256 =
        QString::fromLatin1(leaf.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
    // The form libcurl expects of a pin: the SHA-256 of the public key's DER encoding, in base64.
    certificate.key = QStringLiteral("sha256//") +
                      QString::fromLatin1(QCryptographicHash::hash(leaf.publicKey().toDer(),
                                                                   QCryptographicHash::Sha256)
                                              .toBase64());
    certificate.subject = leaf.subjectDisplayName();
    certificate.issuer = leaf.issuerDisplayName();
    certificate.valid_from = leaf.effectiveDate();
    certificate.valid_until = leaf.expiryDate();
    QStringList reasons;
    // Qt checks the chain and the host name here, as the connection itself may have been made with
    // both checks switched off.
    for (const QSslError& error : QSslCertificate::verify(chain, url_.host()))
        reasons << error.errorString();
    certificate.reason = reasons.join(QStringLiteral("; "));
    return certificate;
}

void ServerExchange::_end_untrusted(const QString& reason) {
    std::optional<ServerCertificate> certificate = _peer_certificate();
    if (!certificate)
        return _end(
            ServerAnswer::Outcome::NoAnswer,
            reason.isEmpty() ? QStringLiteral("the certificate could not be read") : reason);
    // Qt may find no fault where libcurl did; the user then gets libcurl's words.
    if (certificate->reason.isEmpty()) certificate->reason = reason;
    const TrustedCertificates* trusted = TrustedCertificates::in_force();
    // Reaching this point with trusted entries for the host and port means that the server did not
    // show a certificate accepted through them.
    certificate->changed =
        trusted && !trusted->for_server(certificate->host, certificate->port).isEmpty();
    ServerAnswer answer;
    answer.outcome = ServerAnswer::Outcome::Untrusted;
    answer.problem = QStringLiteral("the certificate is not trusted: %1").arg(certificate->reason);
    answer.certificate = std::move(certificate);
    // After _peer_certificate(), which needs the transfer, and before the signal, so that slots
    // meet an exchange that has ended.
    _close();
    emit finished(answer);
    deleteLater();
}

// What every end shares: no more reading, no timer, nothing kept, the connection gone.
void ServerExchange::_close() {
    // From here on, a queued _start and the other ways to an end return at once, which keeps
    // finished() to a single emission.
    ended_ = true;
    deadline_.stop();
    body_.clear();
    if (transfer_) {
        // Only while the driver lives; it lets go of every transfer when it goes.
        if (CurlDriver* driver = CurlDriver::current()) driver->remove(transfer_->curl.handle);
        // After the removal above: a handle must leave the multi handle before it is released.
        transfer_.reset();
    }
}

// `problem` may refer to a member such as over_ or refused_, so _close() must leave those strings
// alone; they are still read after it.
void ServerExchange::_end(ServerAnswer::Outcome outcome, const QString& problem) {
    if (ended_) return;
    _close();
    ServerAnswer answer;
    answer.outcome = outcome;
    answer.problem = problem;
    emit finished(answer);
    deleteLater();
}

}  // namespace ovelle
