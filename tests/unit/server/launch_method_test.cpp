// How a local Open WebUI is found and its log kept: the user's command is split without a
// shell, each way of starting is found where it lives, and the log never grows past its bound.
//
// The unit and container ways are found through fake `systemctl`, `docker` and `podman`
// scripts on PATH that log their arguments and answer with an exit status.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/server/launch_method.h"
#include "app/server/rotating_log.h"

namespace {

using namespace ovelle;
using Kind = LaunchMethod::Kind;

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
