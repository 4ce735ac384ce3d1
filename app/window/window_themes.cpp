// Which theme is in force, the theme selector and applying the user's choice.
#include <QApplication>
#include <QDir>

#include "app/storage/paths.h"
#include "app/storage/themes.h"
#include "app/window/ovelle_window.h"
#include "app/window/settings_page.h"
#include "app/window/theme_list_model.h"

namespace ovelle {
QString OvelleWindow::_saved_theme_path() const {
    return theme_path_from_setting(settings.find(THEME_KEY));
}

void OvelleWindow::_populate_theme_combo() {
    if (!settings_page) return;  // the settings page fills it when it is built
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
    int index = current_index >= 0 ? current_index : default_index;
    if (index < 0) index = entries.empty() ? -1 : 0;
    settings_page->set_themes(std::move(entries), index);
}

void OvelleWindow::apply_selected_theme() {
    if (!settings_page) return;
    const QString chosen = settings_page->chosen_theme();
    if (chosen.isEmpty()) return;
    const QString text = load_stylesheet(chosen);
    if (text.isEmpty()) return;
    // Saved first: a theme that could not be saved is not put in force, and the selector
    // goes back to the one that is.
    if (!_store_setting(THEME_KEY, relative_to_root(chosen).toStdString())) {
        _populate_theme_combo();
        return;
    }
    app->setStyleSheet(text);
    current_theme = chosen;
}

}  // namespace ovelle
