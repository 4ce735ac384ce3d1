// The saved Open WebUI servers: each with a name, an address, a browser profile of its own and
// its own zoom, and the one in use. The server in use keeps its address under webui_url, so a
// settings file written before there was a list reads as a list of one, named after its host,
// on the profile folder of before.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

#include "app/storage/settings_mapping.h"

namespace ovelle {

class SettingsStore;

inline constexpr const char* SERVERS_KEY = "servers";
inline constexpr const char* SERVER_IN_USE_KEY = "server_in_use";
inline constexpr int MAX_SERVER_NAME_LENGTH = 100;
// Far more than anyone switches between; it bounds what a hand-edited file can make us build.
inline constexpr int MAX_SAVED_SERVERS = 64;
// Profile numbers stay short folder names.
inline constexpr int MAX_PROFILE_NUMBER = 999999;

struct SavedServer {
    QString name;
    QUrl address;
    // 0: the profile folder of before (data/web_profile); N: data/server_profiles/N.
    int profile = 0;
    // The entry as the file holds it, so that members we do not know survive a rewrite.
    json::Object entry;

    bool operator==(const SavedServer& other) const {
        return name == other.name && address == other.address && profile == other.profile &&
               entry == other.entry;
    }
};

struct ServerListState {
    std::vector<SavedServer> servers;  // never empty
    int in_use = 0;                    // index into servers

    const SavedServer& server_in_use() const { return servers[static_cast<size_t>(in_use)]; }
    // The server on `profile`, or nothing.
    const SavedServer* by_profile(int profile) const;
    // The server named `text` (any case), or else the first whose address it is; nothing
    // when it names none.
    const SavedServer* find(const QString& text) const;
};

// The list the settings hold. Entries that are not a server (no valid address, a name that is
// empty or too long, a profile number that is taken or out of range) are left out; the server
// in use always has the address in force.
ServerListState server_list(const SettingsMapping& settings);

// Writes the list and the server in use (its address under webui_url). A list that is only
// the server in use, named after its host, on the profile folder of before, is kept out of
// the file, so that such a file stays as it was.
void set_server_list(SettingsMapping& settings, const ServerListState& state);

// The name a server gets when it has none: its host.
QString default_server_name(const QUrl& address);

// Why `name` cannot name a new server, or rename the one on `profile` (-1: a new one).
[[nodiscard]] std::optional<QString> server_name_problem(const ServerListState& state,
                                                         const QString& name, int profile = -1);
// Why a server named `name` at `address` cannot be added.
[[nodiscard]] std::optional<QString> new_server_problem(const ServerListState& state,
                                                        const QString& name, const QUrl& address);

// The zoom of the server on `profile`: the server of before keeps zoom_factor, the others keep
// it in their entry.
double server_zoom_factor(const SettingsMapping& settings, int profile);
void set_server_zoom_factor(SettingsMapping& settings, int profile, double factor);

// The folder of a server's persistent profile, and its storage and cache folders.
QString server_profile_dir(int profile);
QString server_storage_dir(int profile);
QString server_cache_dir(int profile);
// Where the added servers' profiles live.
QString server_profiles_dir();

// The one writer of the list: every change goes through the store, and `changed` tells of it.
class ServerList : public QObject {
    Q_OBJECT

public:
    explicit ServerList(SettingsStore& store, QObject* parent = nullptr);

    const ServerListState& state() const { return state_; }
    const std::vector<SavedServer>& servers() const { return state_.servers; }
    const SavedServer& in_use() const { return state_.server_in_use(); }

    // Each gives the reason it was refused (the checks above) or why the settings were not
    // saved; nothing when it is done.
    [[nodiscard]] std::optional<QString> add(const QString& name, const QUrl& address);
    [[nodiscard]] std::optional<QString> rename(int profile, const QString& name);
    // The server in use cannot be removed: another is chosen first.
    [[nodiscard]] std::optional<QString> remove(int profile);
    [[nodiscard]] std::optional<QString> choose(int profile);

signals:
    // The list, a name, an address or the server in use changed.
    void changed();
    // Another server is in use now.
    void in_use_changed(int profile);

private:
    void _settings_changed(const QString& key);
    [[nodiscard]] std::optional<QString> _write(const ServerListState& state);

    SettingsStore& store_;
    ServerListState state_;
};

}  // namespace ovelle
