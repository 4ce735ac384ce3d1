#include "app/web/waiting_page.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/server/local_address.h"
#include "app/server/local_server.h"
#include "app/storage/paths.h"
#include "app/storage/server_address.h"
#include "app/web/view_visibility.h"

namespace ovelle {

namespace {

// The probe needs only the status line, and the answer to a HEAD has no body. A probe that
// hangs is given up after four seconds in all, so the next one can go out.
constexpr ExchangeBounds PROBE_BOUNDS{16 * 1024, 0, 4000};
constexpr qint64 FAST_PROBING_MS = 10000;
constexpr int FAST_PROBE_INTERVAL_MS = 1000;
constexpr int SLOW_PROBE_INTERVAL_MS = 5000;
// Unseen, a page that loads late costs nothing; the wakeups would cost battery all along.
constexpr int UNSEEN_PROBE_INTERVAL_MS = 30000;

constexpr const char* PAGE_TEMPLATE = R"html(<!doctype html>
<html lang="%1">
<head>
<meta charset="utf-8">
<meta name="color-scheme" content="light dark">
<title>%2</title>
<style>
%3html, body { height: 100%; margin: 0; }
body { display: flex; align-items: center; justify-content: center; background: var(--bg);
       color: var(--fg); font: 16px/1.5 system-ui, "DejaVu Sans", sans-serif; }
main { max-width: 34em; padding: 2em; text-align: center; overflow-wrap: anywhere; }
h1 { font-size: 1.6em; font-weight: 600; margin: 0 0 0.5em; }
p { color: var(--muted); margin: 0 0 1.6em; }
.hint { font-size: 0.9em; margin-top: 2em; }
#offer { margin-top: 2em; }
#offer p { color: var(--fg); margin-bottom: 1em; }
#offer a { display: inline-block; text-decoration: none; }
button, #offer a { font: inherit; font-weight: 600; padding: 0.55em 1.5em; border-radius: 8px;
         border: 1px solid var(--accent); background: var(--accent); color: var(--on-accent);
         cursor: pointer; }
/* The action in the lead is filled; once an address is on offer, taking it leads and Retry Now
   follows, outlined. */
.secondary, main.offered > button { background: transparent; color: var(--fg);
         border: 2px solid var(--accent); }
button:focus-visible, #offer a:focus-visible { outline: 2px solid var(--fg); outline-offset: 2px; }
</style>
</head>
<body>
<main class="%4">
<h1>%2</h1>
<p>%5</p>
<button type="button" onclick="location.reload()">%6</button>
%7%9<p class="hint">%8</p>
</main>
</body>
</html>
)html";

// Translated text, escaped for the page; placeholders are filled in after.
QString text(const QString& translated) {
    return translated.toHtmlEscaped();
}

}  // namespace

QString waiting_page_html(const QUrl& address, const std::optional<WebUiOffer>& offer,
                          const std::optional<PageColours>& colours, const QString& local_section,
                          const QString& server_name) {
    QString offered;
    if (offer) {
        // The name and version come from the network: text only.
        const QString where = offer->address.toString().toHtmlEscaped();
        const QString answers =
            text(QCoreApplication::translate("ovelle::WaitingPage", "%1 %2 answers at %3"))
                .arg(offer->name.toHtmlEscaped(), offer->version.toHtmlEscaped(), where);
        offered =
            QStringLiteral(
                "<section id=\"offer\">\n<p>%1</p>\n"
                "<a href=\"%2\">%3</a>\n</section>\n")
                .arg(answers, offer->address.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                     text(QCoreApplication::translate("ovelle::WaitingPage", "Use This Address")));
    }
    // The server's name is the user's text: escaped as any other.
    const QString waiting =
        server_name.isEmpty()
            ? text(QCoreApplication::translate("ovelle::WaitingPage", "Waiting for Open WebUI"))
            : text(
                  QCoreApplication::translate("ovelle::WaitingPage", "Waiting for %1 (Open WebUI)"))
                  .arg(server_name.toHtmlEscaped());
    // The page's language: the translation's own code.
    const QString language = text(QCoreApplication::translate(
        "ovelle::WaitingPage", "en", "the HTML lang of the waiting page: this language's code"));
    const QString nothing =
        text(QCoreApplication::translate(
                 "ovelle::WaitingPage",
                 "Nothing answers at %1 yet. Ovelle connects as soon as the server is up."))
            .arg(address.toString().toHtmlEscaped());
    return QString::fromUtf8(PAGE_TEMPLATE)
        .arg(language, waiting, page_colour_rules(colours),
             offer ? QStringLiteral("offered") : QStringLiteral("plain"), nothing,
             text(QCoreApplication::translate("ovelle::WaitingPage", "Retry Now")), offered,
             text(QCoreApplication::translate("ovelle::WaitingPage",
                                              "You can change the address in Settings → Server.")),
             local_section);
}

namespace {

// The part's own few rules, beside the page's: its buttons look like the offer's.
constexpr const char* LOCAL_STYLE =
    "<style>#local { margin-top: 2em; } #local p { color: var(--fg); margin-bottom: 1em; }"
    " #local a { display: inline-block; text-decoration: none; font-weight: 600;"
    " padding: 0.55em 1.5em; border-radius: 8px; border: 1px solid var(--accent);"
    " background: var(--accent); color: var(--on-accent); margin: 0 0.25em; }"
    " #local a.secondary { background: transparent; color: var(--fg); }"
    " #local code, #local pre { font: 0.85em/1.4 ui-monospace, \"DejaVu Sans Mono\", monospace; }"
    " #local pre { text-align: left; white-space: pre-wrap; max-height: 12em; overflow: auto;"
    " color: var(--muted); margin: 0 0 1em; }</style>\n";

QString link(const QUrl& url, const QString& text, const char* id, bool secondary = false) {
    return QStringLiteral("<a id=\"%1\"%2 href=\"%3\">%4</a>")
        .arg(QLatin1String(id), secondary ? QStringLiteral(" class=\"secondary\"") : QString(),
             url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped());
}

QString paragraph(const QString& text, const char* id = nullptr) {
    return id ? QStringLiteral("<p id=\"%1\">%2</p>\n").arg(QLatin1String(id), text.toHtmlEscaped())
              : QStringLiteral("<p>%1</p>\n").arg(text.toHtmlEscaped());
}

QString elapsed_text(qint64 ms) {
    // A plain variable for the count: lupdate does not get past a cast in this place.
    const int seconds = static_cast<int>(ms / 1000);
    return QCoreApplication::translate("ovelle::ServerWaiter", "%n s since the start", nullptr,
                                       seconds);
}

QString starting_line(const LocalServer& server) {
    return server.last_lines().isEmpty() ? QString() : server.last_lines().last();
}

}  // namespace

QString local_server_html(const LocalServer& server, const QUrl& address, const QUrl& start_link,
                          const QUrl& log_link) {
    QString body;
    using State = LocalServer::State;
    switch (server.state()) {
        case State::checking:
        case State::starting:
            body = paragraph(
                       QCoreApplication::translate("ovelle::ServerWaiter", "Starting Open WebUI…"),
                       "local-status") +
                   paragraph(elapsed_text(server.elapsed_ms()), "local-elapsed") +
                   QStringLiteral("<pre id=\"local-line\">%1</pre>\n")
                       .arg(starting_line(server).toHtmlEscaped());
            break;
        case State::failed:
        case State::port_taken: {
            body = paragraph(server.failure(), "local-status");
            if (!server.last_lines().isEmpty())
                body += QStringLiteral("<pre id=\"local-lines\">%1</pre>\n")
                            .arg(server.last_lines().join(u'\n').toHtmlEscaped());
            if (server.can_start())
                body += link(start_link,
                             QCoreApplication::translate("ovelle::ServerWaiter", "Start Again"),
                             "local-start");
            if (server.method() && server.method()->is_process())
                body +=
                    link(log_link, QCoreApplication::translate("ovelle::ServerWaiter", "Show Log"),
                         "local-log", true);
            break;
        }
        case State::idle:
        case State::ready:
            if (server.can_start()) {
                body = paragraph(QCoreApplication::translate(
                           "ovelle::ServerWaiter",
                           "Open WebUI is installed here, and Ovelle can start it:")) +
                       QStringLiteral("<p><code id=\"local-command\">%1</code></p>\n")
                           .arg(server.method()->description(address).toHtmlEscaped()) +
                       link(start_link,
                            QCoreApplication::translate("ovelle::ServerWaiter", "Start Open WebUI"),
                            "local-start");
            } else {
                body = paragraph(QCoreApplication::translate(
                                     "ovelle::ServerWaiter",
                                     "Ovelle found no Open WebUI to start on this machine. "
                                     "Install it with “pipx install open-webui” (or pip or "
                                     "uv), and start it with “open-webui serve”; once it is "
                                     "installed, Ovelle offers to start it here."),
                                 "local-install");
            }
            break;
    }
    return QString::fromLatin1(LOCAL_STYLE) + QStringLiteral("<section id=\"local\">\n") + body +
           QStringLiteral("</section>\n");
}

bool is_connection_failure(QWebEngineLoadingInfo::ErrorDomain domain, int code) {
    // Chromium's net error codes.
    switch (domain) {
        case QWebEngineLoadingInfo::ConnectionErrorDomain:
            return code == -100      // connection closed
                   || code == -101   // reset
                   || code == -102   // refused
                   || code == -103   // aborted
                   || code == -104   // failed
                   || code == -106   // network down
                   || code == -109   // address unreachable
                   || code == -118;  // connect timed out
        case QWebEngineLoadingInfo::InternalErrorDomain:
            return code == -7;  // timed out
        case QWebEngineLoadingInfo::HttpErrorDomain:
            return code ==
                   -324;  // closed without sending anything, as a server still starting does
        default:
            return false;
    }
}

int probe_interval_ms(qint64 waited_ms) {
    return waited_ms < FAST_PROBING_MS ? FAST_PROBE_INTERVAL_MS : SLOW_PROBE_INTERVAL_MS;
}

ServerWaiter::ServerWaiter(QWebEngineView* view, const ServerAddress& address)
    : QObject(view), view_(view), address_(address), visibility_(new ViewVisibility(view)) {
    connect(&finder_, &WebUiFinder::found, this, &ServerWaiter::offer_found);
    timer_.setSingleShot(true);
    connect(visibility_, &ViewVisibility::seen_changed, this, &ServerWaiter::seen_changed);
    connect(&timer_, &QTimer::timeout, this, &ServerWaiter::send_probe);
    connect(view->page(), &QWebEnginePage::loadingChanged, this, &ServerWaiter::loading_changed);
    // Drawn again in the colours of a theme chosen meanwhile.
    connect(&PageTheme::instance(), &PageTheme::changed, this, [this] {
        if (waiting_) show_waiting_page();
    });
    // A server that is no longer the web UI is not waited for: an answer would load it.
    connect(&address_, &ServerAddress::changed, this, [this] {
        if (waiting_ && !address_.is_web_ui(target_)) stop_waiting();
    });
}

ServerWaiter::~ServerWaiter() {
    cancel_probe();
}

ServerWaiter* ServerWaiter::of(const QWebEngineView* view) {
    return view ? view->findChild<ServerWaiter*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ServerWaiter::loading_changed(const QWebEngineLoadingInfo& info) {
    // The page's own buttons are refused navigations; the engine still reports them.
    if (local_ && (info.url() == start_link() || info.url() == log_link())) return;
    switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            if (waiting_ && info.url() == target_) {
                // Reload, Retry Now or a probe's answer: the engine tries the address itself.
                retrying_ = true;
                timer_.stop();
                cancel_probe();
            } else {
                stop_waiting();
            }
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            if (address_.is_web_ui(info.url()) &&
                is_connection_failure(info.errorDomain(), info.errorCode())) {
                if (!waiting_ || info.url() != target_) {
                    target_ = info.url();
                    waited_.start();
                }
                retrying_ = false;
                show_waiting_page();
                if (!waiting_) {
                    waiting_ = true;
                    emit waiting_changed(true);
                }
                schedule_probe();
            } else {
                stop_waiting();
            }
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            stop_waiting();
            break;
    }
}

bool ServerWaiter::take_offer(const QUrl& url) {
    if (!waiting_ || !offer_ || url != offer_->address) return false;
    emit offer_taken(offer_->address);
    return true;
}

void ServerWaiter::set_local_server(LocalServer* server) {
    if (local_) local_->disconnect(this);
    local_ = server;
    if (action_token_.isEmpty()) action_token_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!local_) return;
    connect(local_, &LocalServer::state_changed, this, &ServerWaiter::local_state_changed);
    connect(local_, &LocalServer::progress, this, &ServerWaiter::local_progress);
}

QUrl ServerWaiter::action_link(const QString& action) const {
    QUrl url = target_.isValid() ? target_ : address_.url();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ovelle-") + action, action_token_);
    url.setQuery(query);
    url.setFragment(QString());
    return url;
}

QUrl ServerWaiter::start_link() const {
    return action_link(QStringLiteral("start"));
}

QUrl ServerWaiter::log_link() const {
    return action_link(QStringLiteral("log"));
}

bool ServerWaiter::take_action(const QUrl& url) {
    if (!waiting_ || !local_ || action_token_.isEmpty()) return false;
    if (url == start_link()) {
        local_->start();
        return true;
    }
    if (url == log_link()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(local_->log_path()));
        return true;
    }
    return false;
}

void ServerWaiter::local_state_changed() {
    if (!waiting_) return;
    if (local_->state() == LocalServer::State::ready && is_web_ui(target_, local_->ready_at())) {
        if (!retrying_) view_->reload();
        return;
    }
    show_waiting_page();
}

void ServerWaiter::local_progress() {
    if (!waiting_ || local_->state() != LocalServer::State::starting) return;
    const QString values = QString::fromUtf8(
        QJsonDocument(QJsonArray{elapsed_text(local_->elapsed_ms()), starting_line(*local_)})
            .toJson(QJsonDocument::Compact));
    view_->page()->runJavaScript(
        QStringLiteral("(function (v) { var e = document.getElementById('local-elapsed'),"
                       " l = document.getElementById('local-line');"
                       " if (e) e.textContent = v[0]; if (l) l.textContent = v[1]; })(%1)")
            .arg(values));
}

void ServerWaiter::offer_found(const WebUiOffer& offer) {
    if (!waiting_ || (offer_ && offer_->address == offer.address)) return;
    offer_ = offer;
    show_waiting_page();
}

void ServerWaiter::show_waiting_page() {
    // The engine's error page is in place by now. Writing over it keeps its history entry and
    // address; the check skips a document that is no longer the error page.
    QString local;
    if (local_ && is_local_address(target_)) {
        if (!local_->looked()) local_->find_method();
        local = local_server_html(*local_, target_, start_link(), log_link());
    }
    const QString html = QString::fromUtf8(
        QJsonDocument(
            QJsonArray{waiting_page_html(target_, offer_, PageTheme::instance().colours(), local,
                                         address_.one_of_several() ? address_.name() : QString())})
            .toJson(QJsonDocument::Compact));
    view_->page()->runJavaScript(
        QStringLiteral("if (location.protocol === 'chrome-error:') {"
                       " document.open(); document.write(%1[0]); document.close(); }")
            .arg(html));
}

void ServerWaiter::schedule_probe() {
    if (!waiting_ || retrying_ || probe_) return;
    timer_.start(visibility_->seen() ? probe_interval_ms(waited_.elapsed())
                                     : UNSEEN_PROBE_INTERVAL_MS);
}

void ServerWaiter::seen_changed(bool seen) {
    if (!waiting_ || retrying_ || probe_) return;
    if (seen) {
        timer_.stop();
        send_probe();  // the user is looking: a server that came up meanwhile shows at once
    } else if (timer_.isActive()) {
        timer_.start(UNSEEN_PROBE_INTERVAL_MS);
    }
}

void ServerWaiter::send_probe() {
    if (!waiting_ || retrying_ || probe_) return;
    probe_ = new ServerExchange(ServerExchange::Method::Head, target_, PROBE_BOUNDS, this);
    finder_.look(local_web_ui_candidates(address_.url()));
    ++probes_sent_;
    connect(probe_, &ServerExchange::finished, this, &ServerWaiter::probe_finished);
}

void ServerWaiter::probe_finished(const ServerAnswer& answer) {
    probe_ = nullptr;
    if (!waiting_ || retrying_) return;
    // Any HTTP answer counts, an error status included: the server is up. One cut off at its
    // bounds does not.
    if (answer.answered()) {
        view_->reload();
    } else {
        schedule_probe();
    }
}

void ServerWaiter::stop_waiting() {
    timer_.stop();
    cancel_probe();
    finder_.stop();
    offer_.reset();
    retrying_ = false;
    if (waiting_) {
        waiting_ = false;
        emit waiting_changed(false);
    }
}

void ServerWaiter::cancel_probe() {
    if (probe_) probe_->abort();
    probe_ = nullptr;
}

}  // namespace ovelle
