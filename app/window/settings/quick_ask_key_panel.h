// The settings panel of the key from anywhere: the switch, the key chooser and the line that
// says whether the key is held, and why not. It shows what it is told and reports the user's
// choices as signals.
#pragma once

#include <QKeySequence>

#include "app/window/settings/settings_panel.h"

class QCheckBox;
class QKeySequenceEdit;
class QLabel;

namespace ovelle {

class QuickAskKeyPanel : public SettingsPanel {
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
    // The switch changed, whatever changed it (a click, Space, a screen reader's Toggle).
    void enabled_toggled(bool on);
    void key_chosen(const QKeySequence& key);
    void selection_toggled(bool on);

private:
    void _key_edited();

    QKeySequence shown_;
};

}  // namespace ovelle
