// The one owner of the settings in memory: every change goes through it, so the mapping and
// data/settings.json always agree.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "app/storage/settings_mapping.h"

namespace ovelle {

class SettingsStore : public QObject {
    Q_OBJECT

public:
    // `mapping` is what the file held at start-up (load_settings).
    explicit SettingsStore(SettingsMapping mapping, QObject* parent = nullptr);

    const SettingsMapping& mapping() const { return mapping_; }

    // Applies `edit` and saves the whole mapping. A failed save puts the mapping back as it
    // was and gives the reason, which names the file and the system's reason. An edit that
    // changes nothing saves nothing.
    [[nodiscard]] std::optional<QString> change(const std::function<void(SettingsMapping&)>& edit);
    // One key: the most common change.
    [[nodiscard]] std::optional<QString> set(const char* key, json::Value value);

    // For Reset, once the data directory has been moved aside: without a file the defaults are
    // what the disk holds, so memory takes them, saved or not.
    void reset_to_defaults();
    // Writes the mapping as it is (Reset's new file).
    [[nodiscard]] std::optional<QString> save() const;

signals:
    // One key's value came, went or changed.
    void changed(const QString& key);

private:
    void _tell_changes(const SettingsMapping& before);

    SettingsMapping mapping_;
};

}  // namespace ovelle
