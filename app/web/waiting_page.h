// Ovelle's own page for a web UI that does not answer yet, and the watcher that shows it in a
// view and loads the view again once the server is up.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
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

// The server's address as the page names it: scheme, host, port and path, never a query (a
// question asked) or a fragment.
QString shown_server_address(const QUrl& address);

// The links of the page's own buttons: the address with a query that names the action and
// carries the waiter's token, which no other page knows. The view refuses them as navigations
// and hands them to the waiter (ServerWaiter::take_action).
struct PageLinks {
    QUrl base;
    QString token;
    QUrl to(const char* action, int index = -1) const;
};

// Writes a page's buttons and commands, and keeps the commands shown, in order, for their Copy
// buttons.
struct PageWriter {
    PageLinks links;
    QStringList commands;
    QString button(const char* action, const QString& label, const char* id,
                   bool secondary = false) const;
    // A command as code, whole and unbroken, with a Copy button.
    QString command(const QString& line, const char* id);
};

// The frame every state of the page shares: plain HTML in the theme's `colours` (or, without
// them, the system's light or dark ones, the colour scheme declared to match), no remote
// resources, `heading` as its title and heading, then `main` (HTML). `state` names the state
// (main's data-state).
QString page_html(const QString& heading, const QString& main, const char* state,
                  const std::optional<PageColours>& colours, bool offered = false);

// The page while nothing answers: it names the server's `address` and, when another local
// address answers as Open WebUI, offers that one, which then leads; `local_section` is the part
// about a local Open WebUI (below). Its only script is the Retry Now button's. With
// `server_name` (one of several saved servers) its heading names the server it waits for.
QString waiting_page_html(const QUrl& address, const std::optional<WebUiOffer>& offer = {},
                          const std::optional<PageColours>& colours = {},
                          const QString& local_section = {}, const QString& server_name = {});

class LocalServer;

// The waiting page's part about a local Open WebUI: the offer to start it and exactly what it
// will run, the search under way, why the user's command cannot start, or how to install it.
QString local_server_html(const LocalServer& server, const QUrl& address, PageWriter& writer);
// A start under way: what runs, the time since the start, the last line, Show Log and Stop.
QString starting_page_html(const LocalServer& server, PageWriter& writer,
                           const std::optional<PageColours>& colours);
// A start that ended before Open WebUI answered: why, the last lines, Start Again, Show Log.
QString failed_page_html(const LocalServer& server, PageWriter& writer,
                         const std::optional<PageColours>& colours);
// Open WebUI answers; the view loads it.
QString ready_page_html(const QUrl& address, const std::optional<PageColours>& colours);

// Whether a main-frame failure means that nothing answers at the address: refused, reset,
// closed, timed out or unreachable. Certificate, HTTP and other failures are not.
bool is_connection_failure(QWebEngineLoadingInfo::ErrorDomain domain, int code);

// Whether it is the server's certificate that the engine refused.
bool is_certificate_failure(QWebEngineLoadingInfo::ErrorDomain domain);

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
    // A click on one of the page's own buttons (Start Open WebUI, Start Again, Show Log, Stop,
    // Copy): true when `url` is one of this page's, and it is done.
    bool take_action(const QUrl& url);
    bool is_action_link(const QUrl& url) const;
    QUrl start_link() const { return links().to("start"); }
    QUrl log_link() const { return links().to("log"); }
    QUrl stop_link() const { return links().to("stop"); }
    QUrl copy_link(int index) const { return links().to("copy", index); }
    // How often the page looks at PATH and ~/.local/bin while it found no way to start.
    static constexpr int SEARCH_INTERVAL_MS = 3000;
    // For tests: another interval for the waiters made from now on.
    static void set_search_interval_ms(int ms);

    // The certificate of an https web UI that the system does not trust, while the page asks
    // about it (or, cancelled, still says what is wrong); "Trust This Certificate" trusts it
    // for the web UI's host and port and loads the page again.
    const std::optional<ServerCertificate>& certificate() const { return certificate_; }
    bool asks_about_certificate() const;
    QUrl trust_link() const;
    QUrl cancel_link() const;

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
    void search_files();
    PageLinks links() const;

    QWebEngineView* view_;
    const ServerAddress& address_;
    ViewVisibility* visibility_;
    QPointer<ServerExchange> probe_;
    WebUiFinder finder_{this};
    std::optional<WebUiOffer> offer_;
    LocalServer* local_ = nullptr;
    QString action_token_;  // the page's own links carry it; no other page knows it
    std::optional<ServerCertificate> certificate_;
    QString cancelled_sha256_;  // the certificate the user said Cancel to
    QStringList commands_;      // the commands the page shows, for their Copy buttons
    QTimer timer_;
    QTimer search_timer_;
    QElapsedTimer waited_;  // since the waiting page first showed for this address
    QUrl target_;           // the address the view was trying to reach
    bool waiting_ = false;
    bool retrying_ = false;  // a load of the target is under way while waiting
    int probes_sent_ = 0;
};

}  // namespace ovelle
