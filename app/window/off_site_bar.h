// The thin bar above the views while the view shown is on another site than the web UI (a
// sign-in provider, say): it names the site and leads back.
#pragma once

#include <QFrame>
#include <QMetaObject>
#include <QString>

class QLabel;
class QPushButton;
class QUrl;
class QWebEngineView;

namespace ovelle {

class BrowserSessions;
class ServerAddress;

// How the bar names the site at `url`: its host, with the port when it is not the scheme's
// default, so that another server on the web UI's own host reads as such.
QString off_site_name(const QUrl& url);

class OffSiteBar : public QFrame {
    Q_OBJECT

public:
    // Put at the top of `browser_page`'s layout; follows the view the sessions show, and calls
    // every site but the web UI at `address` another.
    OffSiteBar(BrowserSessions* sessions, const ServerAddress& address, QWidget* browser_page);

    QLabel* text = nullptr;
    QPushButton* back_button = nullptr;
    QPushButton* browser_button = nullptr;

private:
    void _follow_current_view();
    void _update();

    BrowserSessions* sessions_;
    const ServerAddress& address_;
    QMetaObject::Connection url_changed_;
};

}  // namespace ovelle
