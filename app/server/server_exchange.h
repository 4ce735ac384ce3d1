// One bounded HTTP exchange with a server, as the waiting page's probe and the search for Open
// WebUI at its usual local addresses make: Ovelle's own small client, since Qt's network access
// puts no bound on a response's headers and goes on reading them after an abort.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

namespace ovelle {

// How much one exchange may bring and how long all of it may take. A server that sends without
// end, or a byte now and then, must hold neither memory nor the asker.
struct ExchangeBounds {
    qint64 max_head_bytes;  // the status line and the headers
    qint64 max_body_bytes;
    int max_ms;  // from the start of the connection until the answer is complete
};

struct ServerAnswer {
    enum class Outcome {
        Answered,       // a complete HTTP answer within the bounds
        NoAnswer,       // no connection, not HTTP, or cut short by the server
        OverTheBounds,  // too large or too slow: nothing of it counts
    };
    Outcome outcome = Outcome::NoAnswer;
    int status = 0;   // the HTTP status, when answered
    QByteArray body;  // a GET's body, when answered
    QString problem;  // what went wrong otherwise, for the log

    bool answered() const { return outcome == Outcome::Answered; }
};

// Sends one request straight to the server (no proxy, no cache, no redirect followed: any
// answer counts) and reads its answer within `bounds`. finished() comes exactly once, from the
// event loop, unless abort() comes first. Either way the exchange then deletes itself, so an
// asker only forgets its pointer.
class ServerExchange : public QObject {
    Q_OBJECT

public:
    enum class Method { Get, Head };

    ServerExchange(Method method, const QUrl& url, const ExchangeBounds& bounds, QObject* parent);
    ~ServerExchange() override;

    // Ends the exchange at once without finished(); what arrived is dropped.
    void abort();

    // The request's text, as sent to `url`.
    static QByteArray request_text(Method method, const QUrl& url);

signals:
    void finished(const ovelle::ServerAnswer& answer);

private:
    enum class Reading { Head, Length, Chunks, UntilClosed, Done };

    void _start();
    void _connected();
    void _read();
    void _closed();
    bool _take_head();
    bool _take_body();
    void _end(ServerAnswer::Outcome outcome, const QString& problem);
    void _close();

    Method method_;
    QUrl url_;
    ExchangeBounds bounds_;
    QTcpSocket* socket_ = nullptr;
    QTimer deadline_;
    Reading reading_ = Reading::Head;
    QByteArray pending_;       // read but not yet taken apart
    qint64 head_bytes_ = 0;    // of every head so far, informational ones included
    qint64 body_left_ = 0;     // of the whole body (Length) or of the current chunk (Chunks)
    bool chunk_data_ = false;  // within a chunk's data rather than at its size line
    bool ended_ = false;
    ServerAnswer answer_;
};

}  // namespace ovelle
