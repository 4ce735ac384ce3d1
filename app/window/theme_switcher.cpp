#include "app/window/theme_switcher.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <vector>

#include "app/storage/paths.h"
#include "app/storage/settings_store.h"
#include "app/storage/themes.h"
#include "app/web/page_colour_scheme.h"
#include "app/web/page_theme.h"
#include "app/window/settings/settings_page.h"
#include "app/window/settings/theme_list_model.h"

namespace ovelle {

namespace {

// The page's colours as the style sheet in force gives them to the window's own parts: the
// window's background, the settings page's title and help text, and the filled button. A
// user's theme is followed as well as a shipped one. Probes that are never shown, made only
// when a page is drawn.
std::optional<PageColours> colours_of_the_style_sheet() {
    // Without a style sheet the probes would only show the platform's own palette.
    if (qApp->styleSheet().isEmpty()) return std::nullopt;
    // The name must be set before polishing, since the style sheet's rules are matched against it
    // then. The reference points into the probe, so the probe has to outlive its use.
    const auto polished = [](QWidget& probe, const char* name) -> const QPalette& {
        probe.setObjectName(name);
        probe.ensurePolished();
        return probe.palette();
    };
    QWidget central;
    QLabel title, help;
    QPushButton button;
    PageColours colours;
    colours.background = polished(central, "CentralWidget").color(QPalette::Window);
    colours.text = polished(title, "SettingsTitle").color(QPalette::WindowText);
    colours.muted = polished(help, "SettingsHelp").color(QPalette::WindowText);
    const QPalette& filled = polished(button, "ProjectCardButton");
    colours.accent = filled.color(QPalette::Button);
    colours.on_accent = filled.color(QPalette::ButtonText);
    return colours;
}

// Light or dark by the window colour a theme's text gives the central widget, read from a
// probe that wears the text alone, so nothing else is restyled.
PageColourScheme colour_scheme_of(const QString& text) {
    if (text.isEmpty()) return colour_scheme_for(QApplication::palette().color(QPalette::Window));
    QWidget probe;
    probe.setObjectName(QStringLiteral("CentralWidget"));
    probe.setStyleSheet(text);
    probe.ensurePolished();
    return colour_scheme_for(probe.palette().color(QPalette::Window));
}

}  // namespace

ThemeSwitcher::ThemeSwitcher(QApplication* app, SettingsStore& store, QObject* parent)
    : QObject(parent),
      app_(app),
      store_(store),
      current_(saved_theme_path()),
      current_scheme_(colour_scheme_of(load_stylesheet(current_))) {
    PageTheme::instance().set_source(this, colours_of_the_style_sheet);
    // Before the engine starts: it reads the scheme once.
    use_page_colour_scheme(current_scheme_);
}

void ThemeSwitcher::_show_scheme_note() const {
    if (!selector_) return;
    const auto in_force = page_colour_scheme_in_force();
    const bool follows_later = in_force && current_scheme_ != *in_force;
    selector_->show_theme_note(
        follows_later ? tr("Web pages take this theme's light or dark colours at the next start.")
                      : QString());
}

ThemeSwitcher::~ThemeSwitcher() {
    PageTheme::instance().drop_source(this);
}

// The order matters: the page colours are worked out from the style sheet already set on the
// application.
void ThemeSwitcher::_set_style_sheet(const QString& text) {
    app_->setStyleSheet(text);
    PageTheme::instance().theme_changed();
}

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
    _show_scheme_note();
}

void ThemeSwitcher::apply_current() {
    const QString text = load_stylesheet(current_);
    if (!text.isEmpty()) _set_style_sheet(text);
}

void ThemeSwitcher::reload() {
    const bool there = QFileInfo::exists(current_);
    const QString text = there ? load_stylesheet(current_) : QString();
    if (there) current_scheme_ = colour_scheme_of(text);
    fill_selector();
    if (!text.isEmpty()) _set_style_sheet(text);
}

std::optional<QString> ThemeSwitcher::choose(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const QString text = load_stylesheet(path);
    if (text.isEmpty()) return std::nullopt;
    if (auto problem = store_.set(THEME_KEY, theme_setting_text(path).toStdString())) {
        fill_selector();
        return problem;
    }
    _set_style_sheet(text);
    current_ = path;
    current_scheme_ = colour_scheme_of(text);
    _show_scheme_note();
    return std::nullopt;
}

void ThemeSwitcher::reset_to_default(bool apply) {
    current_ = paths().DEFAULT_THEME;
    const QString text = load_stylesheet(current_);
    current_scheme_ = colour_scheme_of(text);
    if (!apply) return;
    _set_style_sheet(text);
    fill_selector();  // and the note on the pages' scheme
}

}  // namespace ovelle
