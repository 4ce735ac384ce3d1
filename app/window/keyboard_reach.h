// What keyboard users need of plain Qt widgets outside a dialog: Enter on a focused button, and
// a focused control that the user can see.
#pragma once

class QAbstractButton;
class QPushButton;
class QScrollArea;
class QString;
class QWidget;

namespace ovelle {

// Enter and Return press `button` while it has the focus, as Space does; outside a dialog a
// QPushButton takes only Space.
void click_on_enter(QAbstractButton* button);

// A push button named `name` (the name themes select it by) that Enter presses too.
QPushButton* keyboard_button(const QString& text, const char* name, QWidget* parent);

// Scrolls the control that gets the focus inside `area` into view, however the focus came
// (Tab, Shift+Tab, a click, a call of setFocus).
void keep_focus_in_view(QScrollArea* area);

}  // namespace ovelle
