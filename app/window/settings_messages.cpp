/*
 * Shows a modal warning with the given problem in it; the call returns once the user has closed
 * the box.
 */
#include "app/window/settings_messages.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace ovelle {

void warn_settings_not_saved(QWidget* parent, const QString& problem) {
    QMessageBox::warning(
        parent, QCoreApplication::translate("ovelle::SettingsMessages", "Settings Not Saved"),
        QCoreApplication::translate("ovelle::SettingsMessages",
                                    "Ovelle could not save its settings.\n\n%1")
            .arg(problem));
}

}  // namespace ovelle
