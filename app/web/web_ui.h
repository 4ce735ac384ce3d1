// Where an address that is not the web UI goes.
#pragma once

#include <QUrl>

#include "app/storage/server_address.h"

namespace ovelle {

// Hands an http(s) or mailto address to the desktop's default browser, but not the same one
// twice within 2 s. Gives false when it was not handed over.
bool open_in_desktop_browser(const QUrl& url);

}  // namespace ovelle
