// The settings page's Server panel: the address in force, a field for another one, Apply and
// Use Default, and what came of them; the local server's switches and command. What it
// chooses goes to the owners (ServerAddress, LocalServerSetup), and it shows what they answer
// and what they hold.
#pragma once

#include <QUrl>

#include "app/server/server_check.h"
#include "app/window/settings/settings_panel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ovelle {

class LocalServerSetup;
class ServerAddress;
class TrustedCertificateList;

class ServerPanel : public SettingsPanel {
    Q_OBJECT

public:
    // Shows `address` and `local_server`, which must outlive the panel, and follows them.
    ServerPanel(ServerAddress& address, LocalServerSetup& local_server, QWidget* parent = nullptr);

    // Apply: the typed address is refused with its reason, or checked (its /api/config
    // asked) and then chosen. Something that answers, but not as Open WebUI, is chosen only at
    // a second Apply of the same address, after a warning.
    void apply();
    bool checking() const { return check_.running(); }
    // Use Default: the default address is chosen.
    void use_default();

    // The address the views use now.
    void show_address(const QUrl& address);
    // The line under the field: why an address was refused, what is being done, or what was
    // done. Its kind is the label's messageKind property ("success", "info", "warning" or
    // "error"), which themes style; an error is also named as one for screen readers.
    enum class MessageKind { success, info, warning, error };
    void show_message(const QString& text, MessageKind kind = MessageKind::success);

    QLabel* address_in_force = nullptr;
    QLineEdit* address_field = nullptr;
    QLabel* message = nullptr;
    QLabel* unencrypted_note = nullptr;
    QPushButton* apply_button = nullptr;
    QPushButton* default_button = nullptr;
    QCheckBox* start_with_ovelle = nullptr;
    QCheckBox* stop_on_exit = nullptr;
    QLineEdit* start_command_field = nullptr;
    TrustedCertificateList* trusted_certificates = nullptr;
    QLabel* start_command_saved = nullptr;  // "Saved", once the command field's text is stored

    // The local server's switches and command as the settings hold them, without signals.
    void show_local_server_settings();

private:
    void _field_changed();
    // Whether `chosen` is now in force; a refusal is shown under the field.
    bool _choose(const QUrl& chosen);
    void _switch_toggled(QCheckBox* box, bool on);
    void _command_edited();
    void _checked(const QUrl& address, ServerCheck::Outcome outcome);
    void _show_chosen(const QUrl& chosen, ServerCheck::Outcome outcome);
    void _warn_not_web_ui(const QUrl& address);
    void _ask_about_certificate(const QUrl& address, const ServerCertificate& certificate);

    ServerCheck check_{this};
    QUrl confirmed_;  // an address that answers, but not as Open WebUI, warned about once

    ServerAddress& address_;
    LocalServerSetup& local_server_;
};

}  // namespace ovelle
