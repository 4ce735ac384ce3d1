// Telling the user's click on a link to another site from a script that navigates: the engine
// reports both as a clicked link. A small script in the web UI's pages sees only trusted
// clicks and sends those links out as new-window requests, which go to the desktop's browser;
// every navigation of the view itself may then stay in it.
#pragma once

#include <QString>
#include <QUrl>

class QWebEnginePage;

namespace ovelle {

// The origin of `url` as a page's script spells it (location.origin).
QString script_origin(const QUrl& url);

// The page's link script, for the web UI at `web_ui`; replaced when that address changed since
// the last call. Runs in a world of its own, so the page can neither see nor undo it.
void update_link_click_script(QWebEnginePage* page, const QUrl& web_ui);

}  // namespace ovelle
