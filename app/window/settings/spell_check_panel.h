// The settings page's Spell Check panel: the switch and the languages, among the dictionaries
// installed with Ovelle.
#pragma once

#include "app/window/settings/settings_panel.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace ovelle {

class SpellCheck;

// A dictionary by its language's own name: "Deutsch (Deutschland)".
QString dictionary_name(const QString& dictionary);

class SpellCheckPanel : public SettingsPanel {
    Q_OBJECT

public:
    // `spell_check` must outlive the panel.
    explicit SpellCheckPanel(SpellCheck& spell_check, QWidget* parent = nullptr);

    QCheckBox* spell_check_switch = nullptr;
    QListWidget* languages = nullptr;
    QLabel* no_dictionaries = nullptr;
    // Names the languages wanted that have no dictionary here.
    QLabel* missing_dictionaries = nullptr;

private:
    // Shows what the settings hold, without signals.
    void _show_state();
    void _switch_toggled(bool on);
    void _language_changed(QListWidgetItem* item);

    SpellCheck& spell_check_;
};

}  // namespace ovelle
