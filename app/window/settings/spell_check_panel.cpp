/*
 * Shows the spell check's state as a switch and a list of tickable dictionaries, and passes the
 * user's changes back to it. The SpellCheck object holds the state; the widgets only mirror it. A
 * click goes to a handler, which calls the setter, warns if that reports a problem, and redraws
 * from the object. Its changed signal leads to the same redraw, so changes made elsewhere show up
 * too.
 */
#include "app/window/settings/spell_check_panel.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "app/web/spell_check.h"
#include "app/window/settings_messages.h"

namespace ovelle {

// QLocale turns a name it can't place into the C locale; such a dictionary keeps its raw name.
// "pt-BR" is looked up as "pt_BR" and gives "Português (Brasil)".
QString dictionary_name(const QString& dictionary) {
    const QLocale locale(QString(dictionary).replace(QLatin1Char('-'), QLatin1Char('_')));
    if (locale.language() == QLocale::C) return dictionary;
    QString language = locale.nativeLanguageName();
    if (language.isEmpty()) return dictionary;
    language[0] = language[0].toUpper();  // "français" heads a line of the list
    const QString territory = locale.nativeTerritoryName();
    return territory.isEmpty() ? language : QStringLiteral("%1 (%2)").arg(language, territory);
}

SpellCheckPanel::SpellCheckPanel(SpellCheck& spell_check, QWidget* parent)
    : SettingsPanel(tr("Spell Check"),
                    tr("Misspelt words in what you type are underlined; right-click one "
                       "for suggestions. The languages follow Ovelle's, with English, unless "
                       "you choose them here."),
                    parent),
      spell_check_(spell_check) {
    QVBoxLayout* layout = column();
    spell_check_switch = new QCheckBox(tr("Check spelling while I type"), this);
    spell_check_switch->setObjectName("SpellCheckSwitch");
    layout->addWidget(spell_check_switch);
    languages = new QListWidget(this);
    languages->setObjectName("SpellCheckLanguages");
    languages->setAccessibleName(tr("Spell check languages"));
    for (const QString& dictionary : spell_check_.installed()) {
        auto* item = new QListWidgetItem(dictionary_name(dictionary), languages);
        // The row shows a readable name, so the dictionary's own name travels as data for the
        // handlers to read back.
        item->setData(Qt::UserRole, dictionary);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    // As tall as its entries, up to a handful; the page scrolls, not the list.
    const int rows = std::min(int(spell_check_.installed().size()), 6);
    // One and a half text lines per row, plus frame and margin: 3 rows at a font height of 16 with
    // a frame of 1 give 72 + 2 + 4 = 78.
    languages->setFixedHeight(std::max(rows, 1) * languages->fontMetrics().height() * 3 / 2 +
                              2 * languages->frameWidth() + 4);
    layout->addWidget(languages);
    no_dictionaries = settings_label(tr("No spelling dictionaries are installed with Ovelle."),
                                     "SettingsHelp", this);
    layout->addWidget(no_dictionaries);
    missing_dictionaries = settings_label(QString(), "SettingsHelp", this, wrapped);
    layout->addWidget(missing_dictionaries);
    languages->setVisible(!spell_check_.installed().isEmpty());
    no_dictionaries->setVisible(spell_check_.installed().isEmpty());

    // Connected only after the rows are filled, so building the list saves nothing.
    connect(spell_check_switch, &QCheckBox::toggled, this, &SpellCheckPanel::_switch_toggled);
    connect(languages, &QListWidget::itemChanged, this, &SpellCheckPanel::_language_changed);
    connect(&spell_check_, &SpellCheck::changed, this, &SpellCheckPanel::_show_state);
    _show_state();
}

void SpellCheckPanel::_show_state() {
    // Without the blockers, each tick set below would run _language_changed on a half-updated list
    // and store that as the user's choice.
    const QSignalBlocker quiet_switch(spell_check_switch);
    const QSignalBlocker quiet_list(languages);
    spell_check_switch->setChecked(spell_check_.enabled());
    const QStringList in_force = spell_check_.languages();
    for (int i = 0; i < languages->count(); ++i) {
        QListWidgetItem* item = languages->item(i);
        item->setCheckState(in_force.contains(item->data(Qt::UserRole).toString()) ? Qt::Checked
                                                                                   : Qt::Unchecked);
    }
    languages->setEnabled(spell_check_.enabled());
    QStringList missing;
    for (const QString& dictionary : spell_check_.missing()) missing << dictionary_name(dictionary);
    missing_dictionaries->setText(
        tr("No dictionary is installed with Ovelle for: %1. Words in it are not checked.")
            .arg(QLocale().createSeparatedList(missing)));
    missing_dictionaries->setVisible(!missing.isEmpty());
}

void SpellCheckPanel::_switch_toggled(bool on) {
    if (const auto problem = spell_check_.set_enabled(on))
        warn_settings_not_saved(window(), *problem);
    // Runs after a failure as well, so the switch ends on what the spell check reports, not on the
    // click.
    _show_state();
}

// Collects every ticked row, not just the changed one, because the setter takes the whole choice.
// The order is the list's, and unticking the last row passes an empty list.
void SpellCheckPanel::_language_changed(QListWidgetItem*) {
    QStringList chosen;
    for (int i = 0; i < languages->count(); ++i)
        if (languages->item(i)->checkState() == Qt::Checked)
            chosen << languages->item(i)->data(Qt::UserRole).toString();
    if (const auto problem = spell_check_.set_languages(chosen))
        warn_settings_not_saved(window(), *problem);
    _show_state();
}

}  // namespace ovelle
