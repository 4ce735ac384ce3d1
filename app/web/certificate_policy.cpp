/*
 * Answers a page's certificate errors from the user's trusted certificates, looked up anew at each
 * error, and accepts or rejects before the handler returns. With no list in force, the answer is a
 * rejection.
 */
#include "app/web/certificate_policy.h"

#include <QCryptographicHash>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

#include "app/storage/server_address.h"
#include "app/storage/trusted_certificates.h"

namespace ovelle {

void follow_trusted_certificates(QWebEnginePage* page) {
    QObject::connect(
        page, &QWebEnginePage::certificateError, page, [](QWebEngineCertificateError error) {
            const TrustedCertificates* trusted = TrustedCertificates::in_force();
            const QList<QSslCertificate> chain = error.certificateChain();
            const QUrl url = error.url();
            // Only the first certificate of the chain, the server's own, is compared. Its SHA-256
            // digest is passed as upper-case hex pairs with colons, such as "AB:01:...".
            if (trusted && error.isOverridable() && !chain.isEmpty() &&
                url.scheme() == QLatin1String("https") &&
                trusted->find(
                    url.host(), url.port(default_port(url)),
                    QString::fromLatin1(
                        chain.first().digest(QCryptographicHash::Sha256).toHex(':').toUpper()))) {
                error.acceptCertificate();
                return;
            }
            error.rejectCertificate();
        });
}

}  // namespace ovelle
