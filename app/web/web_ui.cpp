#include "app/web/web_ui.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHash>

#include "app/storage/paths.h"

namespace ovelle {

namespace {

bool is_outside_address(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

QUrl& address_in_force() {
    static QUrl address(WEBUI_URL);
    return address;
}

}  // namespace

int default_port(const QUrl& url) {
    return url.scheme().toLower() == QLatin1String("https") ? 443 : 80;
}

QUrl web_ui_url() {
    return address_in_force();
}

void set_web_ui_url(const QUrl& url) {
    address_in_force() = url;
}

bool is_web_ui(const QUrl& url) {
    const QUrl& web_ui = address_in_force();
    return url.scheme().toLower() == web_ui.scheme() &&
           url.host().toLower() == web_ui.host().toLower() &&
           url.port(default_port(url)) == web_ui.port(default_port(web_ui));
}

bool open_in_desktop_browser(const QUrl& url) {
    if (!url.isValid() || !is_outside_address(url)) return false;
    // One click can reach us twice (a link that is also a new-window request, a page that
    // retries); the user wants one browser tab.
    static QHash<QString, QElapsedTimer> recently;
    for (auto it = recently.begin(); it != recently.end();)
        it = it.value().hasExpired(2000) ? recently.erase(it) : std::next(it);
    const QString key = url.toString(QUrl::FullyEncoded);
    if (recently.contains(key)) return false;
    recently[key].start();
    return QDesktopServices::openUrl(url);
}

}  // namespace ovelle
