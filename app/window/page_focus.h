// Where the keyboard focus goes when a page comes to the front.
#pragma once

class QStackedWidget;
class QWidget;

namespace ovelle {

// Makes `page` the current page of `pages` and gives `entry` the keyboard focus, unless the
// focus is on the page already (opened again from its own keys, it keeps its place). Left to
// Qt, the focus would go back to the page's last focused control, or stay on the nav bar when
// the page was opened from there.
void bring_to_front(QStackedWidget* pages, QWidget* page, QWidget* entry);

}  // namespace ovelle
