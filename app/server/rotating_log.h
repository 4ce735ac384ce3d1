// The local server's log of its output.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace ovelle {

// An append-only log that never grows past `max_bytes`: when a write would take it further,
// the file moves to `<path>.1` (replacing the one before) and a new one starts. At most twice
// `max_bytes` on the disk.
class RotatingLog {
public:
    static constexpr qint64 DEFAULT_MAX_BYTES = 2 * 1024 * 1024;
    explicit RotatingLog(QString path, qint64 max_bytes = DEFAULT_MAX_BYTES);

    const QString& path() const { return path_; }
    // Appends `bytes`; what could not be written and why, or nothing.
    [[nodiscard]] std::optional<QString> append(const QByteArray& bytes);

private:
    [[nodiscard]] std::optional<QString> _open();

    QString path_;
    qint64 max_bytes_;
    QFile file_;
};

}  // namespace ovelle
