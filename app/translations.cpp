#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ovelle {

namespace {

// Where qt_add_translations puts the compiled catalogues: in the program, beside its code.
constexpr char OWN_CATALOGUES[] = ":/i18n";
// Qt's own texts (standard buttons, file dialogs; the web engine's context menu).
constexpr const char* QT_CATALOGUES[] = {"qtbase", "qtwebengine"};

bool load_into(QCoreApplication* application, const QLocale& locale, const QString& name,
               const QString& folder) {
    auto* translator = new QTranslator(application);
    if (!translator->load(locale, name, QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

// As gettext has it: a C or POSIX message locale means the program's own texts, whatever
// LANGUAGE lists.
bool messages_in_c_locale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (value.isEmpty()) continue;
        return value == "C" || value == "POSIX" || value.startsWith("C.");
    }
    return true;
}

}  // namespace

QString install_translations(QCoreApplication* application) {
    if (messages_in_c_locale()) return {};
    for (const QString& name : QLocale::system().uiLanguages()) {
        const QLocale locale(name);
        if (locale.language() == QLocale::English || locale.language() == QLocale::C) return {};
        // A language of which Ovelle has no catalogue: try the user's next one, so that the
        // frame is in one language, Qt's buttons included.
        if (!load_into(application, locale, QStringLiteral("ovelle"), OWN_CATALOGUES)) continue;
        const QString qt_folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        for (const char* catalogue : QT_CATALOGUES)
            load_into(application, locale, QString::fromLatin1(catalogue), qt_folder);
        return QLocale::languageToCode(locale.language());
    }
    return {};
}

}  // namespace ovelle
