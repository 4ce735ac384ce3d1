// Where an address that is not the web UI goes.
#pragma once

#include <QUrl>

#include "app/storage/server_address.h"

namespace ovelle {

// Whether `url` is an address for the desktop's browser: http(s) or mailto.
bool goes_to_desktop_browser(const QUrl& url);

// Hands an http(s) or mailto address to the desktop's default browser, but not the same one
// twice within 2 s. Gives false when it was not handed over. Asks for no gesture: a page's
// requests come through WebPage, which allows one per press of the user's.
bool open_in_desktop_browser(const QUrl& url);

}  // namespace ovelle
