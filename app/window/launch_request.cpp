#include "app/window/launch_request.h"

#include <QUrlQuery>

namespace ovelle {

QUrl chat_address(const QUrl& base, const LaunchRequest& request) {
    using Action = LaunchRequest::Action;
    if (!request.opens_chat()) return {};
    // "/" without a chat id is a new chat; the query asks the web UI for more.
    QUrl address = base.resolved(QUrl(QStringLiteral("/")));
    if (request.action == Action::ask) {
        // Every character that could end or split the value is encoded, so the text stays one
        // value whatever it holds ('&', '#', '+', newlines).
        const QByteArray value = QUrl::toPercentEncoding(request.text);
        address.setQuery(QStringLiteral("q=") + QString::fromLatin1(value), QUrl::StrictMode);
    } else if (request.action == Action::temporary_chat) {
        address.setQuery(QStringLiteral("temporary-chat=true"));
    }
    return address;
}

}  // namespace ovelle
