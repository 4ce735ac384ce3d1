#include "app/window/theme_switcher.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <vector>

#include "app/storage/paths.h"
#include "app/storage/settings_store.h"
#include "app/storage/themes.h"
#include "app/window/settings/settings_page.h"
#include "app/window/settings/theme_list_model.h"

namespace ovelle {

ThemeSwitcher::ThemeSwitcher(QApplication* app, SettingsStore& store, QObject* parent)
    : QObject(parent), app_(app), store_(store), current_(saved_theme_path()) {}

QString ThemeSwitcher::saved_theme_path() const {
    return theme_path_from_setting(store_.mapping().find(THEME_KEY));
}

void ThemeSwitcher::set_selector(SettingsPage* page) {
    selector_ = page;
    fill_selector();
}

void ThemeSwitcher::fill_selector() const {
    if (!selector_) return;  // the settings page fills it when it is built
    const QStringList themes = discover_themes();
    const QString current = tidy_theme_path(current_);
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
    selector_->set_themes(std::move(entries), index);
}

void ThemeSwitcher::apply_current() {
    const QString text = load_stylesheet(current_);
    if (!text.isEmpty()) app_->setStyleSheet(text);
}

void ThemeSwitcher::reload() {
    fill_selector();
    if (QFileInfo::exists(current_)) apply_current();
}

std::optional<QString> ThemeSwitcher::choose(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const QString text = load_stylesheet(path);
    if (text.isEmpty()) return std::nullopt;
    if (auto problem = store_.set(THEME_KEY, relative_to_root(path).toStdString())) {
        fill_selector();
        return problem;
    }
    app_->setStyleSheet(text);
    current_ = path;
    return std::nullopt;
}

void ThemeSwitcher::reset_to_default(bool apply) {
    current_ = paths().DEFAULT_THEME;
    if (!apply) return;
    app_->setStyleSheet(load_stylesheet(current_));
    fill_selector();
}

}  // namespace ovelle
