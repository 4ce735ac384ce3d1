// The developer tools of a page (Chromium's inspector) in a window of their own.
#pragma once

#include <QWidget>

class QWebEnginePage;
class QWebEngineView;

namespace ovelle {

class DevToolsWindow : public QWidget {
    Q_OBJECT

public:
    // Shows the tools of the page `view` shows, made at the first call and raised after that.
    // The window is a child of `view`, so it goes with the view and its page, before their
    // profile.
    static DevToolsWindow* open_for(QWebEngineView* view);
    // The tools window of `view`, or null.
    static DevToolsWindow* of(const QWebEngineView* view);
    // Closes the tools of every view under `root` (Exit, Clear, Reset).
    static void close_under(QObject* root);

    ~DevToolsWindow() override;

    QWebEngineView* view() const { return view_; }
    QWebEnginePage* page() const { return page_; }

private:
    explicit DevToolsWindow(QWebEngineView* inspected);

    QWebEngineView* view_;
    QWebEnginePage* page_;
};

}  // namespace ovelle
