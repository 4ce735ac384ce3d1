// What Ovelle tells the user about a certificate the system does not trust, on the waiting
// page and at Apply alike: plain text, for the caller to escape where it shows markup.
#pragma once

#include <QString>
#include <QStringList>

#include "app/server/server_exchange.h"
#include "app/storage/trusted_certificates.h"

namespace ovelle {

// "The certificate of HOST:PORT is not trusted: REASON", or that it changed.
QString untrusted_certificate_summary(const ServerCertificate& certificate);

// Its issuer, validity and SHA-256 fingerprint, a line each.
QStringList certificate_details(const ServerCertificate& certificate);

// The entry that trusts exactly this certificate at its host and port.
TrustedCertificate trusted_entry(const ServerCertificate& certificate);

}  // namespace ovelle
