// Ovelle's texts, and Qt's own, in the user's language.
#pragma once

#include <QString>

class QCoreApplication;

namespace ovelle {

// Installs the translations for the first of the system's UI languages that Ovelle speaks,
// and Qt's own catalogues for that language. English is the source text: when it comes first
// (or the locale is C), nothing is loaded. Returns the language loaded ("de"), or nothing.
QString install_translations(QCoreApplication* application);

}  // namespace ovelle
