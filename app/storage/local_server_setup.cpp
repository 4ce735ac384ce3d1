/*
 * Reads and writes the settings for a local Open WebUI, finds a way to start it on this machine
 * and keeps a size-bound log. find_launch_method yields a LaunchMethod, which holds an absolute
 * program path and turns a server address into the arguments for starting; the same object gives
 * the arguments for stopping. Nothing here starts the server: the only processes run are short
 * questions to systemctl, docker and podman. RotatingLog stands apart from this and shares no
 * state with it.
 */
#include "app/storage/local_server_setup.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "app/storage/server_address.h"

namespace ovelle {

namespace {

constexpr const char* EXECUTABLE_NAME = "open-webui";
constexpr const char* UNIT_NAME = "open-webui.service";
constexpr const char* CONTAINER_NAME = "open-webui";
// systemctl and a container engine answer these questions in milliseconds; one whose daemon
// hangs must not hold the waiting page.
constexpr int QUESTION_TIMEOUT_MS = 2000;

// Any stored type is accepted and judged by truthy(); the fallback counts only when the key is
// missing.
bool switch_value(const SettingsMapping& settings, const char* key, bool fallback) {
    const json::Value* value = settings.find(key);
    return value == nullptr ? fallback : value->truthy();
}

// Must agree with the fallbacks in start_webui_with_ovelle and stop_webui_on_exit. If they
// differed, a switch set to its default would lose its key and then read back as the opposite.
bool default_of(const char* key) {
    return QLatin1String(key) == QLatin1String(STOP_WEBUI_KEY);
}

// ~/.local/bin comes last, so a program of the same name on PATH wins. Both values come from the
// environment passed in, not from this process's own.
QStringList search_path(const QProcessEnvironment& environment) {
    QStringList dirs = environment.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts);
    const QString home = environment.value(QStringLiteral("HOME"));
    if (!home.isEmpty()) dirs << home + QStringLiteral("/.local/bin");
    return dirs;
}

QString find_program(const QString& name, const QProcessEnvironment& environment) {
    // A name with a slash is a path and skips the search; a relative one is resolved against the
    // current directory. An empty result means not found or not executable.
    if (name.contains(u'/')) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name, search_path(environment));
}

// Runs `program` with `arguments` and no shell; true when it ends with status 0 in time.
bool answers_yes(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    // This is false for a program that failed to start as well as for one that ran out of time.
    // The second wait lets the killed process end before the QProcess is destroyed, so one
    // question can take up to twice the timeout.
    if (!process.waitForFinished(QUESTION_TIMEOUT_MS)) {
        process.kill();
        process.waitForFinished(QUESTION_TIMEOUT_MS);
        return false;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// For showing a command line, not for running one: arguments go to the process as a list. An empty
// argument becomes "" so that it stays visible.
QString quoted(const QString& argument) {
    if (!argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'"'))
        return argument;
    return u'"' + QString(argument).replace(u'"', QStringLiteral("\\\"")) + u'"';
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

// QUrl gives an IPv6 host without its brackets, hence the bare ::1. is_unencrypted_remote draws
// the same line between this machine and others, so the two should change together.
bool is_local_address(const QUrl& address) {
    const QString host = address.host().toLower();
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return true;
    static const QRegularExpression loopback_v4(
        QStringLiteral("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    return loopback_v4.match(host).hasMatch() || host == QLatin1String("::1");
}

QString LaunchMethod::description(const QUrl& address) const {
    QStringList words{kind == Kind::executable || kind == Kind::command
                          ? program
                          : QFileInfo(program).fileName()};
    for (const QString& argument : start_arguments(address)) words << quoted(argument);
    return words.join(u' ');
}

QStringList LaunchMethod::start_arguments(const QUrl& address) const {
    switch (kind) {
        case Kind::executable:
            return QStringList{QStringLiteral("serve"), QStringLiteral("--host"), address.host(),
                               QStringLiteral("--port"),
                               QString::number(address.port(default_port(address)))};
        case Kind::unit:
            return {QStringLiteral("--user"), QStringLiteral("start"),
                    QString::fromLatin1(UNIT_NAME)};
        case Kind::docker:
        case Kind::podman:
            return {QStringLiteral("start"), QString::fromLatin1(CONTAINER_NAME)};
        case Kind::command:
            return arguments;
    }
    return {};
}

// An empty list means that no command stops this kind, which holds for exactly those where
// is_process() is true.
QStringList LaunchMethod::stop_arguments() const {
    switch (kind) {
        case Kind::unit:
            return {QStringLiteral("--user"), QStringLiteral("stop"),
                    QString::fromLatin1(UNIT_NAME)};
        case Kind::docker:
        case Kind::podman:
            return {QStringLiteral("stop"), QString::fromLatin1(CONTAINER_NAME)};
        default:
            return {};
    }
}

std::optional<LaunchMethod> find_launch_method(const QString& own_command,
                                               const QProcessEnvironment& environment) {
    using Kind = LaunchMethod::Kind;
    // A command of the user's own is final: when its program is not found the answer is nothing,
    // and the other ways are not tried in its place.
    if (!own_command.trimmed().isEmpty()) {
        QStringList words = QProcess::splitCommand(own_command);
        if (words.isEmpty()) return std::nullopt;
        QString first = words.takeFirst();
        // No shell runs, so the ~ is expanded here, and only at the start of the program. mid(1)
        // keeps the slash: with HOME=/home/user, ~/bin/ui becomes /home/user/bin/ui. A ~ in the
        // arguments stays as typed.
        if (first.startsWith(QLatin1String("~/")))
            first = environment.value(QStringLiteral("HOME")) + first.mid(1);
        const QString program = find_program(first, environment);
        if (program.isEmpty()) return std::nullopt;
        return LaunchMethod{Kind::command, program, words};
    }
    if (const QString program = find_program(QString::fromLatin1(EXECUTABLE_NAME), environment);
        !program.isEmpty())
        return LaunchMethod{Kind::executable, program, {}};
    // "systemctl cat" succeeds when the unit's file exists, whether or not it is running, and
    // starts nothing.
    if (const QString systemctl = find_program(QStringLiteral("systemctl"), environment);
        !systemctl.isEmpty() && answers_yes(systemctl,
                                            {QStringLiteral("--user"), QStringLiteral("cat"),
                                             QString::fromLatin1(UNIT_NAME)},
                                            environment))
        return LaunchMethod{Kind::unit, systemctl, {}};
    // "container inspect" succeeds for a stopped container too. An engine that is installed but
    // has no such container, or does not answer in time, passes the turn to the next.
    for (const auto& [name, kind] :
         {std::pair{"docker", Kind::docker}, std::pair{"podman", Kind::podman}}) {
        const QString engine = find_program(QString::fromLatin1(name), environment);
        if (!engine.isEmpty() &&
            answers_yes(engine,
                        {QStringLiteral("container"), QStringLiteral("inspect"),
                         QString::fromLatin1(CONTAINER_NAME)},
                        environment))
            return LaunchMethod{kind, engine, {}};
    }
    return std::nullopt;
}

RotatingLog::RotatingLog(QString path, qint64 max_bytes)
    : path_(std::move(path)), max_bytes_(max_bytes) {}

std::optional<QString> RotatingLog::_open() {
    // Makes the call cheap for every append, and keeps setFileName away from an open file. Append
    // mode continues the log of an earlier run, whose size then counts towards the limit.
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
    // Fills the current file to the limit before moving on. With a limit of 100 and 90 bytes in
    // the file, 30 new bytes are split into 10 here and 20 in the next file, so a line may be cut
    // in two. max_bytes_ must be positive, or no pass would have room to write.
    while (!rest.isEmpty()) {
        if (file_.size() >= max_bytes_) {
            // The file is closed before it is renamed, and the older log removed first because
            // QFile::rename does not overwrite. If the rename fails, the fallback is to delete the
            // full log, giving up its text to keep the limit.
            file_.close();
            const QString older = path_ + QStringLiteral(".1");
            QFile::remove(older);
            if (!QFile::rename(path_, older)) QFile::remove(path_);
            if (auto problem = _open()) return problem;
        }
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
