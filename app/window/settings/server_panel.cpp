#include "app/window/settings/server_panel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/storage/paths.h"
#include "app/storage/server_address.h"
#include "app/window/keyboard_reach.h"

namespace ovelle {

namespace {

QLabel* label(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);  // an address is the user's text, never markup
    return l;
}

// Up to about a line of the panel at its narrowest: a long address is shown shortened in the
// middle, so that it never makes the page wider than the window; the tooltip has all of it.
constexpr int SHOWN_ADDRESS_LENGTH = 72;

QString shown_address(const QUrl& address) {
    const QString text = address.toString();
    if (text.size() <= SHOWN_ADDRESS_LENGTH) return text;
    const int tail = SHOWN_ADDRESS_LENGTH / 3;
    return text.left(SHOWN_ADDRESS_LENGTH - tail - 1) + QChar(0x2026) + text.right(tail);
}

}  // namespace

ServerPanel::ServerPanel(const ServerAddress& address, QWidget* parent)
    : QFrame(parent), address_(address) {
    setObjectName("SettingsPanel");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(20, 20, 20, 20);
    l->setSpacing(10);
    l->addWidget(label(tr("Server"), "SettingsSectionTitle", this));
    l->addWidget(label(tr("The address of the Open WebUI server that Ovelle shows. "
                          "Open WebUI's Docker set-up usually publishes it at "
                          "http://127.0.0.1:3000/; a server on another machine "
                          "works too."),
                       "SettingsHelp", this));
    address_in_force = label(QString(), "SessionStatus", this);
    address_in_force->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(address_in_force);
    address_field = new QLineEdit(this);
    address_field->setObjectName("ServerAddressField");
    address_field->setAccessibleName(tr("Server address"));
    address_field->setPlaceholderText(tr("For example: %1").arg("http://127.0.0.1:3000/"));
    address_field->setClearButtonEnabled(true);
    l->addWidget(address_field);
    message = label(QString(), "SettingsPath", this);
    message->hide();
    l->addWidget(message);
    unencrypted_note = label(tr("This connection is not encrypted: what you type "
                                "there, passwords included, crosses the network as "
                                "it is."),
                             "SettingsHelp", this);
    unencrypted_note->hide();
    l->addWidget(unencrypted_note);
    apply_button = keyboard_button(tr("Apply"), "ResetDataButton", this);
    default_button = keyboard_button(tr("Use Default"), "ResetDataButton", this);
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(apply_button);
    row->addWidget(default_button);
    l->addLayout(row);

    connect(apply_button, &QPushButton::clicked, this, &ServerPanel::apply);
    connect(address_field, &QLineEdit::returnPressed, this, &ServerPanel::apply);
    connect(default_button, &QPushButton::clicked, this, &ServerPanel::use_default);
    connect(address_field, &QLineEdit::textChanged, this, &ServerPanel::_field_changed);
    connect(&address, &ServerAddress::changed, this, &ServerPanel::show_address);
    show_address(address.url());
}

void ServerPanel::apply() {
    const QString typed = address_field->text();
    if (const auto problem = server_address_problem(typed)) {
        show_message(*problem, MessageKind::error);
        return;
    }
    const QUrl chosen = parse_server_address(typed);
    if (_choose(chosen))
        show_message(tr("Ovelle now shows Open WebUI at %1.").arg(shown_address(chosen)));
}

void ServerPanel::use_default() {
    if (!_choose(QUrl(WEBUI_URL))) return;
    address_field->clear();
    show_message(tr("Ovelle now shows Open WebUI at its default address."));
}

bool ServerPanel::_choose(const QUrl& chosen) {
    emit address_chosen(chosen);
    return address_.url() == chosen;
}

void ServerPanel::show_address(const QUrl& address) {
    address_in_force->setText(tr("Address in use: %1").arg(shown_address(address)));
    address_in_force->setToolTip(address.toString());
}

void ServerPanel::show_message(const QString& text, MessageKind kind) {
    const bool error = kind == MessageKind::error;
    message->setText(text);
    message->setAccessibleName(error ? tr("Error: %1").arg(text) : text);
    message->setProperty("messageKind", error ? "error" : "success");
    message->style()->unpolish(message);
    message->style()->polish(message);
    QEvent restyled(QEvent::StyleChange);  // the frame takes the new border and padding
    QCoreApplication::sendEvent(message, &restyled);
    message->setVisible(!text.isEmpty());
}

void ServerPanel::_field_changed() {
    // What was said about the last address is not about the one being typed.
    if (message->isVisible()) show_message({});
    const QUrl typed = parse_server_address(address_field->text());
    unencrypted_note->setVisible(typed.isValid() && is_unencrypted_remote(typed));
}

}  // namespace ovelle
