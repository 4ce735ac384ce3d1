// The settings page's Server panel: the address in force, a field for another one, Apply and
// Use Default, and what came of them. It checks what was typed itself; the window stores a
// valid choice, and the panel hears of the address in force from the ServerAddress.
#pragma once

#include <QFrame>
#include <QUrl>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ovelle {

class ServerAddress;

class ServerPanel : public QFrame {
    Q_OBJECT

public:
    // Shows `address`, which must outlive the panel, and follows its changes.
    explicit ServerPanel(const ServerAddress& address, QWidget* parent = nullptr);

    // Apply: the typed address is refused with its reason, or chosen.
    void apply();
    // Use Default: the default address is chosen.
    void use_default();

    // The address the views use now.
    void show_address(const QUrl& address);
    // The line under the field: why an address was refused, or what was done. Its kind is the
    // label's messageKind property ("error" or "success"), which themes style; an error is
    // also named as one for screen readers.
    enum class MessageKind { success, error };
    void show_message(const QString& text, MessageKind kind = MessageKind::success);

    QLabel* address_in_force = nullptr;
    QLineEdit* address_field = nullptr;
    QLabel* message = nullptr;
    QLabel* unencrypted_note = nullptr;
    QPushButton* apply_button = nullptr;
    QPushButton* default_button = nullptr;

signals:
    // A valid address, or the default one, for the window to put in force. Connected
    // directly: once it returns, the address is in force or the window said why not.
    void address_chosen(const QUrl& address);

private:
    void _field_changed();
    // Whether the window put `chosen` in force.
    bool _choose(const QUrl& chosen);

    const ServerAddress& address_;
};

}  // namespace ovelle
