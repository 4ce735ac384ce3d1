/*
 * Builds the HTML shown for a certificate that is not trusted, as one string with its style
 * inside. certificate_page_html() prepares the details, the buttons and the texts, then fills them
 * into the template in one step. Plain text is HTML-escaped before it goes in, while the list
 * items and buttons go in as ready markup.
 */
#include "app/web/certificate_page.h"

#include <QCoreApplication>

#include "app/server/certificate_text.h"

namespace ovelle {

namespace {

// %2 serves both the title and the heading. The style takes its colours from variables such as
// --bg and --accent that are not set here, so the rules put in at %3 have to define them.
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
main { max-width: 38em; padding: 2em; text-align: center; overflow-wrap: anywhere; }
h1 { font-size: 1.6em; font-weight: 600; margin: 0 0 0.5em; }
p { margin: 0 0 1em; }
ul { list-style: none; padding: 0; margin: 0 0 1.6em; color: var(--muted); font-size: 0.9em; }
#fingerprint { font-family: ui-monospace, "DejaVu Sans Mono", monospace; }
a, button { display: inline-block; text-decoration: none; font: inherit; font-weight: 600;
            padding: 0.55em 1.5em; border-radius: 8px; border: 1px solid var(--accent);
            background: var(--accent); color: var(--on-accent); margin: 0 0.25em; cursor: pointer; }
.secondary { background: transparent; color: var(--fg); border: 2px solid var(--accent); }
a:focus-visible, button:focus-visible { outline: 2px solid var(--fg); outline-offset: 2px; }
</style>
</head>
<body>
<main>
<h1>%2</h1>
<p id="certificate-summary">%4</p>
<ul>%5</ul>
%6
</main>
</body>
</html>
)html";

// The id goes in unescaped, so pass only literals. One arg() call with all the values replaces
// them in a single pass; chained calls would take a %20 in the encoded URL for a place marker.
QString link(const QUrl& url, const QString& text, const char* id, bool secondary) {
    return QStringLiteral("<a id=\"%1\"%2 href=\"%3\">%4</a>")
        .arg(QLatin1String(id), secondary ? QStringLiteral(" class=\"secondary\"") : QString(),
             url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped());
}

}  // namespace

QString certificate_page_html(const ServerCertificate& certificate, bool asking,
                              const QUrl& trust_link, const QUrl& cancel_link,
                              const std::optional<PageColours>& colours) {
    // Everything about the certificate comes from the network: text only.
    const QStringList details = certificate_details(certificate);
    // Ids go to the details by position, so this list needs an entry for each line that
    // certificate_details() returns, in the same order.
    const char* ids[] = {"certificate-issuer", "certificate-validity", "fingerprint"};
    QString items;
    for (qsizetype i = 0; i < details.size(); ++i)
        items += QStringLiteral("<li id=\"%1\">%2</li>")
                     .arg(QLatin1String(ids[i]), details[i].toHtmlEscaped());
    // The two links are used only while asking; otherwise the one button reloads the page.
    const QString actions =
        asking
            ? link(trust_link,
                   QCoreApplication::translate("ovelle::CertificatePage", "Trust This Certificate"),
                   "certificate-trust", false) +
                  link(cancel_link,
                       QCoreApplication::translate("ovelle::CertificatePage", "Cancel"),
                       "certificate-cancel", true)
            : QStringLiteral("<button type=\"button\" onclick=\"location.reload()\">%1</button>")
                  .arg(QCoreApplication::translate("ovelle::CertificatePage", "Retry Now")
                           .toHtmlEscaped());
    // Without a translation the result is the source text, "en", which then matches the English
    // page.
    const QString language = QCoreApplication::translate(
        "ovelle::WaitingPage", "en", "the HTML lang of the waiting page: this language's code");
    // Again a single arg() call: a "%4" inside an issuer's name stays as it is instead of being
    // replaced.
    return QString::fromUtf8(PAGE_TEMPLATE)
        .arg(language.toHtmlEscaped(),
             QCoreApplication::translate("ovelle::CertificatePage", "Certificate Not Trusted")
                 .toHtmlEscaped(),
             page_colour_rules(colours), untrusted_certificate_summary(certificate).toHtmlEscaped(),
             items, actions);
}

}  // namespace ovelle
