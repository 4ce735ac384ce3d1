// The theme in force: which one it is, applying it to the whole application, and the theme
// selector's entries. Start, Reload, a choice in the selector and Reset all come here.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "app/web/page_colour_scheme.h"

class QApplication;

namespace ovelle {

class SettingsPage;
class SettingsStore;

class ThemeSwitcher : public QObject {
    Q_OBJECT

public:
    // The theme in force is the one the settings name.
    // Ovelle's own pages take their colours from the theme in force through it.
    ThemeSwitcher(QApplication* app, SettingsStore& store, QObject* parent = nullptr);
    ~ThemeSwitcher() override;

    // A path, which may name a file that no longer exists or, through a hand-edited setting,
    // one outside CSS_DIR.
    const QString& current() const { return current_; }
    // The theme the settings name.
    QString saved_theme_path() const;

    // The selector that shows the catalogue, once the settings page is built.
    void set_selector(SettingsPage* page);
    // Refills the selector from the catalogue and selects the theme in force (or the default,
    // or the first).
    void fill_selector() const;

    // Start: the theme in force's text, when it has any.
    void apply_current();
    // Reload: the selector refilled, and the theme in force read again when its file is still
    // there with text; otherwise the style sheet stays.
    void reload();
    // A choice in the selector: saved first, then applied. A theme that could not be saved is
    // not put in force and the selector goes back; gives why. A file without text changes
    // nothing.
    [[nodiscard]] std::optional<QString> choose(const QString& path);
    // Reset put the default settings in place: the default theme is in force, and once the
    // reset has succeeded also applied and selected.
    void reset_to_default(bool apply);

private:
    void _set_style_sheet(const QString& text);
    // Pages keep the light or dark scheme they were started with: the Theme panel says when
    // the theme in force has the other.
    void _show_scheme_note() const;

    QApplication* app_;
    SettingsStore& store_;
    QString current_;
    // Light or dark, as the text of the theme in force makes the window: judged when the text
    // is read, not at each refill of the selector.
    PageColourScheme current_scheme_;
    SettingsPage* selector_ = nullptr;
};

}  // namespace ovelle
