/*
 * Turns the data of a refused certificate into translated sentences for the user, and into the
 * entry that is stored once the user trusts it. The functions keep no state and read only the
 * certificate they are given.
 */
#include "app/server/certificate_text.h"

#include <QCoreApplication>
#include <QLocale>

namespace ovelle {

QString untrusted_certificate_summary(const ServerCertificate& certificate) {
    const QString server = host_and_port(certificate.host, certificate.port);
    // Both texts fill their places with one arg() call of two values, so a "%2" inside the
    // server's name is not replaced in turn.
    if (certificate.changed)
        return QCoreApplication::translate(
                   "ovelle::Certificate",
                   "The certificate of %1 has changed since you trusted it, and the new one is "
                   "not trusted: %2")
            .arg(server, certificate.reason);
    return QCoreApplication::translate("ovelle::Certificate",
                                       "The certificate of %1 is not trusted: %2")
        .arg(server, certificate.reason);
}

QStringList certificate_details(const ServerCertificate& certificate) {
    // Dates follow the user's locale and are turned into local time.
    const QLocale locale;
    return {
        QCoreApplication::translate("ovelle::Certificate", "Issued by: %1").arg(certificate.issuer),
        QCoreApplication::translate("ovelle::Certificate", "Valid from %1 to %2")
            .arg(locale.toString(certificate.valid_from.toLocalTime(), QLocale::ShortFormat),
                 locale.toString(certificate.valid_until.toLocalTime(), QLocale::ShortFormat)),
        QCoreApplication::translate("ovelle::Certificate", "SHA-256 fingerprint: %1")
            .arg(certificate.sha256)};
}

// The host and port go in with the fingerprint and key, which ties the trust to one server.
TrustedCertificate trusted_entry(const ServerCertificate& certificate) {
    return {certificate.host, certificate.port, certificate.sha256, certificate.key,
            certificate.subject};
}

}  // namespace ovelle
