// How a local Open WebUI is found and its log kept: the user's command is split without a
// shell, each way of starting is found where it lives, and the log never grows past its bound.
//
// The unit and container ways are found through fake `systemctl`, `docker` and `podman`
// scripts on PATH that log their arguments and answer with an exit status.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <signal.h>

#include <cerrno>

#include "app/server/bounded_command.h"
#include "app/server/launch_method.h"
#include "app/server/rotating_log.h"

namespace {

using namespace ovelle;
using Kind = LaunchMethod::Kind;
using Depth = LaunchFinder::Depth;

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "launch_method_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop until `done` or 30 s (generous: processes on a loaded machine).
template <typename Done>
bool loop_until(Done done) {
    application();
    QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// One search, run to its end.
LaunchSearch search_for(const QString& own_command, const QProcessEnvironment& environment,
                        Depth depth = Depth::everything, LaunchFinder* reused = nullptr) {
    application();
    std::optional<LaunchFinder> own;
    LaunchFinder& finder = reused ? *reused : own.emplace(environment);
    bool done = false;
    QObject::connect(&finder, &LaunchFinder::finished, [&done] { done = true; });
    finder.find(own_command, depth);
    EXPECT_TRUE(loop_until([&] { return done; }));
    finder.disconnect();
    return finder.result();
}

std::optional<LaunchMethod> find_launch_method(const QString& own_command,
                                               const QProcessEnvironment& environment) {
    return search_for(own_command, environment).method;
}

bool gone(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A folder of fake programs and a home of their own.
class FakePrograms {
public:
    FakePrograms() { QDir(home()).mkpath(QStringLiteral(".local/bin")); }
    QString bin() const { return dir_.path() + QStringLiteral("/bin"); }
    QString home() const { return dir_.path() + QStringLiteral("/home"); }
    QString log() const { return dir_.path() + QStringLiteral("/calls.log"); }

    // A script that logs its name and arguments and exits with `status` when its arguments
    // are `answers_to`, with 1 otherwise.
    void add(const QString& where, const QString& name, const QString& answers_to = {},
             int status = 0) const {
        QDir().mkpath(where);
        QFile file(where + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n"
                                  "[ \"$*\" = \"%3\" ] && exit %4\nexit 1\n")
                       .arg(name, log(), answers_to)
                       .arg(status)
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), bin());
        environment.insert(QStringLiteral("HOME"), home());
        return environment;
    }
    QString calls() const {
        QFile file(log());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir dir_;
};

TEST(LaunchMethods, EachWayIsFoundWhereItLives) {
    struct Row {
        const char* what;
        std::vector<std::pair<const char*, const char*>> programs;  // name, the question it answers
        bool in_local_bin;
        Kind kind;
        const char* description;  // with BIN for the folder of the programs
    };
    const Row table[] = {
        {"an executable on PATH",
         {{"open-webui", ""}},
         false,
         Kind::executable,
         "BIN/open-webui serve --host 127.0.0.1 --port 8080"},
        {"an executable in ~/.local/bin",
         {{"open-webui", ""}},
         true,
         Kind::executable,
         "HOME/.local/bin/open-webui serve --host 127.0.0.1 --port 8080"},
        {"the executable before a unit",
         {{"open-webui", ""}, {"systemctl", "--user cat open-webui.service"}},
         false,
         Kind::executable,
         "BIN/open-webui serve --host 127.0.0.1 --port 8080"},
        {"a user unit",
         {{"systemctl", "--user cat open-webui.service"}},
         false,
         Kind::unit,
         "systemctl --user start open-webui.service"},
        {"a docker container",
         {{"docker", "container inspect open-webui"}},
         false,
         Kind::docker,
         "docker start open-webui"},
        {"a podman container",
         {{"docker", "never"}, {"podman", "container inspect open-webui"}},
         false,
         Kind::podman,
         "podman start open-webui"},
    };
    for (const Row& row : table) {
        FakePrograms fake;
        for (const auto& [name, question] : row.programs)
            fake.add(row.in_local_bin ? fake.home() + "/.local/bin" : fake.bin(),
                     QString::fromLatin1(name), QString::fromLatin1(question));
        const auto method = find_launch_method(QString(), fake.environment());
        ASSERT_TRUE(method) << row.what;
        EXPECT_EQ(method->kind, row.kind) << row.what;
        const QUrl address(QStringLiteral("http://127.0.0.1:8080/"));
        EXPECT_EQ(method->description(address), QString::fromLatin1(row.description)
                                                    .replace("BIN", fake.bin())
                                                    .replace("HOME", fake.home()))
            << row.what;
    }
}

TEST(LaunchMethods, NothingIsFoundWithoutAWay) {
    FakePrograms fake;
    fake.add(fake.bin(), QStringLiteral("systemctl"), QStringLiteral("never"));
    fake.add(fake.bin(), QStringLiteral("docker"), QStringLiteral("never"));
    EXPECT_FALSE(find_launch_method(QString(), fake.environment()));
    // It asked and heard no.
    EXPECT_TRUE(fake.calls().contains("systemctl --user cat open-webui.service"));
    EXPECT_TRUE(fake.calls().contains("docker container inspect open-webui"));
}

// Double quotes group words (QProcess::splitCommand); nothing else of a shell's is done.
TEST(LaunchMethods, TheUsersCommandIsSplitNeverGivenToAShell) {
    FakePrograms fake;
    fake.add(fake.bin(), QStringLiteral("uvx"));
    fake.add(fake.bin(), QStringLiteral("open-webui"));
    const auto method = find_launch_method(
        QStringLiteral("uvx --python 3.11 \"open-webui@latest\" serve \"; touch x\" $HOME"),
        fake.environment());
    ASSERT_TRUE(method);
    EXPECT_EQ(method->kind, Kind::command);
    EXPECT_EQ(method->program, fake.bin() + "/uvx");
    EXPECT_EQ(
        method->start_arguments(QUrl(QStringLiteral("http://127.0.0.1:8080/"))),
        QStringList({"--python", "3.11", "open-webui@latest", "serve", "; touch x", "$HOME"}));
    // A command whose program is nowhere: nothing, not the executable instead.
    EXPECT_FALSE(find_launch_method(QStringLiteral("no-such-program serve"), fake.environment()));
}

// The user's command that cannot start is named with the reason, and nothing else is offered.
TEST(LaunchMethods, AUsersCommandThatCannotStartSaysWhy) {
    FakePrograms fake;
    fake.add(fake.bin(), QStringLiteral("open-webui"));
    QFile plain(fake.bin() + "/not-a-program");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        QString command;
        QString problem;
    } table[] = {
        {"no-such-program serve",
         "no program \u201cno-such-program\u201d was found on PATH or in ~/.local/bin"},
        {fake.bin() + "/missing serve", "there is no file \u201c" + fake.bin() + "/missing\u201d"},
        {fake.bin() + "/not-a-program",
         "\u201c" + fake.bin() + "/not-a-program\u201d is not an executable file"},
        {fake.bin(), "\u201c" + fake.bin() + "\u201d is not an executable file"},
        {"\"\"", "it names no program"},
    };
    for (const auto& row : table) {
        const LaunchSearch search = search_for(row.command, fake.environment());
        EXPECT_FALSE(search.method) << row.command.toStdString();
        EXPECT_EQ(search.command_problem, row.problem) << row.command.toStdString();
    }
    const LaunchSearch fine = search_for("open-webui serve --port 8080", fake.environment());
    ASSERT_TRUE(fine.method);
    EXPECT_TRUE(fine.command_problem.isEmpty());
    // What the page shows is what runs: the saved command as it is, the program looked up.
    EXPECT_EQ(fine.method->description(QUrl("http://127.0.0.1:8080/")),
              fake.bin() + "/open-webui serve --port 8080");
}

// A container engine that hangs: the search returns at once, gives the question up at its
// bound, says which program did not answer, and leaves nothing of it running.
TEST(LaunchMethods, AHangingEngineIsGivenUpWithItsChildren) {
    FakePrograms fake;
    QDir().mkpath(fake.bin());
    QFile script(fake.bin() + "/docker");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\n/bin/sleep 60 & echo $! > '%1/sleep.pid'\nwait\n")
                     .arg(fake.bin())
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    application();
    LaunchFinder finder(fake.environment());
    bool done = false;
    QObject::connect(&finder, &LaunchFinder::finished, [&done] { done = true; });
    QElapsedTimer asked;
    asked.start();
    finder.find(QString(), Depth::everything);
    EXPECT_LT(asked.elapsed(), 500);  // nothing waited for docker
    EXPECT_TRUE(finder.searching());
    ASSERT_TRUE(loop_until([&] { return done; }));
    EXPECT_GE(asked.elapsed(), LaunchFinder::QUESTION_BOUND_MS * 9 / 10);  // a coarse timer
    EXPECT_FALSE(finder.result().method);
    EXPECT_EQ(finder.result().unanswered, QStringList{"docker"});
    QFile pid_file(fake.bin() + "/sleep.pid");
    ASSERT_TRUE(pid_file.open(QIODevice::ReadOnly));
    const qint64 sleep_pid = pid_file.readAll().trimmed().toLongLong();
    ASSERT_GT(sleep_pid, 0);
    EXPECT_TRUE(loop_until([&] { return gone(sleep_pid); }));
}

// The timer's search looks at files only: a container found earlier stays found, an
// executable installed meanwhile is found, and no program is asked.
TEST(LaunchMethods, AFilesOnlySearchAsksNoProgram) {
    FakePrograms fake;
    fake.add(fake.bin(), QStringLiteral("docker"), QStringLiteral("container inspect open-webui"));
    application();
    LaunchFinder finder(fake.environment());
    ASSERT_EQ(search_for({}, fake.environment(), Depth::everything, &finder).method->kind,
              Kind::docker);
    QFile::remove(fake.log());
    EXPECT_EQ(search_for({}, fake.environment(), Depth::files, &finder).method->kind, Kind::docker);
    fake.add(fake.home() + "/.local/bin", QStringLiteral("open-webui"));
    EXPECT_EQ(search_for({}, fake.environment(), Depth::files, &finder).method->kind,
              Kind::executable);
    EXPECT_TRUE(fake.calls().isEmpty());
}

TEST(RotatingLogTest, NeverGrowsPastItsBound) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/logs/open-webui.log");
    constexpr qint64 bound = 4096;
    RotatingLog log(path, bound);
    const QByteArray line = QByteArray(99, 'x') + '\n';
    for (int i = 0; i < 200; ++i) {
        ASSERT_FALSE(log.append(line));
        EXPECT_LE(QFileInfo(path).size(), bound);
        EXPECT_LE(QFileInfo(path + ".1").size(), bound);
    }
    EXPECT_TRUE(QFile::exists(path + ".1"));
    EXPECT_FALSE(QFile::exists(path + ".2"));
    // Nothing was lost but what rotated out: the two files end with the last lines written.
    QFile last(path);
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    EXPECT_TRUE(last.readAll().endsWith(line));
    // A write larger than the bound is spread over rotations, still within it.
    ASSERT_FALSE(log.append(QByteArray(3 * bound, 'y')));
    EXPECT_LE(QFileInfo(path).size(), bound);
}

}  // namespace
