// Asking a server itself whether it answers, as the waiting page's probe and the search for
// Open WebUI at its usual local addresses do.
#pragma once

#include <QNetworkRequest>

class QNetworkAccessManager;
class QObject;
class QUrl;

namespace ovelle {

// A network access that goes to the server directly, through no proxy.
QNetworkAccessManager* direct_network(QObject* parent);

// A request of `url` that the server answers itself: never from a cache, its redirect not
// followed (any answer counts), given up after `timeout_ms`.
QNetworkRequest server_request(const QUrl& url, int timeout_ms);

}  // namespace ovelle
