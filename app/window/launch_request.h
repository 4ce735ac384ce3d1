// What a start of the program asks of the window: a plain start, a new chat, a question, a
// chat that is not saved, the quick-ask window, or a start that stays in the tray.
#pragma once

#include <QString>
#include <QUrl>

namespace ovelle {

struct LaunchRequest {
    enum class Action { show, new_chat, ask, temporary_chat, quick_ask, hidden };
    Action action = Action::show;
    QString text;  // the question, for `ask` only
    // A saved server's name or address to put in use first (--server), or empty.
    QString server = {};

    // A new chat, a question or a chat that is not saved: the view shown loads a chat.
    bool opens_chat() const {
        return action == Action::new_chat || action == Action::ask ||
               action == Action::temporary_chat;
    }

    bool operator==(const LaunchRequest& other) const {
        return action == other.action && text == other.text && server == other.server;
    }
};

// The address that opens the chat `request` asks for at the web UI whose address is `base`,
// its path kept; empty for the actions that open no chat.
QUrl chat_address(const QUrl& base, const LaunchRequest& request);

}  // namespace ovelle
