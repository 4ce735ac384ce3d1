// The settings page's list of saved servers: each by its name and address, the one in use
// marked; one can be chosen, renamed or removed, and another added by its name and address,
// checked as the Server panel's Apply checks one. The window carries the choices out through
// the ServerList, which this panel follows.
#pragma once

#include <QUrl>
#include <QWidget>

#include "app/server/server_check.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ovelle {

class ServerList;

// A section of the Server panel, above the address of the server in use.
class ServerListPanel : public QWidget {
    Q_OBJECT

public:
    explicit ServerListPanel(const ServerList& servers, QWidget* parent = nullptr);

    // Add: a name and an address refused with the reason, or the address checked (its
    // /api/config asked) and then added. One that answers, but not as Open WebUI, is added
    // only at a second Add of the same address, after a warning.
    void add();
    bool checking() const { return check_.running(); }
    // The server selected in the list: its profile number, or -1.
    int selected_profile() const;
    void select_profile(int profile);

    void show_message(const QString& text, bool error = false);

    QListWidget* list = nullptr;
    QPushButton* use_button = nullptr;
    QPushButton* rename_button = nullptr;
    QPushButton* remove_button = nullptr;
    QLineEdit* name_field = nullptr;
    QLineEdit* address_field = nullptr;
    QPushButton* add_button = nullptr;
    QLabel* message = nullptr;

signals:
    // Connected directly: once they return, the list shows what came of them.
    void add_chosen(const QString& name, const QUrl& address);
    void use_chosen(int profile);
    void rename_chosen(int profile, const QString& name);
    void remove_chosen(int profile);

private:
    void _fill();
    void _selection_changed();
    void _checked(const QUrl& address, ServerCheck::Outcome outcome);
    void _add_checked(const QUrl& address, ServerCheck::Outcome outcome);

    const ServerList& servers_;
    ServerCheck check_{this};
    QString checking_name_;
    QUrl confirmed_;  // an address that answers, but not as Open WebUI, warned about once
};

}  // namespace ovelle
