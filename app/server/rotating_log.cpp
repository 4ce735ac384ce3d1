/*
 * Appends bytes to a file that is opened at the first write and, once full, is moved aside for a
 * fresh one, so a single append may end up spread over both.
 */
#include "app/server/rotating_log.h"

#include <QDir>
#include <QFileInfo>

namespace ovelle {

RotatingLog::RotatingLog(QString path, qint64 max_bytes)
    : path_(std::move(path)), max_bytes_(max_bytes) {}

std::optional<QString> RotatingLog::_open() {
    if (file_.isOpen()) return std::nullopt;
    if (!QDir().mkpath(QFileInfo(path_).absolutePath()))
        return QStringLiteral("Cannot create the folder of %1").arg(path_);
    file_.setFileName(path_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
        return QStringLiteral("Cannot write to %1: %2").arg(path_, file_.errorString());
    return std::nullopt;
}

std::optional<QString> RotatingLog::append(const QByteArray& bytes) {
    if (auto problem = _open()) return problem;
    QByteArray rest = bytes;
    while (!rest.isEmpty()) {
        if (file_.size() >= max_bytes_) {
            file_.close();
            const QString older = path_ + QStringLiteral(".1");
            // QFile::rename refuses to overwrite, so the older file must go first. If the move
            // still fails, the full file is deleted so that logging can go on.
            QFile::remove(older);
            if (!QFile::rename(path_, older)) QFile::remove(path_);
            if (auto problem = _open()) return problem;
        }
        // With a bound of 100 and 90 bytes in the file, 25 bytes go out as 10, a rotation, then
        // 15.
        const qint64 room = max_bytes_ - file_.size();
        const QByteArray part = rest.left(room);
        if (file_.write(part) != part.size())
            return QStringLiteral("Cannot write to %1: %2").arg(path_, file_.errorString());
        rest.remove(0, part.size());
    }
    file_.flush();
    return std::nullopt;
}

}  // namespace ovelle
