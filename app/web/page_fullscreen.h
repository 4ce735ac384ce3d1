// A page's fullscreen request: the window shows only the page until Escape or the page ends it.
#pragma once

#include <QObject>
#include <QPointer>

class QWebEngineFullScreenRequest;
class QWebEnginePage;
class QWidget;

namespace ovelle {

// Grants the request of a page shown in a window: on entry hides the window's nav bar and
// shows the window full screen, on exit puts both back as they were.
void handle_full_screen_request(QWebEnginePage* page, QWebEngineFullScreenRequest& request);

class PageFullScreen : public QObject {
    Q_OBJECT

public:
    explicit PageFullScreen(QWidget* window);
    void enter(QWebEnginePage* page);
    void leave();
    bool active() const { return !page_.isNull(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QPointer<QWebEnginePage> page_;
    QPointer<QWidget> nav_bar_;
    bool nav_bar_was_visible_ = true;
    Qt::WindowStates state_before_;
};

}  // namespace ovelle
