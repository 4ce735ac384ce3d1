#include "app/window/launch_request.h"

#include <QUrlQuery>

namespace ovelle {

QUrl chat_address(const QUrl& base, const LaunchRequest& request) {
    using Action = LaunchRequest::Action;
    if (!request.opens_chat()) return {};
    // The web UI's own address without a chat id is a new chat; its path stays, since behind a
    // reverse proxy that is where the web UI is. The query asks the web UI for more.
    QUrl address = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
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
