/*
 * Decides which texts are usable http(s) base addresses, reads and stores the one in force, and
 * keeps a live copy that announces its changes. Text passes server_address_problem first, then
 * parse_server_address turns it into a base, and both the stored setting and a newly chosen
 * address take that same route. ServerAddress caches the result. It refreshes the cache either
 * through its own choose or through the store's change signal, and choosing_ keeps the two from
 * announcing one change twice.
 */
#include "app/storage/server_address.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopedValueRollback>

#include "app/storage/paths.h"
#include "app/storage/server_list.h"
#include "app/storage/settings_store.h"

namespace ovelle {

// Gives the first problem found, so the order sets which message the user sees: shape and length
// come first, then the authority taken apart by hand, then what QUrl makes of the whole.
// Surrounding blanks are ignored here and in parse_server_address alike.
std::optional<QString> server_address_problem(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QCoreApplication::translate("ovelle::ServerAddress",
                                           "Enter an address, for example http://127.0.0.1:3000/.");
    if (trimmed.size() > MAX_SERVER_ADDRESS_LENGTH)
        return QCoreApplication::translate("ovelle::ServerAddress",
                                           "The address is too long: at most %1 characters.")
            .arg(MAX_SERVER_ADDRESS_LENGTH);
    for (const QChar c : trimmed)
        if (c.isSpace())
            return QCoreApplication::translate("ovelle::ServerAddress",
                                               "An address cannot contain spaces.");
    const qsizetype separator = trimmed.indexOf(QLatin1String("://"));
    if (separator < 0)
        return QCoreApplication::translate("ovelle::ServerAddress",
                                           "Start the address with http:// or https://.");
    const QString scheme = trimmed.left(separator).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QCoreApplication::translate("ovelle::ServerAddress",
                                           "Only http:// and https:// addresses are supported.");
    // The authority, up to the path; checked by hand because QUrl takes some odd forms.
    static const QRegularExpression path_start(QStringLiteral("[/?#]"));
    const qsizetype path_at = trimmed.indexOf(path_start, separator + 3);
    const QString authority =
        trimmed.mid(separator + 3, path_at < 0 ? -1 : path_at - separator - 3);
    // Looked for in the authority alone, so an @ later in the path is allowed.
    if (authority.contains(QLatin1Char('@')))
        return QCoreApplication::translate(
            "ovelle::ServerAddress",
            "Leave the user name and password out of the address; sign in on the page instead.");
    const QUrl url(trimmed, QUrl::StrictMode);
    // The port is what follows the last colon, unless that colon is inside an IPv6 host.
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    // In [::1] the last colon is at 3, before the bracket at 4, so there is no port; in [::1]:80
    // it is at 5, after the bracket, and 80 is the port.
    const bool has_port = colon >= 0 && colon > authority.lastIndexOf(QLatin1Char(']'));
    // The authority starts at 0, so the colon's index is also the length of the host in front of
    // it, the brackets of an IPv6 host included.
    if ((has_port ? colon : authority.size()) > MAX_HOST_LENGTH)
        return QCoreApplication::translate("ovelle::ServerAddress",
                                           "The host name is too long: at most %1 characters.")
            .arg(MAX_HOST_LENGTH);
    if (has_port) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
        const QString port = authority.mid(colon + 1);
        if (!digits.match(port).hasMatch() || port.toInt() < 1 || port.toInt() > 65535)
            return QCoreApplication::translate("ovelle::ServerAddress",
                                               "The port must be a number from 1 to 65535.");
    }
    if (url.host().isEmpty() || colon == 0)
        return QCoreApplication::translate("ovelle::ServerAddress",
                                           "The address needs a host, for example 127.0.0.1.");
    if (!url.isValid())
        return QCoreApplication::translate("ovelle::ServerAddress", "This is not a valid address.");
    // Refused because the address serves as a base for other paths.
    if (url.hasQuery() || url.hasFragment())
        return QCoreApplication::translate(
            "ovelle::ServerAddress", "The address cannot have a query (?) or a fragment (#).");
    // As the settings file keeps it (its final slash included), so that an address taken now
    // is taken at the next start.
    const qsizetype slash = url.path().endsWith(QLatin1Char('/')) ? 0 : 1;
    // Percent-encoding can lengthen a text that passed the first length check: one é becomes the
    // six characters %C3%A9. The slash counts as well, so 1000 characters without a final one make
    // 1001 and are refused.
    if (url.toString(QUrl::FullyEncoded).size() + slash > MAX_SERVER_ADDRESS_LENGTH)
        return QCoreApplication::translate("ovelle::ServerAddress",
                                           "The address is too long: at most %1 characters.")
            .arg(MAX_SERVER_ADDRESS_LENGTH);
    return std::nullopt;
}

QUrl parse_server_address(const QString& text) {
    if (server_address_problem(text)) return {};
    QUrl url(text.trimmed(), QUrl::StrictMode);
    url.setScheme(url.scheme().toLower());
    // A base: everything built from it (api/config, a new chat) stays below its path.
    if (!url.path().endsWith(QLatin1Char('/'))) url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

// The stored text is checked again at each read, so a hand-edited value that is no address falls
// back to the default just as a missing one does.
QUrl server_address(const SettingsMapping& settings) {
    if (const json::Value* value = settings.find(WEBUI_URL_KEY); value && value->is_string()) {
        const QUrl stored = parse_server_address(QString::fromStdString(value->as_string()));
        if (stored.isValid()) return stored;
    }
    return QUrl(WEBUI_URL);
}

void set_server_address(SettingsMapping& settings, const QUrl& address) {
    if (address != QUrl(WEBUI_URL)) {
        settings.set(WEBUI_URL_KEY, address.toString(QUrl::FullyEncoded).toStdString());
        return;
    }
    settings.remove(WEBUI_URL_KEY);
}

int default_port(const QUrl& url) {
    return url.scheme().toLower() == QLatin1String("https") ? 443 : 80;
}

bool is_web_ui(const QUrl& url, const QUrl& web_ui) {
    return url.scheme().toLower() == web_ui.scheme() &&
           url.host().toLower() == web_ui.host().toLower() &&
           url.port(default_port(url)) == web_ui.port(default_port(web_ui));
}

ServerAddress::ServerAddress(SettingsStore& store, QObject* parent)
    : ServerAddress(store, -1, parent) {}

// Keeps a reference to the store, which must outlive this object. If no saved server has this
// profile, the address and name start out empty.
ServerAddress::ServerAddress(SettingsStore& store, int profile, QObject* parent)
    : QObject(parent), store_(store), profile_(profile) {
    _read(&url_, &name_);
    connect(&store, &SettingsStore::changed, this, &ServerAddress::_settings_changed);
}

std::optional<QString> ServerAddress::choose(const QUrl& address) {
    // Checked as the settings file keeps it, so that what is taken now is taken at the next
    // start too.
    const QString text = address.toString(QUrl::FullyEncoded);
    QUrl chosen = parse_server_address(text);
    // The parser refused this very text, so asking again for the problem is sure to give a reason
    // and not the empty result that means success.
    if (chosen.isEmpty()) return server_address_problem(text);  // the reason for the refusal
    {
        // While this is set, _settings_changed ignores the store's signals. The block ends before
        // changed is emitted below, so a settings change made by a listener is followed as usual,
        // and the flag is also reset when the save fails.
        const QScopedValueRollback quiet(choosing_, true);
        if (auto problem = store_.change(
                [&](SettingsMapping& mapping) { set_server_address(mapping, chosen); }))
            return problem;
    }
    // Reached only after the store took the change, so a failed save leaves the old address here.
    url_ = std::move(chosen);
    emit changed(url_);
    return std::nullopt;
}

// Fills the caller's variables, so that _settings_changed can compare them with the fields before
// replacing them. several_ is the exception: it is set directly.
void ServerAddress::_read(QUrl* url, QString* name) {
    const SettingsMapping& mapping = store_.mapping();
    const ServerListState list = server_list(mapping);
    several_ = list.servers.size() > 1;
    if (profile_ < 0) {
        *url = server_address(mapping);
        *name = list.server_in_use().name;
        return;
    }
    // A removed server is not found, and the caller's values stay untouched.
    if (const SavedServer* server = list.by_profile(profile_)) {
        *url = server->address;
        *name = server->name;
    }
}

// Changes that do not come through choose(): another server put in use, one renamed, Reset To
// Default's defaults.
void ServerAddress::_settings_changed(const QString& key) {
    if (choosing_) return;
    if (key != QLatin1String(WEBUI_URL_KEY) && key != QLatin1String(SERVERS_KEY) &&
        key != QLatin1String(SERVER_IN_USE_KEY))
        return;
    // Start from the present values, because _read leaves them alone when the followed server is
    // gone.
    QUrl address = url_;
    QString name = name_;
    // Taken before _read, which overwrites several_.
    const bool was_several = several_;
    _read(&address, &name);
    const bool moved = address != url_;
    // Saving a second server leaves the first one's name alone but turns several_ on, and views
    // that show the name need to hear of that too.
    const bool renamed = name != name_ || several_ != was_several;
    // Both fields are replaced before either signal, so a listener to changed already sees the new
    // name.
    url_ = std::move(address);
    name_ = std::move(name);
    if (moved) emit changed(url_);
    if (renamed) emit name_changed(name_);
}

}  // namespace ovelle
