// The address of the Open WebUI server: what counts as one, which one the settings put in
// force, and the object that holds it for everyone else.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

#include "app/storage/settings_mapping.h"

namespace ovelle {

inline constexpr const char* WEBUI_URL_KEY = "webui_url";
// Far above any real server's address, path included, and well inside what servers and
// proxies take in a request line.
inline constexpr int MAX_SERVER_ADDRESS_LENGTH = 1000;
// The longest host name DNS allows.
inline constexpr int MAX_HOST_LENGTH = 253;

// Why `text` is not a server address (http or https, a host, optionally a port and a path,
// within the lengths above), in words for the user; nothing when it is one.
[[nodiscard]] std::optional<QString> server_address_problem(const QString& text);

// The address `text` names, its path ending in a slash (a root path when it gives none), so
// that it is a base for what is resolved against it. Empty for a text that
// server_address_problem refuses.
QUrl parse_server_address(const QString& text);

// The address the settings put in force: a valid stored webui_url, or WEBUI_URL.
QUrl server_address(const SettingsMapping& settings);

// Stores `address` under webui_url, or removes the key when it is the default, so that a
// file of default settings stays as it was.
void set_server_address(SettingsMapping& settings, const QUrl& address);

// The port an http(s) address means when it names none: 443 for https, 80 otherwise.
int default_port(const QUrl& url);

// True for an address on the origin (scheme, host and port) of the web UI at `web_ui`.
bool is_web_ui(const QUrl& url, const QUrl& web_ui);

class SettingsStore;

// The address of the web UI in force: what the store's webui_url names, or WEBUI_URL. It is
// the writer of webui_url for the server in use (ServerList writes it with the server it puts
// in use). Everything that means "the web UI" asks here, and hears of a change through
// `changed`. Made for one saved server, it follows that server instead, in use or not: its
// views and their pages ask their own server's address.
class ServerAddress : public QObject {
    Q_OBJECT

public:
    explicit ServerAddress(SettingsStore& store, QObject* parent = nullptr);
    // The saved server on `profile`; once it is removed, its last address and name stay.
    ServerAddress(SettingsStore& store, int profile, QObject* parent = nullptr);

    const QUrl& url() const { return url_; }
    // The server's name in the list.
    const QString& name() const { return name_; }
    // The saved server followed, or -1 for whichever is in use.
    int profile() const { return profile_; }
    // Two or more servers are saved: then what shows a server names it.
    bool one_of_several() const { return several_; }
    // True for an address on the web UI's origin.
    bool is_web_ui(const QUrl& url) const { return ovelle::is_web_ui(url, url_); }

    // Puts `address` in force for the server in use (only the address made without a profile
    // chooses): checked, stored (the default by removing the key) and saved,
    // then told through `changed`, also when it was in force already, so that the views load
    // it again. A refusal (not a server address, or the file not saved) gives the reason for
    // the user and leaves the file, the mapping and the address in force as they were.
    [[nodiscard]] std::optional<QString> choose(const QUrl& address);

signals:
    // The address in force, new or chosen again.
    void changed(const QUrl& address);
    // The name changed, or whether it is one of several.
    void name_changed(const QString& name);

private:
    void _settings_changed(const QString& key);
    void _read(QUrl* url, QString* name);

    SettingsStore& store_;
    const int profile_ = -1;
    QUrl url_;
    QString name_;
    bool several_ = false;
    bool choosing_ = false;  // choose() tells the change itself
};

}  // namespace ovelle
