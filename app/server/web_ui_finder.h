// Looking for Open WebUI at its usual local addresses while the one in force does not answer.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

#include "app/server/server_exchange.h"

namespace ovelle {

struct WebUiOffer {
    QUrl address;
    QString name;     // from the server: plain text, never markup
    QString version;  // likewise
};

// Open WebUI's usual local addresses (loopback only) other than the web UI at `in_force`.
QList<QUrl> local_web_ui_candidates(const QUrl& in_force);

// The name and version in a GET /api/config answer when it is Open WebUI's: a JSON object
// whose status is true and whose name and version are texts.
std::optional<WebUiOffer> web_ui_config(const QUrl& address, const QByteArray& body);

// Asks `address`'s /api/config, within the bounds that fit Open WebUI's answer (a few
// kilobytes); the answer comes from the exchange's finished().
ServerExchange* ask_web_ui_config(const QUrl& address, QObject* parent);

// Open WebUI in that exchange's answer: a whole 200 answer whose body is its configuration.
std::optional<WebUiOffer> web_ui_answer(const QUrl& address, const ServerAnswer& answer);

// Asks each candidate's /api/config in turn, one request at a time, and tells of the first
// that is Open WebUI.
class WebUiFinder : public QObject {
    Q_OBJECT

public:
    explicit WebUiFinder(QObject* parent);
    ~WebUiFinder() override;

    // One round over `candidates`; a round still under way goes on instead.
    void look(const QList<QUrl>& candidates);
    void stop();

signals:
    void found(const ovelle::WebUiOffer& offer);

private:
    void _ask_next();
    void _answered(const ServerAnswer& answer);

    QPointer<ServerExchange> asked_;
    QList<QUrl> pending_;
    QUrl asking_;
};

}  // namespace ovelle
