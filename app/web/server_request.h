// Asking a server itself whether it answers, as the waiting page's probe and the search for
// Open WebUI at its usual local addresses do.
#pragma once

#include <QNetworkRequest>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;
class QUrl;

namespace ovelle {

// A network access that goes to the server directly, through no proxy.
QNetworkAccessManager* direct_network(QObject* parent);

// A request of `url` that the server answers itself: never from a cache, its redirect not
// followed (any answer counts), given up after `timeout_ms` without a byte.
QNetworkRequest server_request(const QUrl& url, int timeout_ms);

// How much one exchange with a server may bring and how long all of it may take. A server
// that sends without end, or a byte now and then, must not hold memory or the asker.
struct ExchangeBounds {
    qint64 max_body_bytes;
    int max_ms;  // from the moment the request is sent until the reply has finished
};

// Holds `reply`, just sent, to `bounds`: its body is checked as it arrives and kept to a read
// buffer no larger than the bound, and a timer runs over the whole exchange. Past either bound
// the reply is aborted, its body dropped, and it finishes with exceeded_bounds() true. Call
// before connecting to its finished signal. Returns `reply`.
QNetworkReply* bound_exchange(QNetworkReply* reply, const ExchangeBounds& bounds);

// Whether `reply` was cut off at one of its bounds: nothing it brought counts.
bool exceeded_bounds(const QNetworkReply* reply);

}  // namespace ovelle
