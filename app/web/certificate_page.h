// The waiting page's state for a web UI whose certificate the system does not trust: what is
// wrong with it, its issuer, validity and fingerprint, and the user's choice between "Trust
// This Certificate" and Cancel (followed as links, as the waiting page's other buttons are).
// Once cancelled (`asking` false) it still says what is wrong, and offers Retry Now.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

#include "app/server/server_exchange.h"
#include "app/web/page_theme.h"

namespace ovelle {

QString certificate_page_html(const ServerCertificate& certificate, bool asking,
                              const QUrl& trust_link, const QUrl& cancel_link,
                              const std::optional<PageColours>& colours = {});

}  // namespace ovelle
