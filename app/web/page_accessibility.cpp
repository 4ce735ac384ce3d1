#include "app/web/page_accessibility.h"

#include <QByteArray>
#include <QtGlobal>

namespace ovelle {

void expose_pages_to_screen_readers() {
    // A user who has set it, to 0 say, keeps that choice.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", QByteArray("1"));
}

}  // namespace ovelle
