// Apply's question about a server whose certificate the system does not trust, and the
// Server panel's list of the certificates the user trusted, with Remove.
#pragma once

#include <QWidget>

#include "app/server/server_exchange.h"

class QListWidget;
class QPushButton;

namespace ovelle {

class TrustedCertificates;

// What is wrong with `certificate`, its issuer, validity and fingerprint, and "Trust This
// Certificate" or Cancel (the default). True for Trust.
bool ask_to_trust_certificate(QWidget* parent, const ServerCertificate& certificate);

class TrustedCertificateList : public QWidget {
    Q_OBJECT

public:
    // Follows `trusted` (which must outlive the list); nothing when there is no list.
    explicit TrustedCertificateList(TrustedCertificates* trusted, QWidget* parent = nullptr);

    QListWidget* list = nullptr;
    QPushButton* remove_button = nullptr;

signals:
    // The list could not be written: why.
    void failed(const QString& reason);

private:
    void _fill();
    void _remove();

    TrustedCertificates* trusted_;
};

}  // namespace ovelle
