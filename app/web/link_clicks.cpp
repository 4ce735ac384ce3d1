/*
 * Puts a script into the web UI's pages that turns a plain click on a link to another origin into
 * a window.open call. script_origin spells an address as the browser spells location.origin, and
 * update_link_click_script writes that text into the script. There it is compared with the page's
 * own origin and with each link's, so a difference in spelling would leave the script idle.
 */
#include "app/web/link_clicks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "app/storage/server_address.h"

namespace ovelle {

namespace {

const QString SCRIPT_NAME = QStringLiteral("ovelle-link-clicks");

// A plain click (no modifier: those are the engine's own new-tab gestures) on an http(s) link
// to another origin, that the page itself has not handled, and that opens in this frame.
constexpr const char* SCRIPT = R"js((() => {
  const webUi = %1[0];
  if (location.origin !== webUi) return;
  addEventListener('click', (event) => {
    if (!event.isTrusted || event.defaultPrevented || event.button !== 0) return;
    if (event.ctrlKey || event.shiftKey || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element && event.target.closest('a[href], area[href]');
    if (!link || link.hasAttribute('download')) return;
    const target = (link.getAttribute('target') || '').toLowerCase();
    if (target && target !== '_self' && target !== '_top' && target !== '_parent') return;
    let url;
    try { url = new URL(link.href); } catch (e) { return; }
    if ((url.protocol !== 'http:' && url.protocol !== 'https:') || url.origin === webUi) return;
    event.preventDefault();
    window.open(url.href, '_blank');
  });
})();)js";

}  // namespace

QString script_origin(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    QString host = url.host(QUrl::FullyEncoded).toLower();
    // QUrl::host gives an IPv6 address without its brackets, while an origin carries them: ::1
    // becomes [::1].
    if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
    // A missing port falls back to default_port, so an address with the default port spelled out
    // and one without a port give the same origin.
    const int port = url.port(default_port(url));
    return scheme + QStringLiteral("://") + host +
           (port == default_port(url) ? QString() : QStringLiteral(":%1").arg(port));
}

void update_link_click_script(QWebEnginePage* page, const QUrl& web_ui) {
    const QString origin = script_origin(web_ui);
    QWebEngineScriptCollection& scripts = page->scripts();
    // The array is there because QJsonDocument holds an array or an object, not a bare string; the
    // script takes element 0. JSON quotes and escapes the origin, so it arrives as one string
    // literal.
    const QString source = QString::fromUtf8(SCRIPT).arg(
        QString::fromUtf8(QJsonDocument(QJsonArray{origin}).toJson(QJsonDocument::Compact)));
    const QList<QWebEngineScript> found = scripts.find(SCRIPT_NAME);
    // With the same address the installed script stays; otherwise the old one must go first, or
    // both would listen with different origins.
    if (found.size() == 1 && found.first().sourceCode() == source) return;
    for (const QWebEngineScript& old : found) scripts.remove(old);
    QWebEngineScript script;
    script.setName(SCRIPT_NAME);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
}

}  // namespace ovelle
