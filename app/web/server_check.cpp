/*
 * Asks one address at a time whether the web UI answers there: check() drops the exchange before
 * it, and _answered() turns the reply into the outcome that checked() carries.
 */
#include "app/web/server_check.h"

#include "app/web/server_exchange.h"
#include "app/web/web_ui_finder.h"

namespace ovelle {

ServerCheck::ServerCheck(QObject* parent) : QObject(parent) {}

ServerCheck::~ServerCheck() {
    cancel();
}

void ServerCheck::check(const QUrl& address) {
    cancel();
    address_ = address;
    asked_ = ask_web_ui_config(address, this);
    connect(asked_, &ServerExchange::finished, this, &ServerCheck::_answered);
}

void ServerCheck::cancel() {
    if (ServerExchange* asked = asked_) {
        asked_ = nullptr;
        asked->abort();
        asked->deleteLater();
    }
}

void ServerCheck::_answered(const ServerAnswer& answer) {
    if (ServerExchange* asked = asked_) asked->deleteLater();
    asked_ = nullptr;
    // No answer leaves this as it is. A 200 whose body reads as the web UI's config gives
    // open_webui; a 404, or a 200 with another body, gives other.
    Outcome outcome = Outcome::nothing;
    if (answer.answered())
        outcome = answer.status == 200 && web_ui_config(address_, answer.body) ? Outcome::open_webui
                                                                               : Outcome::other;
    emit checked(address_, outcome);
}

}  // namespace ovelle
