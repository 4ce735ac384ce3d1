// Which theme is in force, the theme selector and applying the user's choice.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include "app/window/ovelle_window.h"
#include "app/storage/paths.h"
#include "app/window/theme_list_model.h"
#include "app/storage/themes.h"

namespace ovelle {
QString OvelleWindow::_saved_theme_path() const {
    return theme_path_from_setting(settings.find(THEME_KEY));
}

void OvelleWindow::_populate_theme_combo() {
    if (!theme_combo) return;  // the settings page fills it when it is built
    theme_combo->blockSignals(true);
    const QStringList themes = discover_themes();
    const QString current = tidy_theme_path(current_theme);
    const QString fallback = tidy_theme_path(paths().DEFAULT_THEME);
    int current_index = -1;
    int default_index = -1;
    std::vector<ThemeListModel::Entry> entries;
    entries.reserve(static_cast<std::size_t>(themes.size()));
    for (const QString& theme : themes) {
        // Discovered paths are already in tidy form.
        const QString tidy = QDir::fromNativeSeparators(theme);
        if (current_index < 0 && tidy == current) current_index = static_cast<int>(entries.size());
        if (default_index < 0 && tidy == fallback) default_index = static_cast<int>(entries.size());
        entries.push_back({theme_display_name(theme), theme});
    }
    // Replaces every entry at once: the clear and the appends of the old list in one step.
    static_cast<ThemeListModel*>(theme_combo->model())->set_entries(std::move(entries));
    if (current_index >= 0) {
        theme_combo->setCurrentIndex(current_index);
    } else if (default_index >= 0) {
        theme_combo->setCurrentIndex(default_index);
    } else {
        theme_combo->setCurrentIndex(theme_combo->count() > 0 ? 0 : -1);
    }
    theme_combo->blockSignals(false);
}

void OvelleWindow::apply_selected_theme() {
    if (!theme_combo) return;
    const QString chosen = theme_combo->currentData().toString();
    if (theme_combo->currentIndex() < 0 || chosen.isEmpty()) return;
    const QString text = load_stylesheet(chosen);
    if (text.isEmpty()) return;
    app->setStyleSheet(text);
    current_theme = chosen;
    settings.set(THEME_KEY, relative_to_root(chosen).toStdString());
    _save_settings_or_warn();
}

}  // namespace ovelle
