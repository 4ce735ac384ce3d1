/*
 * Works out how a local Open WebUI can be started and builds the arguments that start and stop it.
 * LaunchFinder::find tries the user's own command, then an executable, and only then asks
 * systemctl, docker and podman side by side through BoundedCommand. _ask notes each question,
 * _answered fills in its answer, and _decide picks the winner once `pending_` is down to zero. The
 * result lies in `result_` when finished() is emitted.
 */
#include "app/server/launch_method.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "app/server/bounded_command.h"

#include "app/storage/server_address.h"

namespace ovelle {

namespace {

// The search knows these names only; a unit or container called otherwise needs a command of the
// user's own.
constexpr const char* EXECUTABLE_NAME = "open-webui";
constexpr const char* UNIT_NAME = "open-webui.service";
constexpr const char* CONTAINER_NAME = "open-webui";
// ~/.local/bin comes last, so a program on PATH wins over one of the same name there.
QStringList search_path(const QProcessEnvironment& environment) {
    QStringList dirs = environment.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts);
    const QString home = environment.value(QStringLiteral("HOME"));
    if (!home.isEmpty()) dirs << home + QStringLiteral("/.local/bin");
    return dirs;
}

// An empty result means not found. A name with a slash is taken as a path and not searched for.
QString find_program(const QString& name, const QProcessEnvironment& environment) {
    if (name.contains(u'/')) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name, search_path(environment));
}

// For reading only: an empty argument shows as "" instead of vanishing, and say "hi" becomes "say
// \"hi\"".
QString quoted(const QString& argument) {
    if (!argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'"'))
        return argument;
    return u'"' + QString(argument).replace(u'"', QStringLiteral("\\\"")) + u'"';
}

}  // namespace

// Shows the full path for an executable or a command, but only the file name of a known tool:
// "systemctl --user start open-webui.service".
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
            // An empty list means there is no stop command, as for an executable or the user's own
            // command.
            return {};
    }
}

LaunchSearch resolve_user_command(const QString& own_command,
                                  const QProcessEnvironment& environment) {
    const auto problem = [](const char* text, const QString& program = {}) {
        LaunchSearch search;
        search.command_problem = QCoreApplication::translate("ovelle::LaunchFinder", text);
        if (!program.isEmpty()) search.command_problem = search.command_problem.arg(program);
        return search;
    };
    // Splits at spaces and honours double quotes, but no shell is involved: variables and
    // wildcards stay as typed.
    QStringList words = QProcess::splitCommand(own_command);
    if (words.isEmpty() || words.first().isEmpty())
        return problem(QT_TRANSLATE_NOOP("ovelle::LaunchFinder", "it names no program"));
    QString first = words.takeFirst();
    // With no shell to do it, "~/" is expanded here. mid(1) keeps the slash: "~/bin/x" with the
    // home /home/me becomes "/home/me/bin/x".
    if (first.startsWith(QLatin1String("~/")))
        first = environment.value(QStringLiteral("HOME")) + first.mid(1);
    if (first.contains(u'/')) {
        const QFileInfo info(first);
        if (!info.exists())
            return problem(QT_TRANSLATE_NOOP("ovelle::LaunchFinder", "there is no file “%1”"),
                           first);
        if (!info.isFile() || !info.isExecutable())
            return problem(
                QT_TRANSLATE_NOOP("ovelle::LaunchFinder", "“%1” is not an executable file"), first);
        // Made absolute now, so a later change of the working directory does not matter. `words`
        // holds just the arguments, as the program was taken out above.
        return {LaunchMethod{LaunchMethod::Kind::command, info.absoluteFilePath(), words}, {}, {}};
    }
    const QString program = find_program(first, environment);
    if (program.isEmpty())
        return problem(QT_TRANSLATE_NOOP("ovelle::LaunchFinder",
                                         "no program “%1” was found on PATH or in ~/.local/bin"),
                       first);
    return {LaunchMethod{LaunchMethod::Kind::command, program, words}, {}, {}};
}

std::optional<LaunchMethod> find_executable(const QProcessEnvironment& environment) {
    const QString program = find_program(QString::fromLatin1(EXECUTABLE_NAME), environment);
    if (program.isEmpty()) return std::nullopt;
    // No arguments are stored, since start_arguments builds them from the address.
    return LaunchMethod{LaunchMethod::Kind::executable, program, {}};
}

LaunchFinder::LaunchFinder(QProcessEnvironment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {}

LaunchFinder::~LaunchFinder() {
    _give_up();
}

// Drops a search under way. The commands are disconnected before they are ended, or their late
// finished() would count down `pending_` of the next search. QPointer is needed because a command
// deletes itself after reporting.
void LaunchFinder::_give_up() {
    for (const QPointer<BoundedCommand>& question : questions_) {
        if (!question) continue;
        question->disconnect(this);
        question->end();
    }
    questions_.clear();
    answers_.clear();
    unanswered_.clear();
    pending_ = 0;
}

// Some paths emit finished() before this returns, so a caller has to connect first. A new call
// replaces a search that still runs.
void LaunchFinder::find(const QString& own_command, Depth depth) {
    using Kind = LaunchMethod::Kind;
    _give_up();
    if (!own_command.trimmed().isEmpty()) {
        // A command that does not resolve ends the search with its problem; nothing else is tried
        // in its place.
        result_ = resolve_user_command(own_command, environment_);
        emit finished();
        return;
    }
    if (auto executable = find_executable(environment_)) {
        result_ = LaunchSearch{std::move(executable), {}, {}};
        emit finished();
        return;
    }
    if (depth == Depth::files) {
        // Starts no process here: the method found by the last full search stands in, if there was
        // one.
        result_ = LaunchSearch{asked_method_, {}, {}};
        emit finished();
        return;
    }
    // The order of the questions is the order of preference: unit, docker, podman.
    _ask(QStringLiteral("systemctl"),
         {QStringLiteral("--user"), QStringLiteral("cat"), QString::fromLatin1(UNIT_NAME)},
         Kind::unit);
    for (const auto& [name, kind] :
         {std::pair{"docker", Kind::docker}, std::pair{"podman", Kind::podman}})
        _ask(QString::fromLatin1(name),
             {QStringLiteral("container"), QStringLiteral("inspect"),
              QString::fromLatin1(CONTAINER_NAME)},
             kind);
    // None of the three programs is installed, so no answer will come to trigger the decision.
    if (pending_ == 0) _decide();
}

void LaunchFinder::_ask(const QString& name, const QStringList& question, LaunchMethod::Kind kind) {
    const QString program = find_program(name, environment_);
    if (program.isEmpty()) return;
    // Entered before the answer is known, so that `answers_` keeps the order of asking and not
    // that of answering.
    answers_.push_back({LaunchMethod{kind, program, {}}, std::nullopt});
    ++pending_;
    auto* command = new BoundedCommand(program, question, environment_, QUESTION_BOUND_MS, this);
    questions_ << command;
    // Connecting after the start is early enough: BoundedCommand reports even a failed start from
    // the event loop. For the same reason `pending_` cannot reach zero while find() is still
    // asking.
    connect(command, &BoundedCommand::finished, this,
            [this, kind, name](const BoundedCommand::Outcome& outcome) {
                _answered(kind, name, outcome.succeeded(), outcome.timed_out);
            });
}

void LaunchFinder::_answered(LaunchMethod::Kind kind, const QString& name, bool yes,
                             bool timed_out) {
    for (auto& [method, answer] : answers_)
        if (method.kind == kind) answer = yes;
    // A timeout counts as a no in `answers_`, and the name is kept so that the result can tell the
    // two apart.
    if (timed_out) unanswered_ << name;
    if (--pending_ == 0) _decide();
}

void LaunchFinder::_decide() {
    // In the order of the search: the first that said yes.
    asked_method_.reset();
    for (const auto& [method, answer] : answers_)
        if (answer.value_or(false)) {
            asked_method_ = method;
            break;
        }
    // Both can be set: when systemctl timed out and docker said yes, the result holds docker and
    // names systemctl as unanswered.
    result_ = LaunchSearch{asked_method_, {}, unanswered_};
    // Cleared before the signal, because a slot may call find() again and clearing afterwards
    // would wipe the new search.
    questions_.clear();
    answers_.clear();
    unanswered_.clear();
    emit finished();
}

}  // namespace ovelle
