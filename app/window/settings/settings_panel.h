// What every panel of the settings page has: the frame themes select as SettingsPanel, a title,
// a help text and the column below them; and the one way the page makes its labels.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace ovelle {

// How a label shows its text; combined with |.
enum LabelOption : int {
    plain_label = 0,
    wrapped = 1,     // setWordWrap(true)
    text_only = 2,   // never markup: the text comes from a server or from the user
    selectable = 4,  // selection with the mouse, not with the keyboard
};

QLabel* settings_label(const QString& text, const char* object_name, QWidget* parent,
                       int options = plain_label);

class SettingsPanel : public QFrame {
    Q_OBJECT

public:
    // A help text of none leaves the help label out.
    SettingsPanel(const QString& title, const QString& help, QWidget* parent = nullptr,
                  int spacing = 10);

    QLabel* title() const { return title_; }
    // The panel's column, under the title and the help.
    QVBoxLayout* column() const { return column_; }

private:
    QLabel* title_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

}  // namespace ovelle
