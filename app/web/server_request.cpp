#include "app/web/server_request.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QUrl>

namespace ovelle {

QNetworkAccessManager* direct_network(QObject* parent) {
    auto* network = new QNetworkAccessManager(parent);
    network->setProxy(QNetworkProxy::NoProxy);
    return network;
}

QNetworkRequest server_request(const QUrl& url, int timeout_ms) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeout_ms);
    return request;
}

}  // namespace ovelle
