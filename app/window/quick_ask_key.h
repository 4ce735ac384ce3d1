// The key that opens "Ask Open WebUI" from anywhere: the stored setting put in force through
// a GlobalKey, and followed when it changes (the settings page, Reset To Default). Only the
// copy that runs the window holds it: a second start hands over before any window exists.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "app/window/global_key.h"

namespace ovelle {

class SettingsStore;

class QuickAskKey : public QObject {
    Q_OBJECT

public:
    QuickAskKey(SettingsStore& store, std::unique_ptr<GlobalKey> key, QObject* parent = nullptr);
    ~QuickAskKey() override;

    // Puts the stored setting in force, and follows it from then on.
    void start();
    // Lets go of the key for good (Exit).
    void release();

    bool enabled() const;
    // The stored key.
    QKeySequence key() const;
    const GlobalKeyState& state() const { return key_->state(); }
    // The settings page's line.
    QString state_text() const;

    // Saved first; on failure the reason, and nothing changes.
    [[nodiscard]] std::optional<QString> set_enabled(bool on);
    [[nodiscard]] std::optional<QString> set_key(const QKeySequence& key);

signals:
    void activated();
    // The setting or the key's state changed.
    void changed();
    // Once at start, when the key is on but cannot be held (state() says why).
    void not_held_at_start();

private:
    void _apply();
    void _tell_start_state();

    SettingsStore& store_;
    std::unique_ptr<GlobalKey> key_;
    bool started_ = false;
    bool released_ = false;
    bool telling_start_state_ = false;  // until the first answer after start()
    QString bound_;                     // the key asked of key_, in portable text; empty for none
};

}  // namespace ovelle
