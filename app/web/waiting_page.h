// Ovelle's own page for a web UI that does not answer yet, and the watcher that shows it in a
// view and loads the view again once the server is up.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>

#include <optional>

#include "app/server/server_exchange.h"
#include "app/server/web_ui_finder.h"
#include "app/web/page_theme.h"

class QWebEngineView;

namespace ovelle {

class ServerAddress;

// The page shown in place of the engine's error page: plain HTML in the theme's `colours` (or,
// without them, the system's light or dark ones), no remote resources, and no script but the
// Retry Now button's. It names `address` and, when another local address answers as Open
// WebUI, offers that one, which then leads; `local_section` is the part about a local Open
// WebUI (below). With `server_name` (one of several saved servers) its heading names the
// server it waits for.
QString waiting_page_html(const QUrl& address, const std::optional<WebUiOffer>& offer = {},
                          const std::optional<PageColours>& colours = {},
                          const QString& local_section = {}, const QString& server_name = {});

class LocalServer;

// The waiting page's part about a local Open WebUI: the offer to start it and what it will
// run, a start under way, a failed one, or how to install and start it when none was found.
// `start_link` and `log_link` are what the page's buttons follow.
QString local_server_html(const LocalServer& server, const QUrl& address, const QUrl& start_link,
                          const QUrl& log_link);

// Whether a main-frame failure means that nothing answers at the address: refused, reset,
// closed, timed out or unreachable. Certificate, HTTP and other failures are not.
bool is_connection_failure(QWebEngineLoadingInfo::ErrorDomain domain, int code);

// Probe intervals: every second for the first ten seconds of waiting, then every five.
int probe_interval_ms(qint64 waited_ms);

class ViewVisibility;

// Attached to one view for its whole life (a child of the view). When the view's load of the
// web UI fails with a connection error, it replaces the engine's error page with the waiting
// page in place, so the view's address and history stay those of the failed load: Reload, the
// session toggle and Retry Now all carry the real address. While the page shows it probes
// the web UI, one request at a time, and reloads the view once the server answers; meanwhile
// it looks for Open WebUI at its usual local addresses and offers the first that answers. It
// stops when the view loads, goes elsewhere, is destroyed, or the web UI moves elsewhere.
// While the view cannot be seen (the window in the tray) it probes only every 30 s, and at
// once when the view shows again.
class ServerWaiter : public QObject {
    Q_OBJECT

public:
    // `address` is the web UI's, which must outlive the view.
    ServerWaiter(QWebEngineView* view, const ServerAddress& address);
    ~ServerWaiter() override;

    static ServerWaiter* of(const QWebEngineView* view);

    bool waiting() const { return waiting_; }
    bool probe_in_flight() const { return probe_ != nullptr; }
    int probes_sent() const { return probes_sent_; }
    const std::optional<WebUiOffer>& offer() const { return offer_; }

    // A click on the page's "Use This Address": true, and offer_taken, when `url` is the
    // address on offer. The page asks before it follows a link.
    bool take_offer(const QUrl& url);

    // The local server the page offers to start and shows while it comes up (owned by the
    // window, shared by its views; it must outlive the view). Nothing: no such offer.
    void set_local_server(LocalServer* server);
    // A click on "Start Open WebUI", "Start Again" or "Show Log": true when `url` is one of
    // this page's, and it is done.
    bool take_action(const QUrl& url);
    QUrl start_link() const;
    QUrl log_link() const;

signals:
    void waiting_changed(bool waiting);
    void offer_taken(const QUrl& address);

private:
    void loading_changed(const QWebEngineLoadingInfo& info);
    void show_waiting_page();
    void schedule_probe();
    void send_probe();
    void probe_finished(const ServerAnswer& answer);
    void stop_waiting();
    void cancel_probe();
    void seen_changed(bool seen);
    void offer_found(const WebUiOffer& offer);
    void local_state_changed();
    void local_progress();
    QUrl action_link(const QString& action) const;

    QWebEngineView* view_;
    const ServerAddress& address_;
    ViewVisibility* visibility_;
    QPointer<ServerExchange> probe_;
    WebUiFinder finder_{this};
    std::optional<WebUiOffer> offer_;
    LocalServer* local_ = nullptr;
    QString action_token_;  // the page's own links carry it; no other page knows it
    QTimer timer_;
    QElapsedTimer waited_;  // since the waiting page first showed for this address
    QUrl target_;           // the address the view was trying to reach
    bool waiting_ = false;
    bool retrying_ = false;  // a load of the target is under way while waiting
    int probes_sent_ = 0;
};

}  // namespace ovelle
