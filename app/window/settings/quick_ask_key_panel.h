// The settings panel of the key from anywhere: the switch, the key chooser and the line that
// says whether the key is held, and why not. It shows what it is told and reports the user's
// choices as signals.
#pragma once

#include <QFrame>
#include <QKeySequence>

class QCheckBox;
class QKeySequenceEdit;
class QLabel;

namespace ovelle {

class QuickAskKeyPanel : public QFrame {
    Q_OBJECT

public:
    explicit QuickAskKeyPanel(QWidget* parent = nullptr);

    // Without signals.
    void show_setting(bool on, const QKeySequence& key);
    void show_selection_setting(bool on);
    void show_state(const QString& text);

    QCheckBox* enabled_switch = nullptr;
    QKeySequenceEdit* key_edit = nullptr;
    QLabel* status = nullptr;
    QCheckBox* selection_switch = nullptr;

signals:
    void enabled_clicked(bool on);
    void key_chosen(const QKeySequence& key);
    void selection_toggled(bool on);

private:
    void _key_edited();

    QKeySequence shown_;
};

}  // namespace ovelle
