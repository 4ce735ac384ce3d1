/*
 * Holds certificate exceptions in memory, backed by a JSON file that is read at construction and
 * again on reload. Reading folds hosts to lower case and fingerprints to upper case, and the
 * lookups fold their arguments the same way before comparing. Changes are made on a copy of the
 * list, which is written out first and then takes the place of the one in memory, followed by the
 * changed signal. A file-level pointer gives the rest of the process the instance constructed
 * last.
 */
#include "app/storage/trusted_certificates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/storage/atomic_file.h"

namespace ovelle {

namespace {

TrustedCertificates* g_in_force = nullptr;

QList<TrustedCertificate> read_list(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Text that does not parse gives a null document, whose object and array are empty, so the
    // loop runs zero times and the result is an empty list.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    QList<TrustedCertificate> list;
    for (const QJsonValue& value :
         document.object().value(QLatin1String("certificates")).toArray()) {
        const QJsonObject entry = value.toObject();
        TrustedCertificate certificate;
        certificate.host = entry.value(QLatin1String("host")).toString().toLower();
        // A missing or non-numeric port becomes 0, which the range check below rejects.
        certificate.port = entry.value(QLatin1String("port")).toInt();
        // 32 bytes as two hex digits each, with 31 colons between them, make the 95 characters
        // required below.
        certificate.sha256 = entry.value(QLatin1String("sha256")).toString().toUpper();
        certificate.key = entry.value(QLatin1String("key")).toString();
        certificate.subject = entry.value(QLatin1String("subject")).toString();
        // An entry without all it needs trusts nothing.
        if (certificate.host.isEmpty() || certificate.port < 1 || certificate.port > 65535 ||
            certificate.sha256.size() != 95 ||
            !certificate.key.startsWith(QLatin1String("sha256//")))
            continue;
        // Equality covers host, port and fingerprint, so of two such entries the first keeps its
        // key and subject.
        if (!list.contains(certificate)) list << certificate;
    }
    return list;
}

}  // namespace

// The colons of an IPv6 host would run into the port's: "::1" with 443 gives "[::1]:443", while
// "example.org" gives "example.org:443".
QString host_and_port(const QString& host, int port) {
    return (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host) +
           QLatin1Char(':') + QString::number(port);
}

TrustedCertificates::TrustedCertificates(const QString& path, QObject* parent)
    : QObject(parent), path_(path), list_(read_list(path)) {
    g_in_force = this;
}

TrustedCertificates::~TrustedCertificates() {
    // Destroying an older instance must not clear the pointer to a newer one.
    if (g_in_force == this) g_in_force = nullptr;
}

TrustedCertificates* TrustedCertificates::in_force() {
    return g_in_force;
}

std::optional<TrustedCertificate> TrustedCertificates::find(const QString& host, int port,
                                                            const QString& sha256) const {
    for (const TrustedCertificate& certificate : list_)
        if (certificate.host == host.toLower() && certificate.port == port &&
            certificate.sha256 == sha256.toUpper())
            return certificate;
    return std::nullopt;
}

QList<TrustedCertificate> TrustedCertificates::for_server(const QString& host, int port) const {
    QList<TrustedCertificate> found;
    for (const TrustedCertificate& certificate : list_)
        if (certificate.host == host.toLower() && certificate.port == port) found << certificate;
    return found;
}

std::optional<QString> TrustedCertificates::trust(const TrustedCertificate& certificate) {
    // Already listed counts as success, with no write and no signal.
    if (list_.contains(certificate)) return std::nullopt;
    QList<TrustedCertificate> list = list_;
    TrustedCertificate entry = certificate;
    entry.host = entry.host.toLower();
    entry.sha256 = entry.sha256.toUpper();
    list << entry;
    // On failure list_ is still untouched, so memory does not run ahead of the file.
    if (auto problem = _write(list)) return problem;
    list_ = std::move(list);
    emit changed();
    return std::nullopt;
}

std::optional<QString> TrustedCertificates::remove(const TrustedCertificate& certificate) {
    QList<TrustedCertificate> list = list_;
    // Zero removed means there is nothing to write or announce.
    if (!list.removeAll(certificate)) return std::nullopt;
    if (auto problem = _write(list)) return problem;
    list_ = std::move(list);
    emit changed();
    return std::nullopt;
}

void TrustedCertificates::reload() {
    QList<TrustedCertificate> list = read_list(path_);
    if (list == list_) return;
    list_ = std::move(list);
    emit changed();
}

std::optional<QString> TrustedCertificates::_write(const QList<TrustedCertificate>& list) const {
    QJsonArray entries;
    for (const TrustedCertificate& certificate : list)
        entries.append(QJsonObject{{QStringLiteral("host"), certificate.host},
                                   {QStringLiteral("port"), certificate.port},
                                   {QStringLiteral("sha256"), certificate.sha256},
                                   {QStringLiteral("key"), certificate.key},
                                   {QStringLiteral("subject"), certificate.subject}});
    const QString folder = QFileInfo(path_).absolutePath();
    // mkpath also succeeds when the folder exists, and recreates one that was moved away.
    if (!QDir().mkpath(folder))
        return QStringLiteral("Could not create %1").arg(QDir::toNativeSeparators(folder));
    return replace_file(
        path_, QJsonDocument(QJsonObject{{QStringLiteral("certificates"), entries}}).toJson());
}

}  // namespace ovelle
