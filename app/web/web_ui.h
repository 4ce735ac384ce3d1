// Where the web UI is, and where an address that is not the web UI goes.
#pragma once

#include <QUrl>

namespace ovelle {

// The address of the web UI in force: WEBUI_URL until the window sets the one its settings
// name. Everything that means "the web UI" asks here.
QUrl web_ui_url();
void set_web_ui_url(const QUrl& url);

// The port an http(s) address means when it names none: 443 for https, 80 otherwise.
int default_port(const QUrl& url);

// True for an address on the web UI's origin (scheme, host and port of web_ui_url()).
bool is_web_ui(const QUrl& url);

// Hands an http(s) or mailto address to the desktop's default browser, but not the same one
// twice within 2 s. Gives false when it was not handed over.
bool open_in_desktop_browser(const QUrl& url);

}  // namespace ovelle
