#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ovelle {

namespace {

// Where qt_add_translations puts the compiled catalogues: in the program, beside its code, so
// that a catalogue never meets another build's texts.
const QString OWN_CATALOGUES = QStringLiteral(":/i18n");
// Qt's own texts (standard buttons, file and print dialogs; the web engine's context menu).
constexpr const char* QT_CATALOGUES[] = {"qtbase", "qtwebengine"};

bool load_into(QCoreApplication* application, const QString& file) {
    auto* translator = new QTranslator(application);
    if (!translator->load(file)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace

bool messages_in_c_locale(const QProcessEnvironment& environment) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = environment.value(QString::fromLatin1(variable));
        if (value.isEmpty()) continue;
        return value == QLatin1String("C") || value == QLatin1String("POSIX") ||
               value.startsWith(QLatin1String("C."));
    }
    return true;
}

QString translation_language(const QStringList& ui_languages, const QStringList& catalogues) {
    for (const QString& name : ui_languages) {
        const QLocale locale(name);
        if (locale.language() == QLocale::English || locale.language() == QLocale::C) return {};
        // A language without a catalogue: the user's next one, so that the whole frame, Qt's
        // buttons included, is in one language.
        const QString code = QLocale::languageToCode(locale.language());
        if (catalogues.contains(code)) return code;
    }
    return {};
}

QStringList shipped_translations() {
    QStringList languages;
    for (const QString& file :
         QDir(OWN_CATALOGUES).entryList({QStringLiteral("ovelle_*.qm")}, QDir::Files))
        languages << file.mid(7, file.size() - 7 - 3);
    return languages;
}

bool install_language(QCoreApplication* application, const QString& language) {
    if (!load_into(application, OWN_CATALOGUES + QStringLiteral("/ovelle_%1.qm").arg(language)))
        return false;
    const QDir qt_folder(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    for (const char* catalogue : QT_CATALOGUES)
        load_into(
            application,
            qt_folder.filePath(QStringLiteral("%1_%2.qm").arg(QLatin1String(catalogue), language)));
    return true;
}

QString install_translations(QCoreApplication* application) {
    if (messages_in_c_locale(QProcessEnvironment::systemEnvironment())) return {};
    const QString language =
        translation_language(QLocale::system().uiLanguages(), shipped_translations());
    if (language.isEmpty() || !install_language(application, language)) return {};
    return language;
}

}  // namespace ovelle
