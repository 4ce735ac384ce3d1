// What the suite's own `open-webui` recorded of its starts: a line each, its pid first, then its
// arguments.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace testing_support {

inline QStringList recorded_starts(const QString& record) {
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

inline qint64 recorded_pid(const QString& record, int index = 0) {
    return recorded_starts(record).value(index).section(' ', 0, 0).toLongLong();
}

}  // namespace testing_support
