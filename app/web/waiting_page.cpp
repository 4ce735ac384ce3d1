/*
 * Writes a page of its own over the engine's error page when the web UI cannot be reached or its
 * certificate is not trusted, and reloads the view once a probe is answered. The free functions
 * build the HTML; ServerWaiter picks one from the load events, the probe's result and the local
 * server's state. The flags waiting_ and retrying_ and the pointer probe_ hold the probes back:
 * none goes out while the engine tries the address itself or another is under way. Action links
 * carry the waiter's token and come back through take_action, and stop_waiting resets the shared
 * state.
 */
#include "app/web/waiting_page.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/server/certificate_text.h"
#include "app/server/local_address.h"
#include "app/server/local_server.h"
#include "app/storage/paths.h"
#include "app/storage/server_address.h"
#include "app/storage/trusted_certificates.h"
#include "app/web/certificate_page.h"
#include "app/web/desktop_open.h"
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

// The frame every state of the page shares; a state fills in its heading and its main part.
constexpr const char* PAGE_TEMPLATE = R"html(<!doctype html>
<html lang="%1">
<head>
<meta charset="utf-8">
<meta name="color-scheme" content="%2">
<title>%3</title>
<style>
%4html, body { height: 100%; margin: 0; }
body { display: flex; align-items: center; justify-content: center; background: var(--bg);
       color: var(--fg); font: 16px/1.5 system-ui, "DejaVu Sans", sans-serif; }
main { max-width: 40em; padding: 2em; text-align: center; overflow-wrap: anywhere; }
h1 { font-size: 1.6em; font-weight: 600; margin: 0 0 0.5em; }
p { color: var(--muted); margin: 0 0 1.6em; }
.hint { font-size: 0.9em; margin-top: 2em; }
#offer, #local { margin-top: 2em; }
#offer p, #local p { color: var(--fg); margin-bottom: 1em; }
a.button { display: inline-block; text-decoration: none; margin: 0 0.25em; }
button, a.button { font: inherit; font-weight: 600; padding: 0.55em 1.5em; border-radius: 8px;
         border: 1px solid var(--accent); background: var(--accent); color: var(--on-accent);
         cursor: pointer; }
/* The action in the lead is filled; once an address is on offer, taking it leads and Retry Now
   follows, outlined. */
a.secondary, main.offered > button { background: transparent; color: var(--fg);
         border: 2px solid var(--accent); }
button:focus-visible, a:focus-visible { outline: 2px solid var(--fg); outline-offset: 2px; }
/* A command is shown whole, on one line that scrolls rather than breaks, to be copied. */
.command { display: flex; align-items: center; gap: 0.5em; margin: 0 auto 1em; max-width: 100%;
           text-align: left; }
.command code { flex: 1; min-width: 0; white-space: pre; overflow-x: auto; overflow-wrap: normal;
           padding: 0.45em 0.7em; border-radius: 6px; border: 1px solid var(--muted);
           font: 0.9em/1.4 ui-monospace, "DejaVu Sans Mono", monospace; }
.command a { flex: none; color: var(--fg); font-size: 0.9em; padding: 0.35em 0.8em;
           border-radius: 6px; border: 1px solid var(--accent); text-decoration: none; }
#certificate-summary { color: var(--fg); margin-bottom: 1em; }
#certificate-details { list-style: none; padding: 0; margin: 0 0 1.6em; color: var(--muted);
           font-size: 0.9em; }
#fingerprint { font-family: ui-monospace, "DejaVu Sans Mono", monospace; }
pre { text-align: left; white-space: pre-wrap; max-height: 12em; overflow: auto;
      color: var(--muted); margin: 0 0 1em; font: 0.85em/1.4 ui-monospace, "DejaVu Sans Mono",
      monospace; }
</style>
</head>
<body>
<main class="%5" data-state="%6">
<h1>%3</h1>
%7</main>
</body>
</html>
)html";

// Translated text, escaped for the page; placeholders are filled in after.
QString text(const QString& translated) {
    // Only the translated pattern is escaped here, so whatever is filled in afterwards must be
    // escaped by the caller.
    return translated.toHtmlEscaped();
}

// Unlike text(), this escapes the finished sentence: callers fill in raw values first, and a value
// escaped beforehand would show its entities.
QString paragraph(const QString& text, const char* id = nullptr) {
    return id ? QStringLiteral("<p id=\"%1\">%2</p>\n").arg(QLatin1String(id), text.toHtmlEscaped())
              : QStringLiteral("<p>%1</p>\n").arg(text.toHtmlEscaped());
}

// Whole seconds, cut off rather than rounded: 1999 ms shows as 1. The count goes to translate() so
// that the catalogue can choose the plural form.
QString elapsed_text(qint64 ms) {
    // A plain variable for the count: lupdate does not get past a cast in this place.
    const int seconds = static_cast<int>(ms / 1000);
    return QCoreApplication::translate("ovelle::ServerWaiter", "%n s since the start", nullptr,
                                       seconds);
}

// Empty until the server has written something. The page draws the element for it all the same, so
// that local_progress finds it when the first line comes.
QString starting_line(const LocalServer& server) {
    return server.last_lines().isEmpty() ? QString() : server.last_lines().last();
}

}  // namespace

// User info is removed as well, so a password written into the address does not appear on the
// page.
QString shown_server_address(const QUrl& address) {
    return address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

// The action replaces the query of the base and the fragment goes. A base ending in /c/1?x=2#top
// gives, for "copy" with index 0, /c/1?ovelle-copy=TOKEN&n=0. The same base, token and index give
// an equal URL each time, which is how ServerWaiter recognises a click by plain comparison.
QUrl PageLinks::to(const char* action, int index) const {
    QUrl url = base;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("ovelle-") + QLatin1String(action), token);
    if (index >= 0) query.addQueryItem(QStringLiteral("n"), QString::number(index));
    url.setQuery(query);
    url.setFragment(QString());
    return url;
}

QString PageWriter::button(const char* action, const QString& label, const char* id,
                           bool secondary) const {
    return QStringLiteral("<a id=\"%1\" class=\"button%2\" href=\"%3\">%4</a>\n")
        .arg(QLatin1String(id), secondary ? QStringLiteral(" secondary") : QString(),
             links.to(action).toString(QUrl::FullyEncoded).toHtmlEscaped(), label.toHtmlEscaped());
}

// The index is the command's place in `commands`, taken before it is added, so the first gets n=0.
// take_action uses the same number to find the text to copy and the matching link in the document,
// so the commands must stand in the page in the order of their numbers.
QString PageWriter::command(const QString& line, const char* id) {
    const int index = static_cast<int>(commands.size());
    commands << line;
    return QStringLiteral(
               "<div class=\"command\"><code id=\"%1\">%2</code><a id=\"%1-copy\" href=\"%3\" "
               "aria-label=\"%4\">%5</a></div>\n")
        .arg(QLatin1String(id), line.toHtmlEscaped(),
             links.to("copy", index).toString(QUrl::FullyEncoded).toHtmlEscaped(),
             text(QCoreApplication::translate("ovelle::ServerWaiter", "Copy the command")),
             text(QCoreApplication::translate("ovelle::ServerWaiter", "Copy")));
}

// `heading` is raw text and escaped here, while `main` goes in as it is: whoever builds it has to
// have escaped every value in it.
QString page_html(const QString& heading, const QString& main, const char* state,
                  const std::optional<PageColours>& colours, bool offered) {
    // The page's language: the translation's own code.
    const QString language = text(QCoreApplication::translate(
        "ovelle::WaitingPage", "en", "the HTML lang of the waiting page: this language's code"));
    // Declared as the theme's, so that the engine's own parts (scroll bars) follow it.
    const QString scheme = !colours                                 ? QStringLiteral("light dark")
                           : colours->background.lightnessF() < 0.5 ? QStringLiteral("dark")
                                                                    : QStringLiteral("light");
    // All values go in by one call, which does not look for placeholders in text already inserted.
    // Filled in one after another, a percent-encoded address in `main` could be taken for a
    // placeholder. In the template itself, a percent sign directly before a digit is a
    // placeholder, in the style rules too.
    return QString::fromUtf8(PAGE_TEMPLATE)
        .arg(language, scheme, heading.toHtmlEscaped(), page_colour_rules(colours),
             offered ? QStringLiteral("offered") : QStringLiteral("plain"), QLatin1String(state),
             main);
}

// `local_section` is finished HTML and goes in unchanged, empty when the address is not a local
// one; `server_name` is raw text, and empty means the heading names no server.
QString waiting_page_html(const QUrl& address, const std::optional<WebUiOffer>& offer,
                          const std::optional<PageColours>& colours, const QString& local_section,
                          const QString& server_name) {
    QString offered;
    if (offer) {
        // The name and version come from the network: text only.
        const QString where = offer->address.toString().toHtmlEscaped();
        // The three values go in together, so a server that calls itself "%2" is shown under that
        // name instead of having its version filled in there.
        const QString answers =
            text(QCoreApplication::translate("ovelle::WaitingPage", "%1 %2 answers at %3"))
                .arg(offer->name.toHtmlEscaped(), offer->version.toHtmlEscaped(), where);
        // This link is the offered address itself, without a token; take_offer recognises it by
        // comparing it with the offer in force.
        offered =
            QStringLiteral(
                "<section id=\"offer\">\n<p>%1</p>\n"
                "<a class=\"button\" href=\"%2\">%3</a>\n</section>\n")
                .arg(answers, offer->address.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                     text(QCoreApplication::translate("ovelle::WaitingPage", "Use This Address")));
    }
    const QString nothing =
        text(QCoreApplication::translate(
                 "ovelle::WaitingPage",
                 "Nothing answers at %1 yet. Ovelle connects as soon as the server is up."))
            .arg(shown_server_address(address).toHtmlEscaped());
    // Retry Now reloads the document at its own address, which is still the one that failed.
    // loading_changed therefore sees a load of target_ start and treats it as a retry, not as
    // leaving the page.
    const QString main =
        QStringLiteral(
            "<p>%1</p>\n<button type=\"button\" onclick=\"location.reload()\">%2"
            "</button>\n%3%4<p class=\"hint\">%5</p>\n")
            .arg(nothing, text(QCoreApplication::translate("ovelle::WaitingPage", "Retry Now")),
                 offered, local_section,
                 text(QCoreApplication::translate(
                     "ovelle::WaitingPage", "You can change the address in Settings → Server.")));
    // The heading is escaped as a whole, the server's name (the user's text) with it.
    const QString heading =
        server_name.isEmpty()
            ? QCoreApplication::translate("ovelle::WaitingPage", "Waiting for Open WebUI")
            : QCoreApplication::translate("ovelle::WaitingPage", "Waiting for %1 (Open WebUI)")
                  .arg(server_name);
    return page_html(heading, main, "waiting", colours, offer.has_value());
}

// The order of the cases decides what is shown when several hold. Stopping comes first, and
// can_start() is asked before searching(), so a way to start that is already known stays on the
// page while the machine is searched again.
QString local_server_html(const LocalServer& server, const QUrl& address, PageWriter& writer) {
    QString body;
    using State = LocalServer::State;
    const LaunchSearch& search = server.search();
    if (server.state() == State::stopping) {
        body =
            paragraph(QCoreApplication::translate("ovelle::ServerWaiter", "Stopping Open WebUI…"),
                      "local-status");
    } else if (server.can_start()) {
        body =
            paragraph(QCoreApplication::translate(
                "ovelle::ServerWaiter", "Open WebUI is installed here, and Ovelle can start it:")) +
            writer.command(server.method()->description(address), "local-command") +
            writer.button("start",
                          QCoreApplication::translate("ovelle::ServerWaiter", "Start Open WebUI"),
                          "local-start");
    } else if (server.searching() || !server.looked()) {
        // Also the text before any search has run: until looked() is true, saying that nothing was
        // found would be premature.
        body = paragraph(QCoreApplication::translate("ovelle::ServerWaiter",
                                                     "Looking for Open WebUI on this machine…"),
                         "local-searching");
    } else if (!search.command_problem.isEmpty()) {
        body = paragraph(
            QCoreApplication::translate("ovelle::ServerWaiter",
                                        "The command “%1” could not be started: %2. Change it in "
                                        "Settings → Server.")
                .arg(server.command(), search.command_problem),
            "local-command-problem");
    } else {
        body = paragraph(QCoreApplication::translate(
                             "ovelle::ServerWaiter",
                             "Ovelle found no Open WebUI to start on this machine. "
                             "Install it with pipx (or pip or uv), then start it; once it "
                             "is installed, Ovelle offers to start it here."),
                         "local-install") +
               writer.command(QStringLiteral("pipx install open-webui"), "local-install-command") +
               writer.command(QStringLiteral("open-webui serve"), "local-serve-command");
        // A place that did not answer may still hold an installation, so it is named next to the
        // advice to install.
        if (!search.unanswered.isEmpty())
            body += paragraph(
                QCoreApplication::translate("ovelle::ServerWaiter",
                                            "No answer in time from %1; Retry Now asks again.")
                    .arg(search.unanswered.join(QStringLiteral(", "))),
                "local-unanswered");
    }
    return QStringLiteral("<section id=\"local\">\n") + body + QStringLiteral("</section>\n");
}

// local_progress later writes into the elements local-elapsed and local-line by these ids, so a
// change of either id has to be made in both places.
QString starting_page_html(const LocalServer& server, PageWriter& writer,
                           const std::optional<PageColours>& colours) {
    QString main =
        paragraph(QCoreApplication::translate("ovelle::ServerWaiter", "Starting Open WebUI…"),
                  "local-status");
    if (const auto& method = server.started_method())
        main += paragraph(QCoreApplication::translate("ovelle::ServerWaiter", "Ovelle runs:")) +
                writer.command(method->description(server.ready_at()), "local-command");
    main += paragraph(elapsed_text(server.elapsed_ms()), "local-elapsed") +
            QStringLiteral("<pre id=\"local-line\">%1</pre>\n")
                .arg(starting_line(server).toHtmlEscaped()) +
            paragraph(QCoreApplication::translate(
                "ovelle::ServerWaiter",
                "A first start can take minutes; the page loads by itself once "
                "Open WebUI answers.")) +
            writer.button("log", QCoreApplication::translate("ovelle::ServerWaiter", "Show Log"),
                          "local-log", true) +
            writer.button("stop", QCoreApplication::translate("ovelle::ServerWaiter", "Stop"),
                          "local-stop", true);
    return page_html(QCoreApplication::translate("ovelle::ServerWaiter", "Starting Open WebUI"),
                     main, "starting", colours, false);
}

// Drawn for a failed start and for a taken port alike. Each button has its own condition: Start
// Again needs a way to start, Show Log a method that was started, so the page may have neither.
QString failed_page_html(const LocalServer& server, PageWriter& writer,
                         const std::optional<PageColours>& colours) {
    QString main = paragraph(server.failure(), "local-status");
    if (!server.last_lines().isEmpty())
        main += QStringLiteral("<pre id=\"local-lines\">%1</pre>\n")
                    .arg(server.last_lines().join(u'\n').toHtmlEscaped());
    if (server.can_start())
        main += writer.button("start",
                              QCoreApplication::translate("ovelle::ServerWaiter", "Start Again"),
                              "local-start");
    if (server.started_method())
        main +=
            writer.button("log", QCoreApplication::translate("ovelle::ServerWaiter", "Show Log"),
                          "local-log", true);
    main += QStringLiteral("<p class=\"hint\">%1</p>\n")
                .arg(text(QCoreApplication::translate(
                    "ovelle::WaitingPage", "You can change the address in Settings → Server.")));
    return page_html(
        QCoreApplication::translate("ovelle::ServerWaiter", "Open WebUI Did Not Start"), main,
        "failed", colours, false);
}

// When the server becomes ready, local_state_changed reloads without drawing anything. This page
// appears when the waiting page is drawn in that state, for instance because the load failed once
// more or the theme changed.
QString ready_page_html(const QUrl& address, const std::optional<PageColours>& colours) {
    return page_html(QCoreApplication::translate("ovelle::ServerWaiter", "Open WebUI Is Ready"),
                     paragraph(QCoreApplication::translate("ovelle::ServerWaiter", "Loading %1…")
                                   .arg(shown_server_address(address)),
                               "local-status"),
                     "ready", colours, false);
}

// Decides whether waiting makes sense: the codes listed are those of a server that is not up yet
// or not reachable for now. Each code counts only in the domain it is listed under.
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
            // A failed name lookup, for example, has a domain of its own and ends here, so the
            // engine's error page stays.
            return false;
    }
}

bool is_certificate_failure(QWebEngineLoadingInfo::ErrorDomain domain) {
    return domain == QWebEngineLoadingInfo::CertificateErrorDomain;
}

// The change comes exactly at ten seconds: 9999 ms waited still gives 1000, 10000 gives 5000.
int probe_interval_ms(qint64 waited_ms) {
    return waited_ms < FAST_PROBING_MS ? FAST_PROBE_INTERVAL_MS : SLOW_PROBE_INTERVAL_MS;
}

namespace {
int search_interval_ms = ServerWaiter::SEARCH_INTERVAL_MS;
}  // namespace

// The value is read in the constructor, so it applies to waiters made after this call; one that
// already exists keeps its interval.
void ServerWaiter::set_search_interval_ms(int ms) {
    search_interval_ms = ms;
}

// The view is the parent, which ties the waiter's life to it and lets of() find it among the
// view's direct children. Load events are taken from the page the view has at this moment, so the
// view's page must be in place before.
ServerWaiter::ServerWaiter(QWebEngineView* view, const ServerAddress& address)
    : QObject(view),
      view_(view),
      address_(address),
      visibility_(new ViewVisibility(view)),
      action_token_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    connect(&finder_, &WebUiFinder::found, this, &ServerWaiter::offer_found);
    // Each probe plans the next one when it ends, so a slow answer delays the following probe
    // instead of overlapping with it.
    timer_.setSingleShot(true);
    connect(visibility_, &ViewVisibility::seen_changed, this, &ServerWaiter::seen_changed);
    connect(&timer_, &QTimer::timeout, this, &ServerWaiter::send_probe);
    search_timer_.setInterval(search_interval_ms);
    connect(&search_timer_, &QTimer::timeout, this, &ServerWaiter::search_files);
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

// The probe is a child of this object, and children are deleted only after the members are gone.
// Aborting it here ends it while the waiter is still whole.
ServerWaiter::~ServerWaiter() {
    cancel_probe();
}

ServerWaiter* ServerWaiter::of(const QWebEngineView* view) {
    return view ? view->findChild<ServerWaiter*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ServerWaiter::loading_changed(const QWebEngineLoadingInfo& info) {
    // The page's own buttons are refused navigations; the engine still reports them.
    if (local_ && is_action_link(info.url())) return;
    // Asked separately because these two links also work without a local server, where the check
    // above does not apply. Taken for an ordinary navigation, either would end the waiting.
    if (info.url() == trust_link() || info.url() == cancel_link()) return;
    switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            // A load of any other address means that the user or the page has moved on, and the
            // waiting ends.
            if (waiting_ && info.url() == target_) {
                // Reload, Retry Now or a probe's answer: the engine tries the address itself,
                // and the machine is looked at again, the unit and containers too.
                retrying_ = true;
                // retrying_ is set before this, so a probe result that still arrives is dropped
                // and cannot reload the view in the middle of the load.
                timer_.stop();
                cancel_probe();
                if (local_ && is_local_address(target_) && !local_->searching())
                    local_->find_method();
            } else {
                stop_waiting();
            }
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus: {
            const bool untrusted = is_certificate_failure(info.errorDomain()) &&
                                   info.url().scheme() == QLatin1String("https");
            // Other failures of the web UI's address, and all failures elsewhere, keep the
            // engine's error page and end the waiting.
            if (address_.is_web_ui(info.url()) &&
                (untrusted || is_connection_failure(info.errorDomain(), info.errorCode()))) {
                // A further failure of the same address keeps the clock, so the probes go on
                // slowing down. A new address starts at the fast pace, without the certificate of
                // the one before.
                if (!waiting_ || info.url() != target_) {
                    target_ = info.url();
                    waited_.start();
                    certificate_.reset();
                }
                retrying_ = false;
                if (local_ && is_local_address(target_) && !local_->looked() &&
                    !local_->searching())
                    local_->find_method();  // the first sight of the page
                show_waiting_page();
                // waiting_ has to be true before a probe is sent or planned below, since both
                // return at once without it. The signal goes out on the change alone, not at each
                // failed retry.
                if (!waiting_) {
                    waiting_ = true;
                    emit waiting_changed(true);
                }
                // The probe reads the certificate for the page's question at once.
                if (untrusted && !certificate_) {
                    send_probe();
                } else {
                    schedule_probe();
                }
            } else {
                stop_waiting();
            }
            break;
        }
        case QWebEngineLoadingInfo::LoadSucceededStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            stop_waiting();
            break;
    }
}

// False means that the link is not the offer now in force and nothing was done with it.
bool ServerWaiter::take_offer(const QUrl& url) {
    if (!waiting_ || !offer_ || url != offer_->address) return false;
    emit offer_taken(offer_->address);
    return true;
}

// The former server is disconnected first, so its signals no longer redraw a page that is about
// another one. Null is allowed and leaves the page without its local part.
void ServerWaiter::set_local_server(LocalServer* server) {
    if (local_) local_->disconnect(this);
    local_ = server;
    if (!local_) return;
    connect(local_, &LocalServer::state_changed, this, &ServerWaiter::local_state_changed);
    connect(local_, &LocalServer::progress, this, &ServerWaiter::local_progress);
    connect(local_, &LocalServer::method_changed, this, &ServerWaiter::local_state_changed);
}

// While target_ stays the same, links made now equal those drawn into the page earlier; the
// configured address only serves until a load has failed.
PageLinks ServerWaiter::links() const {
    return PageLinks{target_.isValid() ? target_ : address_.url(), action_token_};
}

// Goes by the token, not by host or path: one query item whose name starts with "ovelle-" and
// whose value is the token is enough. The token is random for each waiter, so a link drawn by
// another one does not match.
bool ServerWaiter::is_action_link(const QUrl& url) const {
    if (action_token_.isEmpty() || !url.hasQuery()) return false;
    const QUrlQuery query(url);
    for (const auto& [name, value] : query.queryItems())
        if (name.startsWith(QLatin1String("ovelle-")) && value == action_token_) return true;
    return false;
}

QUrl ServerWaiter::trust_link() const {
    return links().to("trust");
}

QUrl ServerWaiter::cancel_link() const {
    return links().to("cancel");
}

// Cancel is remembered by fingerprint, and stop_waiting leaves it in place. The same certificate
// is not asked about again, while a different one from the same server is.
bool ServerWaiter::asks_about_certificate() const {
    return certificate_ && certificate_->sha256 != cancelled_sha256_;
}

// True means that the link was one of the page's own and is dealt with, even when the action
// itself came to nothing, as when the certificate could not be kept.
bool ServerWaiter::take_action(const QUrl& url) {
    if (waiting_ && asks_about_certificate() && url == trust_link()) {
        TrustedCertificates* trusted = TrustedCertificates::in_force();
        if (!trusted) return true;
        if (const auto problem = trusted->trust(trusted_entry(*certificate_))) {
            qWarning("Could not keep the trusted certificate: %s", qPrintable(*problem));
            return true;
        }
        // Dropped before the reload, so that if the load now fails for another reason, the page
        // tells that reason and does not repeat the question.
        certificate_.reset();
        if (!retrying_) view_->reload();
        return true;
    }
    if (waiting_ && asks_about_certificate() && url == cancel_link()) {
        // Cancel declines the certificate but does not end the waiting: the page is drawn without
        // the question, and probes go on.
        cancelled_sha256_ = certificate_->sha256;
        show_waiting_page();
        return true;
    }
    // The remaining actions concern the local server and need one, which is why trust and cancel
    // are handled before this line.
    if (!waiting_ || !local_ || !is_action_link(url)) return false;
    if (url == start_link()) {
        local_->start();
    } else if (url == stop_link()) {
        local_->stop();
    } else if (url == log_link()) {
        open_local_path(local_->log_path(), this, [this](const QString& message) {
            // As JSON the message is a valid script literal whatever quotes or line breaks it
            // holds. It sits in an array because a QJsonDocument holds an array or an object, not
            // a bare string; the script reads v[0]. The other scripts here are given their values
            // the same way.
            const QString value = QString::fromUtf8(
                QJsonDocument(QJsonArray{message}).toJson(QJsonDocument::Compact));
            // The paragraph is made once and used again, so a second failure replaces the message
            // instead of adding another.
            view_->page()->runJavaScript(
                QStringLiteral("(function (v) { var p = document.getElementById('open-problem');"
                               " if (!p) { p = document.createElement('p'); p.id = 'open-problem';"
                               " p.setAttribute('role', 'alert');"
                               " document.querySelector('main').appendChild(p); }"
                               " p.textContent = v[0]; })(%1)")
                    .arg(value));
        });
    } else {
        // commands_ comes from the last drawing of the page, and i is both the number in the link
        // and the position among the page's copy links.
        for (int i = 0; i < commands_.size(); ++i) {
            if (url != copy_link(i)) continue;
            QGuiApplication::clipboard()->setText(commands_[i]);
            const QString values = QString::fromUtf8(
                QJsonDocument(
                    QJsonArray{i, QCoreApplication::translate("ovelle::ServerWaiter", "Copied")})
                    .toJson(QJsonDocument::Compact));
            view_->page()->runJavaScript(
                QStringLiteral("(function (v) { var a = document.querySelectorAll('.command a')"
                               "[v[0]]; if (a) a.textContent = v[1]; })(%1)")
                    .arg(values));
        }
    }
    return true;
}

// Does nothing while the view is unseen, but the timer runs on, so the search resumes at the next
// tick after it is seen again.
void ServerWaiter::search_files() {
    // Cheap: files only. Something installed meanwhile is offered within the interval.
    if (!waiting_ || !local_ || !is_local_address(target_) || local_->can_start() ||
        local_->searching() || !visibility_->seen())
        return;
    local_->find_method(LaunchFinder::Depth::files);
}

void ServerWaiter::local_state_changed() {
    if (!waiting_) return;
    // Ready counts only for the address waited for; a local server that came up elsewhere just
    // gets the page redrawn.
    if (local_->state() == LocalServer::State::ready && is_web_ui(target_, local_->ready_at())) {
        if (!retrying_) view_->reload();
        return;
    }
    show_waiting_page();
}

void ServerWaiter::local_progress() {
    if (!waiting_ || local_->state() != LocalServer::State::starting) return;
    // Only the two changing texts are replaced. Writing the whole page anew at each progress
    // signal would lose the focus and the scroll position.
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
    // The finder looks again with every probe, so the same offer can come repeatedly; it is drawn
    // once, until an offer at another address arrives.
    if (!waiting_ || (offer_ && offer_->address == offer.address)) return;
    offer_ = offer;
    show_waiting_page();
}

void ServerWaiter::show_waiting_page() {
    // The engine's error page is in place by now. Writing over it keeps its history entry and
    // address; the check skips a document that is no longer the error page.
    if (certificate_) {
        // The certificate comes before everything else: while one is held, neither the local
        // server's state nor an offer is shown.
        const QString html = QString::fromUtf8(
            QJsonDocument(QJsonArray{certificate_page_html(*certificate_, asks_about_certificate(),
                                                           trust_link(), cancel_link(),
                                                           PageTheme::instance().colours())})
                .toJson(QJsonDocument::Compact));
        view_->page()->runJavaScript(
            QStringLiteral("if (location.protocol === 'chrome-error:') {"
                           " document.open(); document.write(%1[0]); document.close(); }")
                .arg(html));
        return;
    }
    const std::optional<PageColours> colours = PageTheme::instance().colours();
    // The writer collects the commands while the HTML is built. They are kept in commands_ below,
    // so that the numbers in the links fit the page just drawn.
    PageWriter writer{links(), {}};
    QString html;
    using State = LocalServer::State;
    const bool local = local_ && is_local_address(target_);
    // For an address that is not local the state counts as idle, which leads to the plain waiting
    // page.
    const State state = local ? local_->state() : State::idle;
    // The server's own pages are shown only if it serves the address waited for. Started for
    // another address, it leaves the waiting page in place, and local_server_html describes it
    // there.
    const bool ours = local && is_web_ui(target_, local_->ready_at());
    if (ours && (state == State::checking || state == State::starting)) {
        html = starting_page_html(*local_, writer, colours);
    } else if (ours && (state == State::failed || state == State::port_taken)) {
        html = failed_page_html(*local_, writer, colours);
    } else if (ours && state == State::ready) {
        html = ready_page_html(address_.url(), colours);
    } else {
        html = waiting_page_html(address_.url(), offer_, colours,
                                 local ? local_server_html(*local_, target_, writer) : QString(),
                                 address_.one_of_several() ? address_.name() : QString());
    }
    commands_ = writer.commands;
    if (local && !local_->can_start() && state == State::idle) {
        // A running timer is not started again: the page is redrawn for many reasons, and each
        // restart would push the next search further away.
        if (!search_timer_.isActive()) search_timer_.start();
    } else {
        search_timer_.stop();
    }
    const QString json =
        QString::fromUtf8(QJsonDocument(QJsonArray{html}).toJson(QJsonDocument::Compact));
    view_->page()->runJavaScript(
        QStringLiteral("if (location.protocol === 'chrome-error:') {"
                       " document.open(); document.write(%1[0]); document.close(); }")
            .arg(json));
}

void ServerWaiter::schedule_probe() {
    // Without these checks a second probe could be planned beside one that is running, or during a
    // load that will report its own result.
    if (!waiting_ || retrying_ || probe_) return;
    // Seen, 3 s into the wait, the next probe goes out after 1 s, and after 20 s of waiting it
    // takes 5 s; unseen it takes 30 s however long the wait has been.
    timer_.start(visibility_->seen() ? probe_interval_ms(waited_.elapsed())
                                     : UNSEEN_PROBE_INTERVAL_MS);
}

void ServerWaiter::seen_changed(bool seen) {
    if (!waiting_ || retrying_ || probe_) return;
    if (seen) {
        timer_.stop();
        send_probe();  // the user is looking: a server that came up meanwhile shows at once
    } else if (timer_.isActive()) {
        // The pending probe is put off to a full 30 s from now. When the view is seen again, the
        // branch above sends one without delay.
        timer_.start(UNSEEN_PROBE_INTERVAL_MS);
    }
}

void ServerWaiter::send_probe() {
    if (!waiting_ || retrying_ || probe_) return;
    probe_ = new ServerExchange(ServerExchange::Method::Head, target_, PROBE_BOUNDS, this);
    // The search for other local addresses goes with each probe and so shares its pace, slowing
    // down when the view is unseen.
    finder_.look(local_web_ui_candidates(address_.url()));
    ++probes_sent_;
    connect(probe_, &ServerExchange::finished, this, &ServerWaiter::probe_finished);
}

void ServerWaiter::probe_finished(const ServerAnswer& answer) {
    // Cleared first, because schedule_probe at the end plans nothing while a probe is set.
    probe_ = nullptr;
    if (!waiting_ || retrying_) return;
    // Any HTTP answer counts, an error status included: the server is up. One cut off at its
    // bounds does not.
    if (answer.answered()) {
        certificate_.reset();
        // No further probe is planned here: the reload is reported to loading_changed, and if it
        // fails, probing goes on from there.
        view_->reload();
        return;
    }
    // A certificate the system does not trust is asked about rather than waited for; once the
    // server answers otherwise (or not at all), the page says that instead.
    const bool untrusted = answer.outcome == ServerAnswer::Outcome::Untrusted;
    const bool same =
        untrusted && certificate_ && certificate_->sha256 == answer.certificate->sha256;
    // Draws only when something changed: a first or different certificate is taken over, and a
    // held one is dropped once the probe ends in any other way. The same certificate again leaves
    // the page alone, so the question is not redrawn under the user's hands at each probe.
    if (!same && (untrusted || certificate_)) {
        certificate_ = untrusted ? answer.certificate : std::nullopt;
        show_waiting_page();
    }
    schedule_probe();
}

// Also called for ordinary loads while nothing is waited for, so it must do no harm then, and the
// signal goes out only if there was a wait. By that time all state is reset. target_ and the clock
// stay as they are; the next failure sets both, because waiting_ is false.
void ServerWaiter::stop_waiting() {
    timer_.stop();
    search_timer_.stop();
    cancel_probe();
    finder_.stop();
    offer_.reset();
    certificate_.reset();
    retrying_ = false;
    if (waiting_) {
        waiting_ = false;
        emit waiting_changed(false);
    }
}

void ServerWaiter::cancel_probe() {
    if (probe_) probe_->abort();
    // Cleared here as well, since a pointer left behind would keep schedule_probe and send_probe
    // from ever sending another.
    probe_ = nullptr;
}

}  // namespace ovelle
