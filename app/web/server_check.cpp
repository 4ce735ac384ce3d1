#include "app/web/server_check.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "app/web/server_request.h"
#include "app/web/web_ui_finder.h"

namespace ovelle {

namespace {

constexpr qint64 MAX_CONFIG_BYTES = 256 * 1024;

}  // namespace

ServerCheck::ServerCheck(QObject* parent) : QObject(parent) {}

ServerCheck::~ServerCheck() {
    cancel();
}

void ServerCheck::check(const QUrl& address) {
    cancel();
    address_ = address;
    if (!network_) network_ = direct_network(this);
    reply_ = bound_exchange(network_->get(server_request(
                                address.resolved(QUrl(QStringLiteral("api/config"))), TIMEOUT_MS)),
                            {MAX_CONFIG_BYTES, TIMEOUT_MS});
    connect(reply_, &QNetworkReply::finished, this, &ServerCheck::_answered);
}

void ServerCheck::cancel() {
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void ServerCheck::_answered() {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    if (!reply) return;
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    Outcome outcome = Outcome::nothing;
    if (status.isValid() && !exceeded_bounds(reply)) {
        outcome = status.toInt() == 200 && reply->error() == QNetworkReply::NoError &&
                          web_ui_config(address_, reply->readAll())
                      ? Outcome::open_webui
                      : Outcome::other;
    }
    emit checked(address_, outcome);
}

}  // namespace ovelle
