// What the user does with the browser sessions: the session toggle, Clear Browser Data and
// Reset To Default with their confirmations and outcomes.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace ovelle {

class BrowserSessions;
class SettingsStore;
class ThemeSwitcher;

class SessionActions : public QObject {
    Q_OBJECT

public:
    // Asks and tells over `window`.
    SessionActions(QWidget* window, BrowserSessions& sessions, SettingsStore& store,
                   ThemeSwitcher& themes);

    // Clear or Reset is taking the window's session apart.
    bool running() const { return running_; }

    void toggle_persistence();
    void clear_browser_data();
    void reset_all_data();

    // One warning dialog whose Cancel is the default; true for the confirming button.
    bool confirm_destructive_action(const QString& title, const QString& message,
                                    const QString& confirm_text) const;

signals:
    // Clear or Reset began (true) or ended (false). Meanwhile the events the engine needs run
    // without user input, and the buttons that start or follow a data action take no clicks.
    void running_changed(bool running);
    // The session shown may have changed: its controls show it again.
    void session_shown();
    // From the moment Clear or Reset asks for confirmation until it has ended or was
    // cancelled (false), chats asked for wait: the view shown may be about to be replaced.
    void requests_held(bool held);
    // Reset put the default settings in place: what is kept beside them goes too.
    void data_reset();

private:
    class Running;
    class Holding;

    QWidget* window_;
    BrowserSessions& sessions_;
    SettingsStore& store_;
    ThemeSwitcher& themes_;
    bool running_ = false;
};

}  // namespace ovelle
