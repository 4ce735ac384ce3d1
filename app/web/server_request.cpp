#include "app/web/server_request.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace ovelle {

namespace {

constexpr char EXCEEDED_PROPERTY[] = "ovelle_exceeded_bounds";

void cut_off(QNetworkReply* reply) {
    if (reply->property(EXCEEDED_PROPERTY).toBool() || reply->isFinished()) return;
    reply->setProperty(EXCEEDED_PROPERTY, true);
    // An abort keeps what the reply has buffered; nothing of it counts, so it goes first.
    reply->skip(reply->bytesAvailable());
    reply->abort();  // finished follows
}

}  // namespace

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

QNetworkReply* bound_exchange(QNetworkReply* reply, const ExchangeBounds& bounds) {
    // One byte over the bound fits, so a body past it shows; the reply reads no more from the
    // socket while its buffer is full, so memory stays at the bound between signals too.
    reply->setReadBufferSize(bounds.max_body_bytes + 1);
    const qint64 max_bytes = bounds.max_body_bytes;
    const auto check_size = [reply, max_bytes] {
        if (reply->bytesAvailable() > max_bytes) cut_off(reply);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check_size);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, max_bytes](qint64 received, qint64) {
                         if (received > max_bytes) cut_off(reply);
                     });
    // The transfer timeout only bounds the wait between two bytes; this bounds all of them.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply] { cut_off(reply); });
    QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(bounds.max_ms);
    return reply;
}

bool exceeded_bounds(const QNetworkReply* reply) {
    return reply->property(EXCEEDED_PROPERTY).toBool();
}

}  // namespace ovelle
