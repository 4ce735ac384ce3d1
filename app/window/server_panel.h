// The settings page's Server panel: the address in force, a field for another one, Apply and
// Use Default, and what came of them.
#pragma once

#include <QFrame>
#include <QUrl>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ovelle {

class ServerPanel : public QFrame {
    Q_OBJECT

public:
    explicit ServerPanel(QWidget* parent = nullptr);

    // The address the views use now.
    void show_address(const QUrl& address);
    // The line under the field: why an address was refused, or what was done.
    void show_message(const QString& text);

    QLabel* address_in_force = nullptr;
    QLineEdit* address_field = nullptr;
    QLabel* message = nullptr;
    QLabel* unencrypted_note = nullptr;
    QPushButton* apply_button = nullptr;
    QPushButton* default_button = nullptr;

signals:
    void apply_clicked();
    void use_default_clicked();

private:
    void _field_changed();
};

}  // namespace ovelle
