#include "app/web/certificate_page.h"

#include <QCoreApplication>

#include "app/server/certificate_text.h"
#include "app/web/waiting_page.h"

namespace ovelle {

namespace {

QString link(const QUrl& url, const QString& text, const char* id, bool secondary) {
    return QStringLiteral("<a id=\"%1\" class=\"button%2\" href=\"%3\">%4</a>\n")
        .arg(QLatin1String(id), secondary ? QStringLiteral(" secondary") : QString(),
             url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped());
}

}  // namespace

QString certificate_page_html(const ServerCertificate& certificate, bool asking,
                              const QUrl& trust_link, const QUrl& cancel_link,
                              const std::optional<PageColours>& colours) {
    // Everything about the certificate comes from the network: text only.
    const QStringList details = certificate_details(certificate);
    const char* ids[] = {"certificate-issuer", "certificate-validity", "fingerprint"};
    QString items;
    for (qsizetype i = 0; i < details.size(); ++i)
        items += QStringLiteral("<li id=\"%1\">%2</li>")
                     .arg(QLatin1String(ids[i]), details[i].toHtmlEscaped());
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
    const QString main =
        QStringLiteral(
            "<p id=\"certificate-summary\">%1</p>\n"
            "<ul id=\"certificate-details\">%2</ul>\n%3")
            .arg(untrusted_certificate_summary(certificate).toHtmlEscaped(), items, actions);
    return page_html(
        QCoreApplication::translate("ovelle::CertificatePage", "Certificate Not Trusted"), main,
        "certificate", colours);
}

}  // namespace ovelle
