/*
 * Works out which dictionaries the engine checks spelling with and puts them in force on the
 * attached profiles. An environment variable names the folder, its .bdic files give the installed
 * list, and from that list, the frame's language and the system's languages come the defaults.
 * SpellCheck reads all this once, in its constructor, so the variable must be set before one is
 * built. Choices are written through the store alone; its changed signal leads back to
 * _setting_changed, which applies them. Profiles attached before start() are only remembered until
 * then.
 */
#include "app/web/spell_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QWebEngineProfile>

#include <algorithm>

#include "app/storage/settings_store.h"
#include "app/storage/spell_check_setting.h"

namespace ovelle {

namespace {

const char* const DICTIONARIES_VARIABLE = "QTWEBENGINE_DICTIONARIES_PATH";
const QString FALLBACK_LANGUAGE = QStringLiteral("en-US");

}  // namespace

void point_engine_at_dictionaries(const QString& root) {
    // Set is enough here, even to an empty value: the folder is then empty and no dictionary
    // counts as installed.
    if (qEnvironmentVariableIsSet(DICTIONARIES_VARIABLE)) return;
    qputenv(DICTIONARIES_VARIABLE,
            QFile::encodeName(QDir(root).filePath(QStringLiteral("qtwebengine_dictionaries"))));
}

QString dictionaries_folder() {
    return qEnvironmentVariable(DICTIONARIES_VARIABLE);
}

QStringList installed_dictionaries(const QString& folder) {
    // QDir takes an empty path as the current directory, so without this check .bdic files that
    // happen to lie there would be listed.
    if (folder.isEmpty()) return {};
    QStringList languages;
    // The order by name matters later: a language without a region takes its first dictionary in
    // this list.
    for (const QFileInfo& file :
         QDir(folder).entryInfoList({QStringLiteral("*.bdic")}, QDir::Files, QDir::Name))
        languages << file.completeBaseName();
    return languages;
}

// With de_AT, de, en wanted and de-DE, en-GB, en-US installed: de-AT has no dictionary and takes
// de-DE, de is covered by that, and en takes en-GB, the first by name.
QStringList spell_check_languages_for(const QStringList& ui_languages,
                                      const QStringList& installed) {
    QStringList chosen;
    const auto language_of = [](const QString& name) {
        return name.section(QLatin1Char('-'), 0, 0);
    };
    for (QString wanted : ui_languages) {
        wanted.replace(QLatin1Char('_'), QLatin1Char('-'));
        const auto exact = std::find_if(installed.begin(), installed.end(), [&](const QString& d) {
            return d.compare(wanted, Qt::CaseInsensitive) == 0;
        });
        if (exact != installed.end()) {
            // An exact match is added even when its language is already there, so de-DE and de-AT
            // can both be chosen; only the same dictionary twice is dropped.
            if (!chosen.contains(*exact)) chosen << *exact;
            continue;
        }
        // "de" alone, or a region without its own dictionary: the first of that language,
        // unless one is already there.
        const QString language = language_of(wanted);
        const bool have_language = std::any_of(chosen.begin(), chosen.end(), [&](const QString& d) {
            return language_of(d).compare(language, Qt::CaseInsensitive) == 0;
        });
        if (have_language) continue;
        for (const QString& d : installed) {
            if (language_of(d).compare(language, Qt::CaseInsensitive) == 0) {
                chosen << d;
                break;
            }
        }
    }
    if (chosen.isEmpty() && installed.contains(FALLBACK_LANGUAGE)) chosen << FALLBACK_LANGUAGE;
    return chosen;
}

QString interface_language() {
    return QCoreApplication::translate("ovelle::SpellCheck", "en",
                                       "the language of these texts, as its code");
}

// For the frame language de, with de-AT, de, en-US from the system and de-DE, en-US installed, the
// German search is for de-AT, then de-DE, and finds de-DE; English adds en-US.
DefaultDictionaries default_spell_check_languages(const QString& interface,
                                                  const QStringList& ui_languages,
                                                  const QStringList& installed) {
    const auto language_of = [](QString name) {
        return name.replace(QLatin1Char('_'), QLatin1Char('-')).section(QLatin1Char('-'), 0, 0);
    };
    DefaultDictionaries defaults;
    // The system's own regions of the language first ("de-AT"), then the language's home
    // region ("de-DE").
    const auto add = [&](const QString& language) {
        QStringList wanted;
        for (QString ui : ui_languages) {
            ui.replace(QLatin1Char('_'), QLatin1Char('-'));
            // A bare "de" is left out: it would take the first German dictionary by name before
            // the home region had its turn.
            if (language_of(ui).compare(language, Qt::CaseInsensitive) == 0 &&
                ui.contains(QLatin1Char('-')))
                wanted << ui;
        }
        // Added last, it also keeps `wanted` from being empty, which first() below relies on.
        const QString home = QLocale(language).name().replace(QLatin1Char('_'), QLatin1Char('-'));
        wanted << home;
        QStringList found = spell_check_languages_for(wanted, installed);
        // The search falls back to en-US when nothing matches. For French that would pass as a
        // find, so it is taken out and fr-FR is noted as missing.
        found.removeIf([&](const QString& d) {
            return language_of(d).compare(language, Qt::CaseInsensitive) != 0;
        });
        if (found.isEmpty())
            defaults.missing << wanted.first();
        else
            defaults.languages << found.first();
    };
    const QString frame = interface.isEmpty() ? QStringLiteral("en") : interface;
    add(frame);
    if (frame != QLatin1String("en")) add(QStringLiteral("en"));
    return defaults;
}

// The defaults are computed from installed_, so it has to stay declared before defaults_ in the
// class.
SpellCheck::SpellCheck(SettingsStore& store, QObject* parent)
    : QObject(parent),
      store_(store),
      installed_(installed_dictionaries(dictionaries_folder())),
      defaults_(default_spell_check_languages(interface_language(), QLocale::system().uiLanguages(),
                                              installed_)) {
    connect(&store_, &SettingsStore::changed, this, &SpellCheck::_setting_changed);
}

void SpellCheck::attach(QWebEngineProfile* profile) {
    profiles_.removeAll(nullptr);
    profiles_ << profile;
    if (started_) _apply(profile);
}

void SpellCheck::start() {
    if (started_) return;
    started_ = true;
    for (QWebEngineProfile* profile : profiles_)
        if (profile) _apply(profile);
}

bool SpellCheck::enabled() const {
    return spell_check_setting(store_.mapping());
}

QStringList SpellCheck::languages() const {
    const std::optional<QStringList> stored = stored_spell_check_languages(store_.mapping());
    // Only an absent choice gives the defaults. A stored one whose dictionaries are all gone gives
    // an empty list, and _apply then turns checking off.
    if (!stored) return defaults_.languages;
    QStringList kept;
    for (const QString& language : *stored)
        if (installed_.contains(language)) kept << language;
    return kept;
}

QStringList SpellCheck::missing() const {
    const std::optional<QStringList> stored = stored_spell_check_languages(store_.mapping());
    if (!stored) return defaults_.missing;
    QStringList absent;
    for (const QString& language : *stored)
        if (!installed_.contains(language)) absent << language;
    return absent;
}

std::optional<QString> SpellCheck::set_enabled(bool on) {
    return store_.change([on](SettingsMapping& settings) { set_spell_check(settings, on); });
}

std::optional<QString> SpellCheck::set_languages(const QStringList& languages) {
    // The frame's own choice is no choice: the key goes, and the languages follow the frame.
    std::optional<QStringList> stored;
    // With a default dictionary missing, even a choice equal to the defaults is stored; otherwise
    // missing() would go on naming the frame's language although the user settled for less.
    if (languages != defaults_.languages || !defaults_.missing.isEmpty()) stored = languages;
    return store_.change(
        [&stored](SettingsMapping& settings) { set_spell_check_languages(settings, stored); });
}

void SpellCheck::_apply(QWebEngineProfile* profile) const {
    const QStringList in_force = languages();
    profile->setSpellCheckLanguages(in_force);
    profile->setSpellCheckEnabled(enabled() && !in_force.isEmpty());
}

void SpellCheck::_setting_changed(const QString& key) {
    if (key != QLatin1String(SPELL_CHECK_KEY) && key != QLatin1String(SPELL_CHECK_LANGUAGES_KEY))
        return;
    // Before start() the profiles are left alone, but changed() still goes out, so listeners can
    // follow the setting.
    if (started_)
        for (QWebEngineProfile* profile : profiles_)
            if (profile) _apply(profile);
    emit changed();
}

}  // namespace ovelle
