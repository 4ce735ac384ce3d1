/*
 * Turns the settings' server entries into a checked list and back, and lets that list be changed
 * one operation at a time. server_list builds a usable state from whatever the settings hold, and
 * set_server_list writes one, leaving out what can be derived again. ServerList's operations edit
 * a copy of its state and hand it to the store; its own state follows only when the store's change
 * signal makes it read the settings again. The profile number is a server's identity throughout:
 * folders, zoom and lookups go by it, while the index in use can shift.
 */
#include "app/storage/server_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <set>
#include <string>

#include "app/storage/paths.h"
#include "app/storage/server_address.h"
#include "app/storage/settings_store.h"
#include "app/storage/zoom_setting.h"

namespace ovelle {

namespace {

// The members the list itself writes. is_plain_list counts any other member as a reason to keep
// the entry in the file.
constexpr const char* NAME_MEMBER = "name";
constexpr const char* URL_MEMBER = "url";
constexpr const char* PROFILE_MEMBER = "profile";

// A whole number from 0 to MAX_PROFILE_NUMBER, or nothing.
std::optional<int> profile_number(const json::Value* value) {
    if (!value || value->type() != json::Value::Type::Integer) return std::nullopt;
    const std::string& digits = value->integer_text();
    // Six digits at most means 999999 at most, which is both the allowed maximum and well within
    // what stoi can take; 1000000 is refused by its length alone.
    if (digits.empty() || digits.size() > 6 || digits[0] == '-') return std::nullopt;
    return std::stoi(digits);
}

// Reads one item of the array, or gives nothing when it cannot be used. Address and profile are
// required, but a missing or blank name is replaced by the host.
std::optional<SavedServer> saved_server(const json::Value& value) {
    if (!value.is_object()) return std::nullopt;
    const json::Object& entry = value.as_object();
    const json::Value* url = entry.find(URL_MEMBER);
    if (!url || !url->is_string()) return std::nullopt;
    SavedServer server;
    server.address = parse_server_address(QString::fromStdString(url->as_string()));
    if (!server.address.isValid()) return std::nullopt;
    const std::optional<int> profile = profile_number(entry.find(PROFILE_MEMBER));
    if (!profile) return std::nullopt;
    server.profile = *profile;
    if (const json::Value* name = entry.find(NAME_MEMBER); name && name->is_string())
        server.name = QString::fromStdString(name->as_string()).trimmed();
    if (server.name.isEmpty()) server.name = default_server_name(server.address);
    // Checked after the fallback, so the limit also holds for a name taken from the host.
    if (server.name.size() > MAX_SERVER_NAME_LENGTH) return std::nullopt;
    // The whole entry is kept, not just the three members read here: the server's zoom and members
    // unknown to this code live in it.
    server.entry = entry;
    return server;
}

// Starts from the kept entry and overwrites only the list's own members, so the rest passes
// through a rewrite unchanged.
json::Object entry_of(const SavedServer& server) {
    json::Object entry = server.entry;
    entry.set(NAME_MEMBER, server.name.toStdString());
    entry.set(URL_MEMBER, server.address.toString(QUrl::FullyEncoded).toStdString());
    entry.set(PROFILE_MEMBER, server.profile);
    return entry;
}

// True when server_list could rebuild the same state from webui_url alone: one server, profile 0,
// named after its host. A single extra member would be lost that way, so it makes the list worth
// storing.
bool is_plain_list(const ServerListState& state) {
    if (state.servers.size() != 1) return false;
    const SavedServer& only = state.servers.front();
    if (only.profile != 0 || only.name != default_server_name(only.address)) return false;
    // Nothing of its own beyond what the list itself writes.
    for (const auto& [key, value] : only.entry.members())
        if (key != NAME_MEMBER && key != URL_MEMBER && key != PROFILE_MEMBER) return false;
    return true;
}

// A number no saved server has and whose folder is not there (a removed server's may still be
// on its way out).
int next_profile(const ServerListState& state) {
    int highest = 0;
    for (const SavedServer& server : state.servers) highest = std::max(highest, server.profile);
    // Counts on from the highest number and does not fill gaps: with profiles 0, 2 and 5 saved the
    // next is 6, or 7 if folder 6 still exists. Reusing a folder would give the new server the old
    // one's browser data.
    int next = highest + 1;
    while (next < MAX_PROFILE_NUMBER && QFileInfo::exists(server_profile_dir(next))) ++next;
    return next;
}

}  // namespace

// The pointer leads into servers, so it holds only until that vector changes or its state goes
// away.
const SavedServer* ServerListState::by_profile(int profile) const {
    for (const SavedServer& server : servers)
        if (server.profile == profile) return &server;
    return nullptr;
}

const SavedServer* ServerListState::find(const QString& text) const {
    const QString wanted = text.trimmed();
    for (const SavedServer& server : servers)
        if (server.name.compare(wanted, Qt::CaseInsensitive) == 0) return &server;
    const QUrl address = parse_server_address(wanted);
    if (!address.isValid()) return nullptr;
    for (const SavedServer& server : servers)
        if (server.address == address) return &server;
    return nullptr;
}

QString default_server_name(const QUrl& address) {
    return address.host();
}

// Always gives at least one server and a valid index, which server_in_use relies on, however
// damaged the entries are.
ServerListState server_list(const SettingsMapping& settings) {
    ServerListState state;
    const QUrl address_in_force = server_address(settings);
    if (const json::Value* list = settings.find(SERVERS_KEY);
        list && list->type() == json::Value::Type::Array) {
        std::set<int> profiles;
        for (const json::Value& item : list->as_array()) {
            // Only accepted entries count towards the limit; unusable ones are passed over.
            if (state.servers.size() >= static_cast<size_t>(MAX_SAVED_SERVERS)) break;
            std::optional<SavedServer> server = saved_server(item);
            // Two servers must not share a profile folder, so the first entry with a number keeps
            // it and later ones are skipped. An unusable entry does not take up its number.
            if (!server || !profiles.insert(server->profile).second) continue;
            state.servers.push_back(std::move(*server));
        }
    }
    if (state.servers.empty()) {
        // Nothing usable is stored: the address in force becomes the only server, on profile 0 and
        // with no members of its own.
        state.servers.push_back({default_server_name(address_in_force), address_in_force, 0, {}});
        return state;
    }
    const std::optional<int> in_use = profile_number(settings.find(SERVER_IN_USE_KEY));
    int index = -1;
    for (size_t i = 0; i < state.servers.size(); ++i) {
        if (in_use && state.servers[i].profile == *in_use) index = static_cast<int>(i);
    }
    if (index < 0) {
        // A file edited by hand: the entry at the address in force, else the first.
        index = 0;
        for (size_t i = 0; i < state.servers.size(); ++i)
            if (state.servers[i].address == address_in_force) {
                index = static_cast<int>(i);
                break;
            }
    }
    // ServerAddress::choose writes only webui_url. Taking the address from there carries that
    // choice into the list, and the entry's own url catches up when the list is next written.
    state.in_use = index;
    // webui_url is the address of the server in use.
    state.servers[static_cast<size_t>(index)].address = address_in_force;
    return state;
}

// Needs a state with at least one server and a valid in_use, since server_in_use indexes without a
// check.
void set_server_list(SettingsMapping& settings, const ServerListState& state) {
    set_server_address(settings, state.server_in_use().address);
    if (is_plain_list(state)) {
        // Both keys go together: server_list then builds the same single server from the address
        // just stored.
        settings.remove(SERVERS_KEY);
        settings.remove(SERVER_IN_USE_KEY);
        return;
    }
    // The array is replaced as a whole, so entries that server_list left out do not come back.
    std::vector<json::Value> entries;
    for (const SavedServer& server : state.servers) entries.emplace_back(entry_of(server));
    settings.set(SERVERS_KEY, json::Value(std::move(entries)));
    // Stored as a profile number and not as an index, so it still names the same server if the
    // entries are reordered.
    settings.set(SERVER_IN_USE_KEY, state.server_in_use().profile);
}

// The server on the given profile is left out of the duplicate check, so home can be renamed to
// Home. The default of -1 matches no server, which makes a new name compete with all of them.
std::optional<QString> server_name_problem(const ServerListState& state, const QString& name,
                                           int profile) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QCoreApplication::translate("ovelle::ServerList",
                                           "Give the server a name, for example Home or Work.");
    if (trimmed.size() > MAX_SERVER_NAME_LENGTH)
        return QCoreApplication::translate("ovelle::ServerList",
                                           "The name is too long: at most %1 characters.")
            .arg(MAX_SERVER_NAME_LENGTH);
    for (const QChar c : trimmed)
        if (c.category() == QChar::Other_Control)
            return QCoreApplication::translate("ovelle::ServerList",
                                               "A name cannot contain control characters.");
    for (const SavedServer& server : state.servers)
        if (server.profile != profile && server.name.compare(trimmed, Qt::CaseInsensitive) == 0)
            return QCoreApplication::translate("ovelle::ServerList",
                                               "A server named %1 is already saved.")
                .arg(server.name);
    return std::nullopt;
}

std::optional<QString> new_server_problem(const ServerListState& state, const QString& name,
                                          const QUrl& address) {
    if (auto problem = server_name_problem(state, name)) return problem;
    if (!address.isValid())
        return QCoreApplication::translate("ovelle::ServerList", "This is not a valid address.");
    for (const SavedServer& server : state.servers)
        if (server.address == address)
            return QCoreApplication::translate("ovelle::ServerList",
                                               "This address is already saved as %1.")
                .arg(server.name);
    if (state.servers.size() >= static_cast<size_t>(MAX_SAVED_SERVERS))
        return QCoreApplication::translate("ovelle::ServerList", "At most %1 servers can be saved.")
            .arg(MAX_SAVED_SERVERS);
    return std::nullopt;
}

// A profile that no server has gives 1.0.
double server_zoom_factor(const SettingsMapping& settings, int profile) {
    if (profile == 0) return stored_zoom_factor(settings);
    const SavedServer* server = server_list(settings).by_profile(profile);
    return server ? stored_zoom_factor(server->entry) : 1.0;
}

void set_server_zoom_factor(SettingsMapping& settings, int profile, double factor) {
    // Profile 0 keeps its zoom beside the list and not in its entry, so zooming does not stop a
    // plain list from staying out of the file.
    if (profile == 0) {
        settings.set(ZOOM_KEY, factor);
        return;
    }
    ServerListState state = server_list(settings);
    // The zoom goes into the kept entry, and entry_of carries it into the file. For an unknown
    // profile no zoom is stored.
    for (SavedServer& server : state.servers)
        if (server.profile == profile) server.entry.set(ZOOM_KEY, factor);
    set_server_list(settings, state);
}

QString server_profiles_dir() {
    return QDir::toNativeSeparators(
        QDir(paths().DATA_DIR).filePath(QStringLiteral("server_profiles")));
}

// Only builds the path and creates nothing. Profile 12 gives server_profiles/12 below DATA_DIR,
// with storage and cache inside it, while profile 0 has fixed paths for all three.
QString server_profile_dir(int profile) {
    if (profile == 0) return paths().WEB_PROFILE_DIR;
    return QDir::toNativeSeparators(QDir(server_profiles_dir()).filePath(QString::number(profile)));
}

QString server_storage_dir(int profile) {
    if (profile == 0) return paths().WEB_STORAGE_DIR;
    return QDir::toNativeSeparators(
        QDir(server_profile_dir(profile)).filePath(QStringLiteral("storage")));
}

QString server_cache_dir(int profile) {
    if (profile == 0) return paths().WEB_CACHE_DIR;
    return QDir::toNativeSeparators(
        QDir(server_profile_dir(profile)).filePath(QStringLiteral("cache")));
}

ServerList::ServerList(SettingsStore& store, QObject* parent)
    : QObject(parent), store_(store), state_(server_list(store.mapping())) {
    connect(&store_, &SettingsStore::changed, this, &ServerList::_settings_changed);
}

void ServerList::_settings_changed(const QString& key) {
    if (key != QLatin1String(SERVERS_KEY) && key != QLatin1String(SERVER_IN_USE_KEY) &&
        key != QLatin1String(WEBUI_URL_KEY))
        return;
    ServerListState state = server_list(store_.mapping());
    // The entries are compared too, so a new zoom for an added server counts as a change, while a
    // key that leaves the list as it was sends no signal.
    if (state.servers == state_.servers && state.in_use == state_.in_use) return;
    // Read before the assignment, because in_use() looks into state_.
    const int was_in_use = in_use().profile;
    state_ = std::move(state);
    emit changed();
    // Compares profiles and not indexes: removing a server ahead of the one in use moves its
    // index, but the same server stays in use.
    if (in_use().profile != was_in_use) emit in_use_changed(in_use().profile);
}

// Does not touch state_. The new list arrives through _settings_changed, so after a refused change
// this object still shows the old one.
std::optional<QString> ServerList::_write(const ServerListState& state) {
    return store_.change([&](SettingsMapping& mapping) { set_server_list(mapping, state); });
}

// The new server goes to the end of the list and is not put in use.
std::optional<QString> ServerList::add(const QString& name, const QUrl& address) {
    if (auto problem = new_server_problem(state_, name, address)) return problem;
    ServerListState state = state_;
    state.servers.push_back({name.trimmed(), address, next_profile(state_), {}});
    return _write(state);
}

std::optional<QString> ServerList::rename(int profile, const QString& name) {
    if (auto problem = server_name_problem(state_, name, profile)) return problem;
    ServerListState state = state_;
    for (SavedServer& server : state.servers)
        if (server.profile == profile) server.name = name.trimmed();
    return _write(state);
}

std::optional<QString> ServerList::remove(int profile) {
    // Because the server in use always stays, the list cannot become empty.
    if (profile == in_use().profile)
        return QCoreApplication::translate(
            "ovelle::ServerList", "The server in use cannot be removed; choose another one first.");
    ServerListState state = state_;
    // Refers into state_ and not into the copy, so erasing from the copy leaves it valid.
    const SavedServer& current = in_use();
    state.servers.erase(std::remove_if(state.servers.begin(), state.servers.end(),
                                       [&](const SavedServer& s) { return s.profile == profile; }),
                        state.servers.end());
    // The index has to be found again: with profiles 0, 1 and 2 and the last in use, removing 1
    // moves it from index 2 to 1. A stale index would point past the end.
    for (size_t i = 0; i < state.servers.size(); ++i)
        if (state.servers[i].profile == current.profile) state.in_use = static_cast<int>(i);
    return _write(state);
}

std::optional<QString> ServerList::choose(int profile) {
    ServerListState state = state_;
    for (size_t i = 0; i < state.servers.size(); ++i)
        if (state.servers[i].profile == profile) {
            // Moving the index is enough: set_server_list then stores this server's address under
            // webui_url, and the server left behind keeps its own in its entry.
            state.in_use = static_cast<int>(i);
            return _write(state);
        }
    return QCoreApplication::translate("ovelle::ServerList",
                                       "No saved server has this name or address.");
}

}  // namespace ovelle
