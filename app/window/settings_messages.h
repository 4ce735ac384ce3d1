// The one message for a settings file that could not be written, wherever a change failed.
#pragma once

#include <QString>

class QWidget;

namespace ovelle {

// "Settings Not Saved", with the file and the system's reason.
void warn_settings_not_saved(QWidget* parent, const QString& problem);

}  // namespace ovelle
