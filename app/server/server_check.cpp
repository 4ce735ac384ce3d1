/*
 * Asks an address for its web UI configuration and sorts the answer into one of four outcomes,
 * with at most one question under way.
 */
#include "app/server/server_check.h"

#include "app/server/server_exchange.h"
#include "app/server/web_ui_finder.h"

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
    if (asked_) asked_->abort();
    asked_ = nullptr;
}

void ServerCheck::_answered(const ServerAnswer& answer) {
    // Cleared before checked() is emitted, so that its slots find running() false.
    asked_ = nullptr;
    certificate_ = answer.certificate;
    // Untrusted is tested first: answered() is false for it too, and it would pass for nothing.
    const Outcome outcome = answer.outcome == ServerAnswer::Outcome::Untrusted ? Outcome::untrusted
                            : !answer.answered()                               ? Outcome::nothing
                            : web_ui_answer(address_, answer)                  ? Outcome::open_webui
                                                                               : Outcome::other;
    emit checked(address_, outcome);
}

}  // namespace ovelle
