// What the window does for a start's request (its own or a later copy's) and for the tray's
// New Chat and Ask…: always in the view shown, whichever session is active. Requests that
// come while Clear or Reset runs wait until it is done: until then the view shown is one
// that the action is about to replace.
#pragma once

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

#include "app/window/launch_request.h"
#include "app/window/quick_ask.h"

namespace ovelle {

class OvelleWindow;
class ServerAddress;

class LaunchActions : public QObject {
    Q_OBJECT

public:
    LaunchActions(OvelleWindow& window, const ServerAddress& address);
    ~LaunchActions() override;

    void carry_out(const LaunchRequest& request);
    // A given `start` begins a new question (the key from anywhere's); without it the
    // window keeps what its field held.
    void show_quick_ask(const std::optional<QString>& start = std::nullopt);
    QuickAskWindow* quick_ask() const { return quick_ask_.get(); }

    // While a data action runs, chats asked for are held; at its end they follow.
    void set_held(bool held);

private:
    OvelleWindow& window_;
    const ServerAddress& address_;
    std::unique_ptr<QuickAskWindow> quick_ask_;  // made at its first use
    std::vector<LaunchRequest> held_requests_;
    bool held_ = false;
};

}  // namespace ovelle
