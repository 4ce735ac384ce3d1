/*
 * Builds the desktop entry that starts Ovelle at login and puts it on disk or takes it away,
 * touching only files that carry Ovelle's marker line. Writing and removing both begin with
 * autostart_entry_state, whose answer decides whether the file may be replaced or deleted. The
 * text comes from autostart_entry_text and goes to disk through replace_file. Nothing is
 * remembered between calls: the file itself is the only state.
 */
#include "app/storage/autostart_entry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "app/storage/atomic_file.h"
#include "app/storage/paths.h"

namespace ovelle {

namespace {

// Written into the entry and searched for as a whole line when it is read back. With a different
// text, entries already on disk would count as foreign and could no longer be replaced or removed
// here.
constexpr char MARKER[] = "X-Ovelle-Autostart=true";

// Exec is a command line: a path with blanks or shell characters is quoted, inside quotes
// ", `, $ and \ take a backslash, and the file's own string escaping then doubles each \.
QString exec_argument(const QString& program) {
    // A literal % must be doubled because Exec reads it as the start of a field code. The two
    // backslash steps must keep their order: /opt/My $App first becomes /opt/My \$App, then
    // /opt/My \\$App inside the quotes.
    QString argument = program;
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+,:@%-]+$"));
    if (plain.match(argument).hasMatch()) return argument;
    static const QRegularExpression special(QStringLiteral("([\"`$\\\\])"));
    argument.replace(special, QStringLiteral("\\\\1"));
    argument.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + argument + QLatin1Char('"');
}

}  // namespace

QString autostart_entry_path() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + APP_ID + QStringLiteral(".desktop");
}

AutostartEntry autostart_entry_state(const QString& path) {
    QFile file(path);
    // isFile follows links, so a dangling link fails it; the separate isSymLink test keeps such a
    // link from passing as absent and being written over.
    if (!QFileInfo(path).isFile() && !QFileInfo(path).isSymLink()) return AutostartEntry::absent;
    // A link is never Ovelle's: it writes plain files.
    if (QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadOnly))
        return AutostartEntry::foreign;
    const QList<QByteArray> lines = file.read(64 * 1024).split('\n');
    return lines.contains(QByteArray(MARKER)) ? AutostartEntry::ovelles : AutostartEntry::foreign;
}

QByteArray autostart_entry_text(const QString& program) {
    QString try_exec = program;
    // TryExec is a plain path and not a command line, so it gets the string escaping but no quotes
    // and no doubled %.
    try_exec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // The arguments go in with one arg call, which fills all places in a single pass; chained
    // calls could take a %2 inside the program's path for a place to fill.
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Ovelle\n"
                             "Comment=Start Ovelle in the tray at login\n"
                             "Exec=%1 --hidden\n"
                             "TryExec=%2\n"
                             "Icon=%3\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n"
                             "%4\n")
                             .arg(exec_argument(program), try_exec, APP_ID, QLatin1String(MARKER));
    return text.toUtf8();
}

std::optional<QString> write_autostart_entry(const QString& path, const QString& program) {
    if (autostart_entry_state(path) == AutostartEntry::foreign)
        return QCoreApplication::translate("ovelle::StartAtLogin",
                                           "%1 is not Ovelle's own; it was left as it is.")
            .arg(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QCoreApplication::translate("ovelle::StartAtLogin", "The folder %1 cannot be made.")
            .arg(folder);
    if (auto problem = replace_file(path, autostart_entry_text(program))) return problem;
    return std::nullopt;
}

std::optional<QString> remove_autostart_entry(const QString& path) {
    // Absent and foreign both end as success, so removing twice is harmless and the caller does
    // not learn that a foreign file was left.
    if (autostart_entry_state(path) != AutostartEntry::ovelles) return std::nullopt;
    QFile file(path);
    if (!file.remove()) return QStringLiteral("%1: %2").arg(path, file.errorString());
    return std::nullopt;
}

}  // namespace ovelle
