// Which theme is in force, the theme selector and applying the user's choice.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include <unicode/uchar.h>

#include "app/ovelle_window.h"
#include "app/paths.h"
#include "app/themes.h"

namespace ovelle {
namespace {

bool is_blank(const QString& text) {
    for (const char32_t c : text.toUcs4())
        if (!u_isUWhiteSpace(static_cast<UChar32>(c))) return false;
    return true;
}

bool has_qss_extension(const QString& path) {
    const QString name = QDir::fromNativeSeparators(path).section('/', -1);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0 || dot == name.size() - 1) return false;
    return name.mid(dot).compare(QLatin1String(".qss"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString OvelleWindow::_saved_theme_path() const {
    const json::Value* value = settings.find(THEME_KEY);
    if (!value || !value->is_string()) return paths().DEFAULT_THEME;
    const QString text = QString::fromStdString(value->as_string());
    if (is_blank(text)) return paths().DEFAULT_THEME;
    // Joined untrimmed, "..", kept as written; an absolute text stands for itself.
    const QString joined = QDir::isAbsolutePath(text)
                               ? text
                               : QDir::fromNativeSeparators(paths().ROOT) + '/' + text;
    if (!QFileInfo(joined).isFile() || !has_qss_extension(joined)) return paths().DEFAULT_THEME;
    return QDir::toNativeSeparators(joined);
}

void OvelleWindow::_populate_theme_combo() {
    theme_combo->blockSignals(true);
    theme_combo->clear();
    const QStringList themes = discover_themes();
    int current_index = -1;
    int default_index = -1;
    for (const QString& theme : themes) {
        const int index = theme_combo->count();
        theme_combo->addItem(theme_display_name(theme), theme);
        if (current_index < 0 && same_theme_path(theme, current_theme)) current_index = index;
        if (default_index < 0 && same_theme_path(theme, paths().DEFAULT_THEME)) default_index = index;
    }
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
    if (text.isEmpty()) return;
    app->setStyleSheet(text);
    current_theme = chosen;
    settings.set(THEME_KEY, relative_to_root(chosen).toStdString());
    _save_settings_or_warn();
}

}  // namespace ovelle
