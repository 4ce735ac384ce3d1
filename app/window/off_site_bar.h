// The thin bar above the views while the view shown is on another site than the web UI (a
// sign-in provider, say): it names the site and leads back.
#pragma once

#include <QFrame>
#include <QMetaObject>

class QLabel;
class QPushButton;
class QWebEngineView;

namespace ovelle {

class BrowserSessions;
class ServerAddress;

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
