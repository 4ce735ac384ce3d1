/*
 * Lets the user point the application at a server and set how a local one is started and stopped.
 * A typed address goes from apply() through an asynchronous check to _checked(), which asks about
 * a certificate, warns, or hands the address to _choose(). The panel keeps no copy of what is in
 * force: the owners' `changed` signals bring the current values back to the labels, switches and
 * command field. Between two presses of Apply, `confirmed_` remembers the address that was warned
 * about.
 */
#include "app/window/settings/server_panel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "app/server/certificate_text.h"
#include "app/server/local_address.h"
#include "app/storage/local_server_setup.h"
#include "app/storage/paths.h"
#include "app/storage/server_address.h"
#include "app/storage/trusted_certificates.h"
#include "app/window/keyboard_reach.h"
#include "app/window/settings/certificate_question.h"
#include "app/window/settings_messages.h"

namespace ovelle {

namespace {

// The panel's texts wrap, and an address in them is the user's text, never markup.
constexpr int SHOWN_TEXT = wrapped | text_only;

// Up to about a line of the panel at its narrowest: a long address is shown shortened in the
// middle, so that it never makes the page wider than the window; the tooltip has all of it.
constexpr int SHOWN_ADDRESS_LENGTH = 72;

// Keeps both ends, as the host stands at the start and the path at the end. The tail is 72 / 3 =
// 24 characters and the head 72 - 24 - 1 = 47, so with the ellipsis a 100-character address
// becomes exactly 72.
QString shown_address(const QUrl& address) {
    const QString text = address.toString();
    if (text.size() <= SHOWN_ADDRESS_LENGTH) return text;
    const int tail = SHOWN_ADDRESS_LENGTH / 3;
    return text.left(SHOWN_ADDRESS_LENGTH - tail - 1) + QChar(0x2026) + text.right(tail);
}

}  // namespace

// The widgets are created from top to bottom, then filled from `address` and `local_server`, whose
// later changes arrive by signal. Both are kept by reference.
ServerPanel::ServerPanel(ServerAddress& address, LocalServerSetup& local_server, QWidget* parent)
    : SettingsPanel(tr("Server"),
                    tr("The address of the Open WebUI server that Ovelle shows. "
                       "Open WebUI's Docker set-up usually publishes it at "
                       "http://127.0.0.1:3000/; a server on another machine "
                       "works too."),
                    parent),
      address_(address),
      local_server_(local_server) {
    QVBoxLayout* l = column();
    address_in_force = settings_label(QString(), "SessionStatus", this, SHOWN_TEXT | selectable);
    l->addWidget(address_in_force);
    address_field = new QLineEdit(this);
    address_field->setObjectName("ServerAddressField");
    address_field->setAccessibleName(tr("Server address"));
    address_field->setPlaceholderText(tr("For example: %1").arg("http://127.0.0.1:3000/"));
    address_field->setClearButtonEnabled(true);
    l->addWidget(address_field);
    message = settings_label(QString(), "SettingsPath", this, SHOWN_TEXT);
    message->hide();
    l->addWidget(message);
    unencrypted_note = settings_label(tr("This connection is not encrypted: what you type "
                                         "there, passwords included, crosses the network as "
                                         "it is."),
                                      "SettingsHelp", this, SHOWN_TEXT);
    unencrypted_note->hide();
    l->addWidget(unencrypted_note);
    apply_button = keyboard_button(tr("Apply"), "ResetDataButton", this);
    default_button = keyboard_button(tr("Use Default"), "ResetDataButton", this);
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(apply_button);
    row->addWidget(default_button);
    l->addLayout(row);
    trusted_certificates = new TrustedCertificateList(TrustedCertificates::in_force(), this);
    connect(trusted_certificates, &TrustedCertificateList::failed, this,
            [this](const QString& why) {
                show_message(tr("The list of trusted certificates could not be saved: %1").arg(why),
                             MessageKind::error);
            });
    l->addWidget(trusted_certificates);

    start_with_ovelle = new QCheckBox(tr("Start Open WebUI with Ovelle"), this);
    start_with_ovelle->setObjectName("StartWebUiSwitch");
    stop_on_exit = new QCheckBox(tr("Stop it when Ovelle exits"), this);
    stop_on_exit->setObjectName("StopWebUiSwitch");
    l->addWidget(start_with_ovelle);
    l->addWidget(stop_on_exit);
    l->addWidget(
        settings_label(tr("Only for an address on this machine. Ovelle stops only a server that "
                          "it started itself. A command of your own to start it (never run "
                          "through a shell):"),
                       "SettingsHelp", this, SHOWN_TEXT));
    start_command_field = new QLineEdit(this);
    start_command_field->setObjectName("StartCommandField");
    start_command_field->setAccessibleName(tr("Command that starts Open WebUI"));
    start_command_field->setPlaceholderText(QStringLiteral("open-webui serve"));
    start_command_saved = settings_label(tr("Saved"), "SettingsHelp", this);
    start_command_saved->setAccessibleName(tr("The command is saved"));
    start_command_saved->hide();
    auto* command_row = new QHBoxLayout();
    command_row->addWidget(start_command_field, 1);
    command_row->addWidget(start_command_saved);
    l->addLayout(command_row);
    // One handler serves both switches; the captured box tells it which setting to write.
    for (QCheckBox* box : {start_with_ovelle, stop_on_exit})
        connect(box, &QCheckBox::toggled, this, [this, box](bool on) { _switch_toggled(box, on); });
    // Saved on Enter and on leaving the field; "Saved" until the text is edited again.
    connect(start_command_field, &QLineEdit::editingFinished, this, &ServerPanel::_command_edited);
    // textEdited comes from the user's typing but not from setText(), so the refill after a save
    // does not hide "Saved" at once.
    connect(start_command_field, &QLineEdit::textEdited, start_command_saved, &QLabel::hide);
    connect(&local_server_, &LocalServerSetup::changed, this,
            &ServerPanel::show_local_server_settings);
    show_local_server_settings();
    connect(&check_, &ServerCheck::checked, this, &ServerPanel::_checked);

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
    // A repeated Apply of the address warned about skips the check and goes straight to _choose().
    // The mark is cleared first, so it serves for one press only.
    if (chosen == confirmed_) {  // warned about, and applied again: the user's choice
        confirmed_.clear();
        if (_choose(chosen)) _show_chosen(chosen, ServerCheck::Outcome::other);
        return;
    }
    // Asking about another address drops the earlier warning; going back to the first one means
    // being warned again.
    confirmed_.clear();
    show_message(tr("Asking %1…").arg(shown_address(chosen)), MessageKind::info);
    check_.check(chosen);
}

// The certificate question needs a certificate to show, so it comes up only when the check holds
// one. An address where nothing answers is still chosen, so that a server can be started
// afterwards.
void ServerPanel::_checked(const QUrl& address, ServerCheck::Outcome outcome) {
    if (outcome == ServerCheck::Outcome::untrusted && check_.certificate()) {
        _ask_about_certificate(address, *check_.certificate());
        return;
    }
    if (outcome == ServerCheck::Outcome::other) {
        _warn_not_web_ui(address);
        return;
    }
    if (_choose(address)) _show_chosen(address, outcome);
}

void ServerPanel::_show_chosen(const QUrl& chosen, ServerCheck::Outcome outcome) {
    QString text = tr("Ovelle now shows Open WebUI at %1.").arg(shown_address(chosen));
    if (outcome == ServerCheck::Outcome::nothing)
        text += u'\n' + tr("Nothing answers there yet: Ovelle waits for it.");
    show_message(text);
}

// Nothing is trusted without the user's word; once it is, the address is asked again.
void ServerPanel::_ask_about_certificate(const QUrl& address,
                                         const ServerCertificate& certificate) {
    // Shown before the question, so the summary stays under the field if the user declines; the
    // address in use is then unchanged.
    const QString summary = untrusted_certificate_summary(certificate);
    show_message(summary, MessageKind::warning);
    if (!ask_to_trust_certificate(this, certificate)) return;
    TrustedCertificates* trusted = TrustedCertificates::in_force();
    if (!trusted) return;
    // The address is asked again only once the entry is stored. If saving fails, the reason
    // replaces the summary and nothing is chosen.
    if (const auto problem = trusted->trust(trusted_entry(certificate))) {
        show_message(tr("The list of trusted certificates could not be saved: %1").arg(*problem),
                     MessageKind::error);
        return;
    }
    show_message(tr("Asking %1…").arg(shown_address(address)), MessageKind::info);
    // The second answer takes the same way through _checked(), so it can still end in a warning
    // that this is not Open WebUI. Trusting the certificate does not choose the address by itself.
    check_.check(address);
}

void ServerPanel::_warn_not_web_ui(const QUrl& address) {
    confirmed_ = address;
    show_message(tr("Warning: a server answers at %1, but it is not Open WebUI. Apply again to "
                    "use it anyway.")
                     .arg(shown_address(address)),
                 MessageKind::warning);
}

// Without the blockers, setChecked() would emit `toggled`, and _switch_toggled() would write the
// values just read back to the settings and call this method again.
void ServerPanel::show_local_server_settings() {
    const QSignalBlocker quiet_start(start_with_ovelle);
    const QSignalBlocker quiet_stop(stop_on_exit);
    start_with_ovelle->setChecked(local_server_.start_with_ovelle());
    stop_on_exit->setChecked(local_server_.stop_on_exit());
    // While the field has the focus its text is left alone, so a change of settings cannot
    // overwrite a command being typed.
    if (!start_command_field->hasFocus())
        start_command_field->setText(local_server_.start_command());
}

void ServerPanel::_switch_toggled(QCheckBox* box, bool on) {
    const auto problem = box == start_with_ovelle ? local_server_.set_start_with_ovelle(on)
                                                  : local_server_.set_stop_on_exit(on);
    if (problem) warn_settings_not_saved(window(), *problem);
    show_local_server_settings();  // after a failure, the switch goes back
}

// Enter and leaving the field both lead here, so text equal to the stored command is not written
// again. The comparison uses the trimmed text: spaces added around the command change nothing.
void ServerPanel::_command_edited() {
    const QString command = start_command_field->text().trimmed();
    if (command == local_server_.start_command()) return;
    if (const auto problem = local_server_.set_start_command(command)) {
        warn_settings_not_saved(window(), *problem);
    } else {
        start_command_saved->show();
    }
    show_local_server_settings();
}

// A running check is cancelled first, since its late answer could otherwise put the typed address
// in force over the default. The default itself is chosen without being asked.
void ServerPanel::use_default() {
    check_.cancel();
    confirmed_.clear();
    if (!_choose(QUrl(WEBUI_URL))) return;
    // Cleared before the message is set: clearing a filled field runs _field_changed(), which
    // would wipe a message already visible.
    address_field->clear();
    show_message(tr("Ovelle now shows Open WebUI at its default address."));
}

// Reports only a refusal; the callers word the success, which differs between a typed address and
// the default.
bool ServerPanel::_choose(const QUrl& chosen) {
    if (const auto problem = address_.choose(chosen)) {
        show_message(*problem, MessageKind::error);
        return false;
    }
    return true;
}

void ServerPanel::show_address(const QUrl& address) {
    address_in_force->setText(tr("Address in use: %1").arg(shown_address(address)));
    address_in_force->setToolTip(address.toString());
}

void ServerPanel::show_message(const QString& text, MessageKind kind) {
    // A warning says so in its own words, and looks like an error: it stops the action.
    const char* kinds[] = {"success", "info", "warning", "error"};
    message->setText(text);
    message->setAccessibleName(kind == MessageKind::error ? tr("Error: %1").arg(text) : text);
    // The enum value is the index into `kinds`, so the array must keep the order of MessageKind,
    // and a new kind needs its word at the same position.
    message->setProperty("messageKind", kinds[int(kind)]);
    // A style sheet does not look at a changed property by itself; unpolish and polish make it
    // match its rules against the new messageKind.
    message->style()->unpolish(message);
    message->style()->polish(message);
    QEvent restyled(QEvent::StyleChange);  // the frame takes the new border and padding
    // sendEvent() delivers before it returns, so the event can live on the stack; a posted one
    // would have to be allocated.
    QCoreApplication::sendEvent(message, &restyled);
    message->setVisible(!text.isEmpty());
}

void ServerPanel::_field_changed() {
    // What was said about the last address is not about the one being typed.
    if (message->isVisible()) show_message({});
    // Parsed at each change without complaint: text that gives no valid address just hides the
    // note, and the reason for a refusal waits for Apply.
    const QUrl typed = parse_server_address(address_field->text());
    unencrypted_note->setVisible(typed.isValid() && is_unencrypted_remote(typed));
}

}  // namespace ovelle
