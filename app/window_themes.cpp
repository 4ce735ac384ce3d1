// Which theme is in force, the theme selector and applying the user's choice.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include "app/ovelle_window.h"
#include "app/paths.h"
#include "app/themes.h"

namespace ovelle {
QString OvelleWindow::_saved_theme_path() const {
    return theme_path_from_setting(settings.find(THEME_KEY));
}

void OvelleWindow::_populate_theme_combo() {
    // Blocked while the list is emptied and refilled, so that no connected slot takes a passing
    // index for the user's choice.
    theme_combo->blockSignals(true);
    theme_combo->clear();
    const QStringList themes = discover_themes();
    int current_index = -1;
    int default_index = -1;
    for (const QString& theme : themes) {
        const int index = theme_combo->count();
        theme_combo->addItem(theme_display_name(theme), theme);
        // The first match is kept; a later entry for the same path does not move the index.
        if (current_index < 0 && same_theme_path(theme, current_theme)) current_index = index;
        if (default_index < 0 && same_theme_path(theme, paths().DEFAULT_THEME)) default_index = index;
    }
    // The theme in force goes first, the default second. With neither in the list, the index stays
    // as the refill left it.
    if (current_index >= 0) {
        theme_combo->setCurrentIndex(current_index);
    } else if (default_index >= 0) {
        theme_combo->setCurrentIndex(default_index);
    }
    theme_combo->blockSignals(false);
}

void OvelleWindow::apply_selected_theme() {
    const QString chosen = theme_combo->currentData().toString();
    if (theme_combo->currentIndex() < 0 || chosen.isEmpty()) return;
    const QString text = load_stylesheet(chosen);
    // Leaves before anything changes, so the style, current_theme and the saved setting keep
    // naming the same theme.
    if (text.isEmpty()) return;
    app->setStyleSheet(text);
    current_theme = chosen;
    // The key that _saved_theme_path reads back.
    settings.set(THEME_KEY, relative_to_root(chosen).toStdString());
    _save_settings_or_warn();
}

}  // namespace ovelle
