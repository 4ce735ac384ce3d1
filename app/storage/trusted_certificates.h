// The certificates the user trusted for a server whose certificate the system does not: each
// one for exactly one host and port, by its SHA-256 fingerprint. Kept in the data folder, and
// replaced in one step whenever the list changes.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace ovelle {

struct TrustedCertificate {
    QString host;  // lower case, as in the address; an IPv6 host without brackets
    int port = 0;
    QString sha256;   // the certificate's fingerprint, upper-case hex pairs joined by ':'
    QString key;      // "sha256//" and the base64 SHA-256 of its public key, as libcurl pins it
    QString subject;  // for the list in Settings; plain text

    bool operator==(const TrustedCertificate& other) const {
        return host == other.host && port == other.port && sha256 == other.sha256;
    }
};

// "host:port", with an IPv6 host in brackets: how the messages and the list name a server.
QString host_and_port(const QString& host, int port);

class TrustedCertificates : public QObject {
    Q_OBJECT

public:
    // Reads `path` when it exists; an unreadable or malformed file is an empty list (nothing
    // is trusted that the user did not confirm in this file).
    explicit TrustedCertificates(const QString& path, QObject* parent = nullptr);
    ~TrustedCertificates() override;

    // The list the process's exchanges and pages follow, and the user's word changes: the
    // latest one made, until it goes (the window's). Nothing before one is made.
    static TrustedCertificates* in_force();

    const QList<TrustedCertificate>& list() const { return list_; }
    // The trusted entry for this certificate at host:port, if any.
    std::optional<TrustedCertificate> find(const QString& host, int port,
                                           const QString& sha256) const;
    // The entries for host:port, whatever their fingerprint.
    QList<TrustedCertificate> for_server(const QString& host, int port) const;

    // Adds (or keeps) `certificate` and writes the file; the reason when it could not be
    // written, and then nothing changed.
    [[nodiscard]] std::optional<QString> trust(const TrustedCertificate& certificate);
    [[nodiscard]] std::optional<QString> remove(const TrustedCertificate& certificate);

    // Reads the file again (after Reset took the data folder away: nothing is trusted).
    void reload();

    const QString& path() const { return path_; }

signals:
    void changed();

private:
    [[nodiscard]] std::optional<QString> _write(const QList<TrustedCertificate>& list) const;

    QString path_;
    QList<TrustedCertificate> list_;
};

}  // namespace ovelle
