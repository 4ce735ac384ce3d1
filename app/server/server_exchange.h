// One bounded HTTP exchange with a server, as the waiting page's probe, the search for Open
// WebUI at its usual local addresses, Apply's check and the local server's readiness make.
// libcurl speaks HTTP; the exchange drives it from the event loop and holds it to its bounds.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

namespace ovelle {

// How much one exchange may bring and how long all of it may take. A server that sends without
// end, or a byte now and then, must hold neither memory nor the asker.
struct ExchangeBounds {
    qint64 max_head_bytes;  // the status lines and the headers, informational answers included
    qint64 max_body_bytes;
    int max_ms;  // from the start of the connection until the answer is complete
};

// A server's certificate that the system does not trust, as the user is asked about it.
struct ServerCertificate {
    QString host;
    int port = 0;
    QString sha256;  // fingerprint, upper-case hex pairs joined by ':'
    QString key;     // its public key's pin, "sha256//" and base64
    QString subject;
    QString issuer;
    QDateTime valid_from;
    QDateTime valid_until;
    QString reason;        // why the system does not trust it, in the system's words
    bool changed = false;  // another certificate of host:port is trusted
};

struct ServerAnswer {
    enum class Outcome {
        Answered,       // a complete HTTP answer within the bounds
        NoAnswer,       // no connection, not HTTP, malformed, or cut short by the server
        OverTheBounds,  // too large or too slow: nothing of it counts
        Untrusted,      // https, and the server's certificate is not trusted: `certificate`
    };
    Outcome outcome = Outcome::NoAnswer;
    int status = 0;   // the HTTP status, when answered
    QByteArray body;  // a GET's body, when answered
    QString problem;  // what went wrong otherwise, for the log
    std::optional<ServerCertificate> certificate;

    bool answered() const { return outcome == Outcome::Answered; }
};

class CurlDriver;
struct CurlTransfer;

// Sends one request to the server (no cache, no redirect followed: any answer counts; loopback
// never through a proxy, any other address through the one the page uses) and reads its answer
// within `bounds`. An https server's certificate must be one the system trusts or one the user
// trusted for that host and port. finished() comes exactly once, from the event loop, unless
// abort() comes first. Either way the exchange then deletes itself, so an asker only forgets
// its pointer.
class ServerExchange : public QObject {
    Q_OBJECT

public:
    enum class Method { Get, Head };

    ServerExchange(Method method, const QUrl& url, const ExchangeBounds& bounds, QObject* parent);
    ~ServerExchange() override;

    // Ends the exchange at once without finished(); what arrived is dropped.
    void abort();

    // The proxy an exchange with `url` goes through, in libcurl's form ("http://host:port"),
    // or empty for none: never for loopback; otherwise the application's proxy when one is
    // set, or else the environment's http_proxy, https_proxy, all_proxy and no_proxy, as the
    // engine follows them.
    static QString proxy_for(const QUrl& url);

signals:
    void finished(const ovelle::ServerAnswer& answer);

private:
    friend class CurlDriver;
    // The steps of an https exchange: a server with trusted certificates is asked with their
    // keys pinned; one the system trusts with full verification; one it does not is connected
    // to once more, without a request, only to read its certificate.
    enum class Step { Pinned, Verified, ReadCertificate };

    void _start();
    void _begin(Step step);
    void _transfer_done(int code);
    void _end(ServerAnswer::Outcome outcome, const QString& problem);
    void _end_untrusted(const QString& reason);
    void _close();
    std::optional<ServerCertificate> _peer_certificate() const;

    static size_t _on_header(char* data, size_t size, size_t count, void* self);
    static size_t _on_body(char* data, size_t size, size_t count, void* self);

    Method method_;
    QUrl url_;
    ExchangeBounds bounds_;
    QTimer deadline_;
    std::unique_ptr<CurlTransfer> transfer_;
    Step step_ = Step::Verified;
    QString verify_failure_;  // libcurl's words when the system refused the certificate
    qint64 head_bytes_ = 0;
    QByteArray length_;  // the current head's Content-Length
    QString refused_;    // a malformed answer, refused as it arrived
    QString over_;       // a bound crossed as it arrived
    bool checked_peer_ = false;
    bool ended_ = false;
    QByteArray body_;
    qint64 started_ms_ = 0;
};

}  // namespace ovelle
