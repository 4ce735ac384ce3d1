#include "app/web/web_ui.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHash>

namespace ovelle {

namespace {

bool is_outside_address(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

}  // namespace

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
