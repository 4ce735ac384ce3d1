#include "app/web/page_accessibility.h"

#include <QByteArray>
#include <QtGlobal>

namespace ovelle {

void expose_pages_to_screen_readers() {
    const char* name = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
    if (!qEnvironmentVariableIsSet(name)) {
        qputenv(name, QByteArray("1"));
        return;
    }
    // The engine looks only at whether the variable is there: "0" from the user means off.
    if (qgetenv(name) == "0") qunsetenv(name);
}

}  // namespace ovelle
