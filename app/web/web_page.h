// The page every web view of the window shows: the page-level policy lives here (where links
// and new windows go, permission requests, fullscreen and print).
#pragma once

#include <QUrl>
#include <QWebEnginePage>

class QWebEngineNewWindowRequest;

namespace ovelle {

class GestureBudget;
class ServerAddress;

class WebPage : public QWebEnginePage {
    Q_OBJECT

public:
    // The most popups one view of the window has open at once, its popups' own included: the
    // web UI opens one at a time (a sign-in, a file picker), and a few leave room for a second
    // try while the first still stands; each holds a page and its renderer.
    static constexpr int MAX_POPUPS = 3;

    // `address` is the web UI's, which must outlive the page. The parent is the view that
    // shows the page: the user's presses there let the page open a window or hand an address
    // to the desktop's browser, one per press (gesture_budget.h).
    WebPage(QWebEngineProfile* profile, const ServerAddress& address, QObject* parent = nullptr);

    const ServerAddress& server_address() const { return address_; }

    // Every action but Stop while the page is being printed to a PDF: the engine crashes when
    // a page stops then, and the print ends by itself.
    void triggerAction(WebAction action, bool checked = false) override;

    // Ctrl+P: the print dialog, as for the page's own window.print(); its PDF is named after
    // the page's title.
    void print();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;

private:
    void _new_window_requested(QWebEngineNewWindowRequest& request);
    // Hands `url` to the desktop's browser if it may go there and a press allows it.
    void _hand_out(const QUrl& url);
    void _permission_requested(const QUrl& origin, Feature feature);
    void _permission_request_canceled(const QUrl& origin, Feature feature);
    void _print_requested();

    const ServerAddress& address_;
    GestureBudget* gestures_;
};

}  // namespace ovelle
