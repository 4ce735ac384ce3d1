// What keyboard users need of plain Qt widgets outside a dialog: Enter on a focused button, a
// focused control that the user can see, Escape kept in an open list or menu, and the focus
// given back after buttons were disabled for an action's length.
#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QPushButton;
class QScrollArea;
class QString;

namespace ovelle {

// Enter and Return press `button` while it has the focus, as Space does; outside a dialog a
// QPushButton takes only Space.
void click_on_enter(QAbstractButton* button);

// A push button named `name` (the name themes select it by) that Enter presses too.
QPushButton* keyboard_button(const QString& text, const char* name, QWidget* parent);

// Scrolls the control that gets the focus inside `area` into view, however the focus came
// (Tab, Shift+Tab, a click, a call of setFocus).
void keep_focus_in_view(QScrollArea* area);

// While a drop-down list or a menu is open, Escape closes only that: no shortcut of the window
// behind it (Back on the settings page) sees the key. For as long as `window` lives.
void keep_escape_in_popups(QWidget* window);

// A disabled button hands the focus on to the next control, and Qt does not give it back. This
// notes where the focus of a window was before an action disabled its buttons and gives it
// back once they are enabled again, unless the focus was moved meanwhile.
class HeldFocus {
public:
    // Before the buttons are disabled.
    void hold(QWidget* window);
    // Right after they were disabled: where Qt put the focus.
    void note_moved();
    // Once they are enabled again.
    void give_back();

private:
    QPointer<QWidget> window_, before_, moved_to_;
};

}  // namespace ovelle
