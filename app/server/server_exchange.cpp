#include "app/server/server_exchange.h"

#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>

#include "app/storage/build_info.h"
#include "app/storage/server_address.h"

namespace ovelle {

namespace {

// The socket reads no more from the system while this much waits unread, so a flood stays in
// the kernel's buffers until the checks below have seen what came.
constexpr qint64 SOCKET_BUFFER_BYTES = 64 * 1024;
// A chunk's size line is a few hex digits; anything much longer is not HTTP.
constexpr int MAX_CHUNK_LINE_BYTES = 1024;

QByteArray header_value(const QByteArray& head, const QByteArray& name) {
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// The status of an HTTP/1.x status line, or 0 when the line is not one.
int status_of(const QByteArray& head) {
    const QByteArray line = head.left(head.indexOf('\n')).trimmed();
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ') return 0;
    bool ok = false;
    const int status = line.mid(9, 3).toInt(&ok);
    return ok && status >= 100 && status <= 999 ? status : 0;
}

}  // namespace

QByteArray ServerExchange::request_text(Method method, const QUrl& url) {
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':')) host = '[' + host + ']';
    if (url.port() != -1 && url.port() != default_port(url))
        host += ':' + QByteArray::number(url.port());
    return (method == Method::Head ? "HEAD " : "GET ") + target +
           " HTTP/1.1\r\n"
           "Host: " +
           host +
           "\r\n"
           "User-Agent: Ovelle/" +
           QByteArray(build_info::VERSION) +
           "\r\n"
           "Accept: */*\r\n"
           "Connection: close\r\n\r\n";
}

ServerExchange::ServerExchange(Method method, const QUrl& url, const ExchangeBounds& bounds,
                               QObject* parent)
    : QObject(parent), method_(method), url_(url), bounds_(bounds) {
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        _end(ServerAnswer::Outcome::OverTheBounds,
             QStringLiteral("no complete answer within %1 ms").arg(bounds_.max_ms));
    });
    deadline_.start(bounds_.max_ms);
    // From the event loop, so that the asker has connected to finished() before anything,
    // an address the system refuses at once included, can end the exchange.
    QMetaObject::invokeMethod(this, &ServerExchange::_start, Qt::QueuedConnection);
}

void ServerExchange::_start() {
    if (ended_) return;
    const bool secure = url_.scheme() == QLatin1String("https");
    if ((!secure && url_.scheme() != QLatin1String("http")) || url_.host().isEmpty())
        return _end(ServerAnswer::Outcome::NoAnswer, QStringLiteral("not an HTTP address"));
    if (secure && !QSslSocket::supportsSsl())
        return _end(ServerAnswer::Outcome::NoAnswer, QStringLiteral("TLS is not available"));
    socket_ = secure ? new QSslSocket(this) : new QTcpSocket(this);
    socket_->setProxy(QNetworkProxy::NoProxy);
    socket_->setReadBufferSize(SOCKET_BUFFER_BYTES);
    connect(socket_, &QTcpSocket::readyRead, this, &ServerExchange::_read);
    connect(socket_, &QTcpSocket::disconnected, this, &ServerExchange::_closed);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The server closing after its answer is how an answer without a length ends.
        if (error == QAbstractSocket::RemoteHostClosedError) return _closed();
        _end(ServerAnswer::Outcome::NoAnswer, socket_->errorString());
    });
    const quint16 port = quint16(url_.port(default_port(url_)));
    if (secure) {
        auto* tls = static_cast<QSslSocket*>(socket_);
        connect(tls, &QSslSocket::encrypted, this, &ServerExchange::_connected);
        tls->connectToHostEncrypted(url_.host(), port);
    } else {
        connect(socket_, &QTcpSocket::connected, this, &ServerExchange::_connected);
        socket_->connectToHost(url_.host(), port);
    }
}

ServerExchange::~ServerExchange() {
    _close();
}

void ServerExchange::abort() {
    if (ended_) return;
    _close();
    deleteLater();
}

// What every end shares: no more reading, no timer, nothing kept, the connection gone.
void ServerExchange::_close() {
    ended_ = true;
    reading_ = Reading::Done;
    deadline_.stop();
    pending_.clear();
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
}

void ServerExchange::_connected() {
    if (reading_ != Reading::Done) socket_->write(request_text(method_, url_));
}

void ServerExchange::_read() {
    while (reading_ != Reading::Done && socket_->bytesAvailable() > 0) {
        pending_ += socket_->read(SOCKET_BUFFER_BYTES);
        if (reading_ == Reading::Head && !_take_head()) return;
        if (reading_ != Reading::Head && reading_ != Reading::Done && !_take_body()) return;
    }
}

bool ServerExchange::_take_head() {
    for (;;) {
        const qsizetype end = pending_.indexOf("\r\n\r\n");
        const qint64 head_size = end < 0 ? pending_.size() : end + 4;
        if (head_bytes_ + head_size > bounds_.max_head_bytes) {
            _end(ServerAnswer::Outcome::OverTheBounds,
                 QStringLiteral("headers over %1 bytes").arg(bounds_.max_head_bytes));
            return false;
        }
        if (end < 0) return false;  // more to come
        const QByteArray head = pending_.left(end + 2);
        pending_.remove(0, end + 4);
        head_bytes_ += head_size;
        const int status = status_of(head);
        if (status == 0) {
            _end(ServerAnswer::Outcome::NoAnswer, QStringLiteral("not an HTTP answer"));
            return false;
        }
        if (status >= 100 && status < 200 && status != 101) continue;  // the real one follows
        answer_.status = status;
        const QByteArray length = header_value(head, "Content-Length");
        if (method_ == Method::Head || status == 101 || status == 204 || status == 304) {
            _end(ServerAnswer::Outcome::Answered, {});
            return false;
        }
        if (header_value(head, "Transfer-Encoding").toLower().contains("chunked")) {
            reading_ = Reading::Chunks;
        } else if (!length.isEmpty()) {
            bool ok = false;
            body_left_ = length.toLongLong(&ok);
            if (!ok || body_left_ < 0) {
                _end(ServerAnswer::Outcome::NoAnswer, QStringLiteral("a malformed length"));
                return false;
            }
            if (body_left_ > bounds_.max_body_bytes) {
                _end(ServerAnswer::Outcome::OverTheBounds,
                     QStringLiteral("a body over %1 bytes").arg(bounds_.max_body_bytes));
                return false;
            }
            reading_ = Reading::Length;
        } else {
            reading_ = Reading::UntilClosed;
        }
        return true;
    }
}

bool ServerExchange::_take_body() {
    const auto keep = [this](qint64 bytes) {
        if (answer_.body.size() + bytes > bounds_.max_body_bytes) {
            _end(ServerAnswer::Outcome::OverTheBounds,
                 QStringLiteral("a body over %1 bytes").arg(bounds_.max_body_bytes));
            return false;
        }
        answer_.body += pending_.left(bytes);
        pending_.remove(0, bytes);
        return true;
    };
    switch (reading_) {
        case Reading::UntilClosed:
            return keep(pending_.size());
        case Reading::Length: {
            const qint64 bytes = std::min<qint64>(body_left_, pending_.size());
            if (!keep(bytes)) return false;
            body_left_ -= bytes;
            if (body_left_ == 0) {
                _end(ServerAnswer::Outcome::Answered, {});
                return false;
            }
            return true;
        }
        case Reading::Chunks:
            for (;;) {
                if (chunk_data_) {
                    // The chunk's data, then the line end that closes it.
                    const qint64 bytes = std::min<qint64>(body_left_, pending_.size());
                    if (!keep(bytes)) return false;
                    body_left_ -= bytes;
                    if (body_left_ > 0 || pending_.size() < 2) return true;
                    pending_.remove(0, 2);
                    chunk_data_ = false;
                }
                const qsizetype line_end = pending_.indexOf("\r\n");
                if (line_end < 0) {
                    if (pending_.size() <= MAX_CHUNK_LINE_BYTES) return true;
                    _end(ServerAnswer::Outcome::NoAnswer, QStringLiteral("a malformed chunk"));
                    return false;
                }
                QByteArray size = pending_.left(line_end);
                if (const qsizetype extension = size.indexOf(';'); extension >= 0)
                    size.truncate(extension);  // extensions are ignored
                size = size.trimmed();
                pending_.remove(0, line_end + 2);
                bool ok = false;
                body_left_ = size.toLongLong(&ok, 16);
                if (!ok || body_left_ < 0) {
                    _end(ServerAnswer::Outcome::NoAnswer, QStringLiteral("a malformed chunk"));
                    return false;
                }
                if (body_left_ == 0) {  // the last chunk; trailers do not matter here
                    _end(ServerAnswer::Outcome::Answered, {});
                    return false;
                }
                chunk_data_ = true;
            }
        case Reading::Head:
        case Reading::Done:
            break;
    }
    return false;
}

void ServerExchange::_closed() {
    if (ended_) return;
    _read();  // what was sent before the close
    if (reading_ == Reading::UntilClosed) return _end(ServerAnswer::Outcome::Answered, {});
    if (reading_ != Reading::Done)
        _end(ServerAnswer::Outcome::NoAnswer,
             QStringLiteral("the server closed before its answer ended"));
}

void ServerExchange::_end(ServerAnswer::Outcome outcome, const QString& problem) {
    if (ended_) return;
    _close();
    ServerAnswer answer;
    answer.outcome = outcome;
    answer.problem = problem;
    if (outcome == ServerAnswer::Outcome::Answered) {
        answer.status = answer_.status;
        answer.body = std::move(answer_.body);
    }
    answer_ = {};
    emit finished(answer);
    deleteLater();
}

}  // namespace ovelle
