// Ovelle's texts, and Qt's own, in the user's language.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace ovelle {

// As gettext has it: a C or POSIX message locale (LC_ALL, else LC_MESSAGES, else LANG) means
// the program's own texts, whatever LANGUAGE lists.
bool messages_in_c_locale(const QProcessEnvironment& environment);

// The language ("de") of the first of the user's UI languages that has a catalogue, or
// nothing. English is the source text: when it comes first, nothing is translated.
QString translation_language(const QStringList& ui_languages, const QStringList& catalogues);

// The languages of the catalogues built into the program.
QStringList shipped_translations();

// Installs Ovelle's catalogue for `language` ("de") and Qt's own for it; false when Ovelle has
// none for it.
bool install_language(QCoreApplication* application, const QString& language);

// Installs the catalogue for the system's language (QLocale::system().uiLanguages()), and Qt's
// own for that language. Returns the language loaded, or nothing.
QString install_translations(QCoreApplication* application);

}  // namespace ovelle
