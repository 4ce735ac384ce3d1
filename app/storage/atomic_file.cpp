#include "app/storage/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ovelle {

namespace {

QString system_reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// QSaveFile refuses to replace a file it may not write without saying why (a read-only file
// system, no permission): the system says that.
QString open_failure(const QSaveFile& file) {
    const QByteArray name = QFile::encodeName(file.fileName());
    if (::access(name.constData(), F_OK) == 0 && ::access(name.constData(), W_OK) != 0)
        return system_reason(errno);
    return file.errorString();
}

QString write_and_sync(QSaveFile& file, QByteArrayView bytes) {
    // Unbuffered, so that a failed write shows here and is not lost in a later flush, which
    // QSaveFile::commit does not check.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return open_failure(file);
    // A short write is followed by another, which then tells the system's reason.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0) return file.errorString();
        done += written;
    }
    if (!file.flush()) return file.errorString();
    if (::fsync(file.handle()) != 0) return system_reason(errno);
    if (!file.commit()) return file.errorString();
    return {};
}

// Makes the rename itself durable. The new file is already in place, so a failure here is
// not reported: there is nothing left to cancel.
void sync_directory(const QString& directory) {
    const int fd =
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<QString> replace_file(const QString& path, QByteArrayView bytes) {
    QSaveFile file(path);
    if (const QString problem = write_and_sync(file, bytes); !problem.isEmpty()) {
        file.cancelWriting();  // the old file stays as it was
        return problem;
    }
    sync_directory(QFileInfo(path).absolutePath());
    return std::nullopt;
}

}  // namespace ovelle
