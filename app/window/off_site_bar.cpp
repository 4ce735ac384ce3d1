/*
 * A bar at the top of the browser page is shown or hidden by comparing the current view's URL with
 * the web UI's address. A switch of view, a navigation in that view and a change of the server's
 * address or name all end in _update, which works everything out anew and keeps no state of its
 * own. Just one view's urlChanged is connected at a time, and the buttons look up the active view
 * when clicked.
 */
#include "app/window/off_site_bar.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QWebEngineView>

#include "app/storage/server_address.h"
#include "app/web/web_ui.h"
#include "app/window/browser_sessions.h"
#include "app/window/keyboard_reach.h"

namespace ovelle {

namespace {

// Schemes besides http and https are not off site, and neither is the empty URL that stands for no
// view, so the bar stays hidden for them.
bool is_off_site(const QUrl& url, const ServerAddress& address) {
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !address.is_web_ui(url);
}

}  // namespace

QString off_site_name(const QUrl& url) {
    QString host = url.host();
    const int port = url.port();
    const QString scheme = url.scheme().toLower();
    const int default_port = scheme == QLatin1String("https") ? 443 : 80;
    // QUrl gives -1 when the URL names no port. With https, 443 is left out and 8443 is shown;
    // with http, 443 is shown.
    if (port < 0 || port == default_port) return host;
    // QUrl::host() returns an IPv6 address without brackets; they keep its last group apart from
    // the port.
    if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
    return host + QLatin1Char(':') + QString::number(port);
}

OffSiteBar::OffSiteBar(BrowserSessions* sessions, const ServerAddress& address,
                       QWidget* browser_page)
    : QFrame(browser_page), sessions_(sessions), address_(address) {
    setObjectName("OffSiteBar");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    text = new QLabel(this);
    text->setObjectName("OffSiteBarText");
    text->setTextFormat(Qt::PlainText);  // a host name from the page, never markup
    back_button = keyboard_button(tr("Back to Open WebUI"), "OffSiteBackButton", this);
    browser_button = keyboard_button(tr("Open in Browser"), "OffSiteBrowserButton", this);
    for (QPushButton* b : {back_button, browser_button}) b->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(text, 1);
    layout->addWidget(back_button);
    layout->addWidget(browser_button);
    hide();
    // The cast is unchecked: browser_page must already have a box layout when the bar is made.
    static_cast<QBoxLayout*>(browser_page->layout())->insertWidget(0, this);

    connect(back_button, &QPushButton::clicked, this, [this] {
        if (QWebEngineView* view = sessions_->active_browser()) view->setUrl(address_.url());
    });
    connect(browser_button, &QPushButton::clicked, this, [this] {
        if (QWebEngineView* view = sessions_->active_browser())
            open_in_desktop_browser(view->url());
    });
    connect(sessions_->browser_stack(), &QStackedWidget::currentChanged, this,
            &OffSiteBar::_follow_current_view);
    connect(&address_, &ServerAddress::changed, this, &OffSiteBar::_update);
    connect(&address_, &ServerAddress::name_changed, this, &OffSiteBar::_update);
    // The signals above report later changes only; this call takes up the view already shown.
    _follow_current_view();
}

void OffSiteBar::_follow_current_view() {
    // Without this, a view no longer shown would keep calling _update. On the first call the
    // connection is empty and nothing happens.
    disconnect(url_changed_);
    if (QWebEngineView* view = sessions_->active_browser())
        url_changed_ = connect(view, &QWebEngineView::urlChanged, this, &OffSiteBar::_update);
    // The new view may have loaded long ago and send no urlChanged, so its URL is read at once.
    _update();
}

void OffSiteBar::_update() {
    QWebEngineView* view = sessions_->active_browser();
    const QUrl url = view ? view->url() : QUrl();
    if (!is_off_site(url, address_)) {
        hide();
        return;
    }
    // With several servers saved, the bar says which one Back leads to.
    text->setText(
        address_.one_of_several()
            ? tr("You are on %1, outside %2 (Open WebUI).").arg(off_site_name(url), address_.name())
            : tr("You are on %1, outside Open WebUI.").arg(off_site_name(url)));
    show();
}

}  // namespace ovelle
