#include "app/web/web_ui.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QHash>

namespace ovelle {

bool goes_to_desktop_browser(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

bool open_in_desktop_browser(const QUrl& url) {
    if (!goes_to_desktop_browser(url)) return false;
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
