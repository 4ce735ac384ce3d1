// The right-click menu of a page: the spelling suggestions for a misspelt word first, then the
// engine's own entries, and "Inspect" for the developer tools.
#pragma once

class QMenu;
class QWebEngineView;

namespace ovelle {

// The view shows this menu instead of the engine's.
void use_page_menu(QWebEngineView* view);

// The menu for the view's last context menu request, not shown yet (for the tests too).
QMenu* make_page_menu(QWebEngineView* view);

}  // namespace ovelle
