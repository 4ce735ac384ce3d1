// Spell check in every profile of the window: Qt WebEngine's checker with the dictionaries
// converted from Debian's hunspell ones at build time (ROOT/qtwebengine_dictionaries), in the
// languages chosen in Settings or, by default, the frame's own language and English.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

class QWebEngineProfile;

namespace ovelle {

class SettingsStore;

// Where the engine looks for its dictionaries; the user's QTWEBENGINE_DICTIONARIES_PATH
// stays. Called before the first profile, since the engine reads it once.
void point_engine_at_dictionaries(const QString& root);

// The engine's dictionary folder, as point_engine_at_dictionaries set it (or the user did).
QString dictionaries_folder();

// The languages of the .bdic files in `folder` ("en-US", "de-DE"...), sorted.
QStringList installed_dictionaries(const QString& folder);

// The dictionaries for the system's languages (QLocale::uiLanguages order: "de-DE", "de"...),
// a language alone taking the first dictionary of that language; en-US when none matches and
// it is installed.
QStringList spell_check_languages_for(const QStringList& ui_languages,
                                      const QStringList& installed);

// The language of the frame's texts ("de"), as the catalogue in force names it; "en" without one.
QString interface_language();

// The dictionaries a frame in `interface` ("de") checks by default: those of its language,
// the system's region first (`ui_languages`, QLocale::uiLanguages order), then English's.
// `missing` names, as dictionaries ("de-DE"), the languages that have none installed.
struct DefaultDictionaries {
    QStringList languages;
    QStringList missing;
};
DefaultDictionaries default_spell_check_languages(const QString& interface,
                                                  const QStringList& ui_languages,
                                                  const QStringList& installed);

class SpellCheck : public QObject {
    Q_OBJECT

public:
    // Follows the spell check keys of `store`, which must outlive it.
    explicit SpellCheck(SettingsStore& store, QObject* parent = nullptr);

    // Every profile the window makes comes here, Clear's and Reset's too. Until start() the
    // profile is only noted: loading dictionaries waits until the first page is there.
    void attach(QWebEngineProfile* profile);
    void start();
    bool started() const { return started_; }

    bool enabled() const;
    const QStringList& installed() const { return installed_; }
    // The languages in force: the stored choice among the installed dictionaries, or the
    // frame's.
    QStringList languages() const;
    // The languages wanted (chosen, or the frame's) that have no dictionary here.
    QStringList missing() const;

    // Saved through the store; the reason when the settings could not be saved.
    [[nodiscard]] std::optional<QString> set_enabled(bool on);
    [[nodiscard]] std::optional<QString> set_languages(const QStringList& languages);

signals:
    // The switch or the languages changed (a choice, Reset).
    void changed();

private:
    void _apply(QWebEngineProfile* profile) const;
    void _setting_changed(const QString& key);

    SettingsStore& store_;
    QList<QPointer<QWebEngineProfile>> profiles_;
    QStringList installed_;
    DefaultDictionaries defaults_;
    bool started_ = false;
};

}  // namespace ovelle
