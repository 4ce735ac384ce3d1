// The text the user has just selected in another program (X11's primary selection; on Wayland
// where the compositor offers one), brought into "Ask Open WebUI" by the key from anywhere.
// Only the selection is read, never the clipboard, and only when the key is pressed.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QClipboard;

namespace ovelle {

class SettingsStore;

// The selection as the start of a question: on one line, quoted in the user's language and
// followed by a space, its text at most `max_length` characters, cut at a word ("…" ends it).
QString quote_selection(const QString& text, int max_length);

class PrimarySelection : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds RECENT{60};
    static constexpr int MAX_LENGTH = 4000;

    // Follows the switch in `store`, which must outlive it.
    PrimarySelection(SettingsStore& store, QClipboard* clipboard, QObject* parent = nullptr);

    bool enabled() const;
    // Saved through the store; the reason when the settings could not be saved.
    [[nodiscard]] std::optional<QString> set_enabled(bool on);

    // The quoted selection when the switch is on and it was made within RECENT; else empty.
    QString recent_quote() const;

signals:
    void changed();

private:
    SettingsStore& store_;
    QClipboard* clipboard_;
    QElapsedTimer since_selected_;  // invalid until a selection is made while Ovelle runs
};

}  // namespace ovelle
