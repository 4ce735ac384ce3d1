#include "app/server/launch_method.h"

#include <QFileInfo>
#include <QProcess>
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

QStringList search_path(const QProcessEnvironment& environment) {
    QStringList dirs = environment.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts);
    const QString home = environment.value(QStringLiteral("HOME"));
    if (!home.isEmpty()) dirs << home + QStringLiteral("/.local/bin");
    return dirs;
}

QString find_program(const QString& name, const QProcessEnvironment& environment) {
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
    if (!process.waitForFinished(QUESTION_TIMEOUT_MS)) {
        process.kill();
        process.waitForFinished(QUESTION_TIMEOUT_MS);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString quoted(const QString& argument) {
    if (!argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'"'))
        return argument;
    return u'"' + QString(argument).replace(u'"', QStringLiteral("\\\"")) + u'"';
}

}  // namespace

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
    if (!own_command.trimmed().isEmpty()) {
        QStringList words = QProcess::splitCommand(own_command);
        if (words.isEmpty()) return std::nullopt;
        QString first = words.takeFirst();
        if (first.startsWith(QLatin1String("~/")))
            first = environment.value(QStringLiteral("HOME")) + first.mid(1);
        const QString program = find_program(first, environment);
        if (program.isEmpty()) return std::nullopt;
        return LaunchMethod{Kind::command, program, words};
    }
    if (const QString program = find_program(QString::fromLatin1(EXECUTABLE_NAME), environment);
        !program.isEmpty())
        return LaunchMethod{Kind::executable, program, {}};
    if (const QString systemctl = find_program(QStringLiteral("systemctl"), environment);
        !systemctl.isEmpty() && answers_yes(systemctl,
                                            {QStringLiteral("--user"), QStringLiteral("cat"),
                                             QString::fromLatin1(UNIT_NAME)},
                                            environment))
        return LaunchMethod{Kind::unit, systemctl, {}};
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

}  // namespace ovelle
