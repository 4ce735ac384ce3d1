/*
 * Shows the saved servers above a small entry form and turns the user's choices into signals;
 * `servers_` is a const reference, so the list is changed elsewhere. Adding takes two steps: add()
 * starts a request, and the answer arrives later in _checked(), with the name and any address
 * warned about kept in members meanwhile. A change to the ServerList comes back through its
 * `changed` signal, and _fill() builds the rows anew. The profile number stored in a row, not its
 * position, ties it to a server.
 */
#include "app/window/settings/server_list_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/storage/server_address.h"
#include "app/storage/server_list.h"
#include "app/window/keyboard_reach.h"
#include "app/window/settings/settings_panel.h"

namespace ovelle {

// `servers` is kept by reference and must outlive the panel. The closing _fill() uses the list and
// the three action buttons, so it has to come after they are created.
ServerListPanel::ServerListPanel(const ServerList& servers, QWidget* parent)
    : QWidget(parent), servers_(servers) {
    setObjectName("ServerListSection");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(
        settings_label(tr("Saved servers: each keeps its own sign-in, browser data and zoom. Use "
                          "one to switch to it; with two or more, the nav bar and the tray menu "
                          "switch too. The address below is the one of the server in use."),
                       "SettingsHelp", this, wrapped | text_only));
    list = new QListWidget(this);
    list->setObjectName("ServerListView");
    list->setAccessibleName(tr("Saved servers"));
    list->setMaximumHeight(140);
    l->addWidget(list);
    use_button = keyboard_button(tr("Use"), "ResetDataButton", this);
    rename_button = keyboard_button(tr("Rename"), "ResetDataButton", this);
    remove_button = keyboard_button(tr("Remove"), "ResetDataButton", this);
    auto* actions = new QHBoxLayout();
    actions->addStretch();
    for (QPushButton* b : {use_button, rename_button, remove_button}) actions->addWidget(b);
    l->addLayout(actions);

    name_field = new QLineEdit(this);
    name_field->setObjectName("ServerNameField");
    name_field->setAccessibleName(tr("Server name"));
    name_field->setPlaceholderText(tr("Name, for example: Work"));
    name_field->setMaxLength(MAX_SERVER_NAME_LENGTH);
    address_field = new QLineEdit(this);
    address_field->setObjectName("NewServerAddressField");
    address_field->setAccessibleName(tr("Address of the server to add"));
    address_field->setPlaceholderText(tr("For example: %1").arg("http://192.168.1.20:3000/"));
    add_button = keyboard_button(tr("Add"), "ResetDataButton", this);
    auto* fields = new QHBoxLayout();
    fields->addWidget(name_field, 1);
    fields->addWidget(address_field, 2);
    fields->addWidget(add_button);
    l->addLayout(fields);
    message = settings_label(QString(), "SettingsPath", this, wrapped | text_only);
    message->hide();
    l->addWidget(message);

    connect(add_button, &QPushButton::clicked, this, &ServerListPanel::add);
    connect(address_field, &QLineEdit::returnPressed, this, &ServerListPanel::add);
    connect(use_button, &QPushButton::clicked, this, [this] {
        if (const int profile = selected_profile(); profile >= 0) emit use_chosen(profile);
    });
    // The new name is read from the field that Add uses too; a refused one shows its reason and
    // emits nothing.
    connect(rename_button, &QPushButton::clicked, this, [this] {
        const int profile = selected_profile();
        if (profile < 0) return;
        if (const auto problem =
                server_name_problem(servers_.state(), name_field->text(), profile)) {
            show_message(*problem, true);
            return;
        }
        emit rename_chosen(profile, name_field->text().trimmed());
    });
    connect(remove_button, &QPushButton::clicked, this, [this] {
        if (const int profile = selected_profile(); profile >= 0) emit remove_chosen(profile);
    });
    connect(list, &QListWidget::currentRowChanged, this, &ServerListPanel::_selection_changed);
    connect(&check_, &ServerCheck::checked, this, &ServerListPanel::_checked);
    connect(&servers_, &ServerList::changed, this, &ServerListPanel::_fill);
    _fill();
}

int ServerListPanel::selected_profile() const {
    const QListWidgetItem* item = list->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void ServerListPanel::select_profile(int profile) {
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == profile) list->setCurrentRow(row);
}

void ServerListPanel::_fill() {
    // Read before clear(), which takes the current row away with the others.
    const int selected = selected_profile();
    list->clear();
    const int in_use = servers_.in_use().profile;
    for (const SavedServer& server : servers_.servers()) {
        // Both values go into one arg() call, so a server named "%2" is shown as it is, not
        // replaced by the address.
        QString text = tr("%1 — %2").arg(server.name, server.address.toString());
        if (server.profile == in_use) text = tr("%1 (in use)").arg(text);
        auto* item = new QListWidgetItem(text, list);
        item->setData(Qt::UserRole, server.profile);
    }
    // The selection survives a refill while its server exists. With profile 0 in use and 2
    // selected, a refill keeps 2 selected, or moves to 0 if 2 has been removed.
    select_profile(selected >= 0 && servers_.state().by_profile(selected) ? selected : in_use);
    // Called directly as well, since no row change is signalled when select_profile() finds no
    // match.
    _selection_changed();
}

// The server in use can be renamed, but neither used again nor removed; with nothing selected
// (-1), all three buttons are off.
void ServerListPanel::_selection_changed() {
    const int profile = selected_profile();
    const bool in_use = profile == servers_.in_use().profile;
    use_button->setEnabled(profile >= 0 && !in_use);
    rename_button->setEnabled(profile >= 0);
    remove_button->setEnabled(profile >= 0 && !in_use);
}

void ServerListPanel::add() {
    const QString name = name_field->text().trimmed();
    const QString typed = address_field->text();
    if (const auto problem = server_name_problem(servers_.state(), name)) {
        show_message(*problem, true);
        return;
    }
    if (const auto problem = server_address_problem(typed)) {
        show_message(*problem, true);
        return;
    }
    const QUrl address = parse_server_address(typed);
    if (const auto problem = new_server_problem(servers_.state(), name, address)) {
        show_message(*problem, true);
        return;
    }
    // The answer comes later, when the name field may hold something else, so the name that passed
    // the checks is kept.
    checking_name_ = name;
    // The parsed addresses are compared, and a match is added without another request. Asking
    // about a different address in between clears `confirmed_`, so the first one would be warned
    // about again.
    if (address == confirmed_) {  // warned about, and added again: the user's choice
        confirmed_.clear();
        _add_checked(address, ServerCheck::Outcome::other);
        return;
    }
    confirmed_.clear();
    show_message(tr("Asking %1…").arg(address.toString()));
    check_.check(address);
}

// Any outcome but `other` goes on to be saved; `nothing` only adds a line to the message.
void ServerListPanel::_checked(const QUrl& address, ServerCheck::Outcome outcome) {
    if (outcome == ServerCheck::Outcome::other) {
        confirmed_ = address;
        show_message(tr("Warning: a server answers at %1, but it is not Open WebUI. Add again "
                        "to save it anyway.")
                         .arg(address.toString()),
                     true);
        return;
    }
    _add_checked(address, outcome);
}

// A signal returns no verdict, so success is read from the count: 2 servers before and 3 after
// means saved, still 2 means refused. That needs the slot to run within the emit. After a refusal
// both fields keep their text for another try.
void ServerListPanel::_add_checked(const QUrl& address, ServerCheck::Outcome outcome) {
    const size_t before = servers_.servers().size();
    emit add_chosen(checking_name_, address);
    if (servers_.servers().size() == before) return;  // the window said why not
    QString text = tr("%1 is saved. Use it to switch to it.").arg(checking_name_);
    if (outcome == ServerCheck::Outcome::nothing) text += u'\n' + tr("Nothing answers there yet.");
    name_field->clear();
    address_field->clear();
    show_message(text);
}

void ServerListPanel::show_message(const QString& text, bool error) {
    message->setText(text);
    message->setAccessibleName(error ? tr("Error: %1").arg(text) : text);
    message->setProperty("messageKind", error ? "error" : "success");
    message->setVisible(!text.isEmpty());
}

}  // namespace ovelle
