#include "app/web/waiting_page.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEnginePage>
#include <QWebEngineView>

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
%7<p class="hint">%8</p>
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
                          const std::optional<PageColours>& colours) {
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
    const QString waiting =
        text(QCoreApplication::translate("ovelle::WaitingPage", "Waiting for Open WebUI"));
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
                                              "You can change the address in Settings → Server.")));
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

void ServerWaiter::offer_found(const WebUiOffer& offer) {
    if (!waiting_ || (offer_ && offer_->address == offer.address)) return;
    offer_ = offer;
    show_waiting_page();
}

void ServerWaiter::show_waiting_page() {
    // The engine's error page is in place by now. Writing over it keeps its history entry and
    // address; the check skips a document that is no longer the error page.
    const QString html =
        QString::fromUtf8(QJsonDocument(QJsonArray{waiting_page_html(
                                            target_, offer_, PageTheme::instance().colours())})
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
    if (ServerExchange* probe = probe_) probe->deleteLater();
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
    if (ServerExchange* probe = probe_) {
        probe_ = nullptr;
        probe->abort();
        probe->deleteLater();
    }
}

}  // namespace ovelle
