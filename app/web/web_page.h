// The page every web view of the window shows: the page-level policy lives here (where links
// and new windows go, permission requests, fullscreen and print).
#pragma once

#include <QUrl>
#include <QWebEnginePage>

class QWebEngineNewWindowRequest;

namespace ovelle {

class ServerAddress;

class WebPage : public QWebEnginePage {
    Q_OBJECT

public:
    // `address` is the web UI's, which must outlive the page.
    WebPage(QWebEngineProfile* profile, const ServerAddress& address, QObject* parent = nullptr);

    const ServerAddress& server_address() const { return address_; }

    // Every action but Stop while the page is being printed to a PDF: the engine crashes when
    // a page stops then, and the print ends by itself.
    void triggerAction(WebAction action, bool checked = false) override;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;

private:
    void _new_window_requested(QWebEngineNewWindowRequest& request);
    void _permission_requested(const QUrl& origin, Feature feature);
    void _permission_request_canceled(const QUrl& origin, Feature feature);
    void _print_requested();

    const ServerAddress& address_;
};

}  // namespace ovelle
