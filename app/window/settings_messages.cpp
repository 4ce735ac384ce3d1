#include "app/window/settings_messages.h"

#include <QMessageBox>

namespace ovelle {

void warn_settings_not_saved(QWidget* parent, const QString& problem) {
    QMessageBox::warning(parent, QStringLiteral("Settings Not Saved"),
                         QStringLiteral("Ovelle could not save its settings.\n\n%1").arg(problem));
}

}  // namespace ovelle
