#include "app/server/web_ui_finder.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "app/server/server_exchange.h"
#include "app/storage/server_address.h"

namespace ovelle {

namespace {

// A local Open WebUI answers in milliseconds; three seconds for the whole answer leaves room
// for a busy machine and still moves on to the next address soon. Its configuration is a few
// kilobytes and its headers a few hundred bytes; anything far larger is something else, and
// is dropped as it arrives rather than kept.
constexpr ExchangeBounds CONFIG_BOUNDS{16 * 1024, 256 * 1024, 3000};

}  // namespace

QList<QUrl> local_web_ui_candidates(const QUrl& in_force) {
    QList<QUrl> candidates;
    for (const char* address : {"http://127.0.0.1:8080/", "http://127.0.0.1:3000/"}) {
        const QUrl url(QString::fromLatin1(address));
        if (!is_web_ui(url, in_force)) candidates << url;
    }
    return candidates;
}

std::optional<WebUiOffer> web_ui_config(const QUrl& address, const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject config = document.object();
    const QJsonValue status = config.value(QLatin1String("status"));
    const QJsonValue name = config.value(QLatin1String("name"));
    const QJsonValue version = config.value(QLatin1String("version"));
    if (!status.isBool() || !status.toBool() || !name.isString() || !version.isString())
        return std::nullopt;
    return WebUiOffer{address, name.toString(), version.toString()};
}

ServerExchange* ask_web_ui_config(const QUrl& address, QObject* parent) {
    return new ServerExchange(ServerExchange::Method::Get,
                              address.resolved(QUrl(QStringLiteral("api/config"))), CONFIG_BOUNDS,
                              parent);
}

std::optional<WebUiOffer> web_ui_answer(const QUrl& address, const ServerAnswer& answer) {
    if (!answer.answered() || answer.status != 200) return std::nullopt;
    return web_ui_config(address, answer.body);
}

WebUiFinder::WebUiFinder(QObject* parent) : QObject(parent) {}

WebUiFinder::~WebUiFinder() {
    stop();
}

void WebUiFinder::look(const QList<QUrl>& candidates) {
    if (asked_ || !pending_.isEmpty()) return;
    pending_ = candidates;
    _ask_next();
}

void WebUiFinder::stop() {
    pending_.clear();
    if (asked_) asked_->abort();
    asked_ = nullptr;
}

void WebUiFinder::_ask_next() {
    if (pending_.isEmpty()) return;
    asking_ = pending_.takeFirst();
    asked_ = ask_web_ui_config(asking_, this);  // loopback only
    connect(asked_, &ServerExchange::finished, this, &WebUiFinder::_answered);
}

void WebUiFinder::_answered(const ServerAnswer& answer) {
    asked_ = nullptr;
    if (auto offer = web_ui_answer(asking_, answer)) {
        pending_.clear();
        emit found(*offer);
        return;
    }
    _ask_next();
}

}  // namespace ovelle
