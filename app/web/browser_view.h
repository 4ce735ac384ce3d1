// One web view of the window, with the page it shows, its waiting page and Ctrl+wheel zoom.
#pragma once

#include <QWebEngineView>

class QWebEngineProfile;

namespace ovelle {

class ServerAddress;
class WebPage;

class BrowserView : public QWebEngineView {
    Q_OBJECT

public:
    // Builds the view's own page on `profile`, which must outlive the view, as must `address`.
    BrowserView(QWebEngineProfile* profile, const ServerAddress& address,
                const QString& object_name, QWidget* parent = nullptr);
    // The page goes before the view, as the engine requires.
    ~BrowserView() override;

    WebPage* web_page() const { return page_; }
    QWebEngineProfile* profile() const;

signals:
    // Ctrl+wheel over the view: one step in (1) or out (-1).
    void zoom_step_requested(int direction);

private:
    WebPage* page_;
};

}  // namespace ovelle
