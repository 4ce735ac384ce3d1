/*
 * Ties the login setting to one autostart entry: enabled() looks at the entry afresh on each call,
 * and set_enabled() writes or removes it. Only the program's path is kept.
 */
#include "app/window/settings/start_at_login.h"

#include <QCoreApplication>

#include <utility>

#include "app/storage/autostart_entry.h"

namespace ovelle {

StartAtLogin::StartAtLogin(QString program) : program_(std::move(program)) {}

bool StartAtLogin::enabled() const {
    return autostart_entry_state(autostart_entry_path()) == AutostartEntry::ovelles;
}

std::optional<QString> StartAtLogin::set_enabled(bool on) const {
    const QString path = autostart_entry_path();
    const auto problem = on ? write_autostart_entry(path, program_) : remove_autostart_entry(path);
    if (!problem) return std::nullopt;
    // The class is not a QObject and has no tr() of its own, so the translation context is spelled
    // out.
    return (on ? QCoreApplication::translate(
                     "ovelle::StartAtLogin",
                     "Ovelle could not set itself to start when you log in.\n\n%1")
               : QCoreApplication::translate(
                     "ovelle::StartAtLogin",
                     "Ovelle could not stop starting when you log in.\n\n%1"))
        .arg(*problem);
}

}  // namespace ovelle
