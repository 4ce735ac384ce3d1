#include "app/storage/local_server_setup.h"

#include <QRegularExpression>

namespace ovelle {

namespace {

bool switch_value(const SettingsMapping& settings, const char* key, bool fallback) {
    const json::Value* value = settings.find(key);
    return value == nullptr ? fallback : value->truthy();
}

bool default_of(const char* key) {
    return QLatin1String(key) == QLatin1String(STOP_WEBUI_KEY);
}

}  // namespace

bool start_webui_with_ovelle(const SettingsMapping& settings) {
    return switch_value(settings, START_WEBUI_KEY, false);
}

bool stop_webui_on_exit(const SettingsMapping& settings) {
    return switch_value(settings, STOP_WEBUI_KEY, true);
}

QString webui_start_command(const SettingsMapping& settings) {
    const json::Value* value = settings.find(WEBUI_COMMAND_KEY);
    return value && value->is_string() ? QString::fromStdString(value->as_string()).trimmed()
                                       : QString();
}

void set_webui_switch(SettingsMapping& settings, const char* key, bool value) {
    set_switch(settings, key, value, default_of(key));
}

void set_webui_start_command(SettingsMapping& settings, const QString& command) {
    if (command.trimmed().isEmpty()) {
        settings.remove(WEBUI_COMMAND_KEY);
    } else {
        settings.set(WEBUI_COMMAND_KEY, command.trimmed().toStdString());
    }
}

bool is_local_address(const QUrl& address) {
    const QString host = address.host().toLower();
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return true;
    static const QRegularExpression loopback_v4(
        QStringLiteral("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    return loopback_v4.match(host).hasMatch() || host == QLatin1String("::1");
}

}  // namespace ovelle
