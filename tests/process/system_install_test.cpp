// Ovelle installed the way a Debian user installs it: the package cpack makes, its control
// file, file list and lintian's word on it; installed into a scratch root with dpkg --root
// (the system's own packages and files are never touched), started from there by unprivileged
// users with the engine's sandbox on, upgraded and removed. Under that system-wide ROOT, which
// no user can write, each user keeps their own login and settings below $XDG_DATA_HOME.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "app/storage/build_info.h"
#include "support/child_process.h"
#include "support/eventually.h"
#include "support/process.h"
#include "support/standin_webui.h"
#include "support/x_input.h"

namespace {

using namespace testing_support;

const std::string VERSION = ovelle::build_info::VERSION;
const std::string APP_ID = ovelle::build_info::APP_ID;

std::string tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name)).toStdString();
}

QByteArray read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything below `dir`, relative to it, links not followed; folders end in '/'.
QStringList tree(const QString& dir) {
    QStringList found;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        found << QDir(dir).relativeFilePath(path) + (info.isDir() && !info.isSymLink() ? "/" : "");
    }
    found.sort();
    return found;
}

int mode_of(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The package, made once for the whole binary.
QString g_package;
std::string g_pack_output;

// A user id without an account, for a run as an ordinary user; the sandbox needs the user
// namespaces such a user may make.
class OrdinaryUser {
public:
    explicit OrdinaryUser(uid_t uid, const QString& home) : uid_(uid), home_(home) {}

    // Why this machine cannot run the program as that user, or nothing.
    static std::optional<std::string> unavailable() {
        if (::geteuid() != 0) return "acting as other users needs root (the suite runs as root)";
        const ProcessResult probe =
            run_process({tool("setpriv"), "--reuid=61100", "--regid=61100", "--clear-groups",
                         tool("unshare"), "--user", "--map-root-user", "true"});
        if (probe.exit_status != 0)
            return "this machine does not let an unprivileged user make a user namespace, "
                   "which the engine's sandbox needs";
        return std::nullopt;
    }

    // HOME, the XDG folders and the runtime folder, all the user's own.
    void make_home() const {
        for (const char* sub : {"", "/share", "/cache", "/config", "/runtime", "/tmp"}) {
            const QString dir = home_ + sub;
            QDir().mkpath(dir);
            ::chown(QFile::encodeName(dir).constData(), uid_, uid_);
            ::chmod(QFile::encodeName(dir).constData(), 0700);
        }
    }
    std::map<std::string, std::string> env(const std::string& display) const {
        const std::string home = home_.toStdString();
        return {{"HOME", home},
                {"XDG_DATA_HOME", home + "/share"},
                {"XDG_CACHE_HOME", home + "/cache"},
                {"XDG_CONFIG_HOME", home + "/config"},
                {"XDG_RUNTIME_DIR", home + "/runtime"},
                {"TMPDIR", home + "/tmp"},
                {"DISPLAY", display}};
    }
    // As that user, the sandbox on: the suite's own switch for root is dropped.
    std::vector<std::string> command(const std::vector<std::string>& argv) const {
        std::vector<std::string> full{tool("env"),
                                      "-u",
                                      "QTWEBENGINE_DISABLE_SANDBOX",
                                      tool("setpriv"),
                                      "--reuid=" + std::to_string(uid_),
                                      "--regid=" + std::to_string(uid_),
                                      "--clear-groups",
                                      "--"};
        full.insert(full.end(), argv.begin(), argv.end());
        return full;
    }
    ProcessResult run(const std::vector<std::string>& argv) const {
        return run_process(command(argv), env(""));
    }
    QString data_folder() const { return home_ + "/share/ovelle/data"; }

private:
    uid_t uid_;
    QString home_;
};

// The main window of the program running on `display`, once it shows.
std::string main_window_of(pid_t pid) {
    for (const std::string& id : find_windows({"--onlyvisible", "--pid", std::to_string(pid)})) {
        const WindowSize size = window_size(id);
        if (size.width >= 600 && size.height >= 400) return id;
    }
    return {};
}

// A scratch root with an empty dpkg database of its own; dpkg logs nowhere.
class ScratchRoot {
public:
    ScratchRoot() {
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);  // reachable by any user
        for (const char* sub : {"info", "updates", "triggers"}) QDir().mkpath(admin() + "/" + sub);
        for (const char* file : {"status", "available"}) {
            QFile f(admin() + "/" + file);
            f.open(QIODevice::WriteOnly);
        }
    }
    QString path() const { return dir_.path(); }
    QString admin() const { return dir_.path() + "/var/lib/dpkg"; }
    // dpkg in the scratch root: its dependencies are the system's, not the scratch's.
    ProcessResult dpkg(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{tool("dpkg"), "--root=" + path().toStdString(),
                                      "--log=/dev/null", "--force-depends"};
        if (::geteuid() != 0) argv.push_back("--force-not-root");
        argv.insert(argv.end(), args.begin(), args.end());
        return run_process(argv);
    }
    std::string status_of(const char* package) const {
        return run_process({tool("dpkg-query"), "--admindir=" + admin().toStdString(), "-W",
                            "-f=${Status} ${Version}", package})
            .out;
    }
    // What is there outside dpkg's own database.
    QStringList files() const {
        QStringList found;
        for (const QString& entry : tree(path()))
            if (!entry.startsWith("var/")) found << entry;
        return found;
    }

private:
    QTemporaryDir dir_;
};

class SystemInstall : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static QTemporaryDir out;
        if (tool("dpkg-deb").empty() || tool("dpkg-shlibdeps").empty()) return;
        const ProcessResult pack =
            run_process({OVELLE_CPACK, "-G", "DEB", "--config",
                         OVELLE_BUILD_DIR "/CPackConfig.cmake", "-B", out.path().toStdString()});
        g_pack_output = pack.out + pack.err;
        const QString file =
            out.path() + QString::fromStdString("/ovelle_" + VERSION + "_amd64.deb");
        if (pack.exit_status == 0 && QFileInfo(file).isFile()) g_package = file;
    }
    void SetUp() override {
        if (tool("dpkg-deb").empty() || tool("dpkg-shlibdeps").empty())
            GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps (dpkg-dev) is missing";
        ASSERT_FALSE(g_package.isEmpty()) << g_pack_output;
    }
    static std::string field(const char* name) {
        std::string value =
            run_process({tool("dpkg-deb"), "-f", g_package.toStdString(), name}).out;
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }
};

TEST_F(SystemInstall, ControlFileNamesThePackageAndWhatItNeeds) {
    EXPECT_EQ(field("Package"), "ovelle");
    EXPECT_EQ(field("Version"), VERSION);
    EXPECT_EQ(field("Architecture"), "amd64");
    EXPECT_EQ(field("Section"), "web");
    EXPECT_FALSE(field("Maintainer").empty());
    EXPECT_FALSE(field("Description").empty());
    const std::string depends = field("Depends");
    // From dpkg-shlibdeps on the binaries, and what they load or start by name.
    for (const char* needed : {"libqt6webenginewidgets6", "libqt6widgets6", "libicu72", "libc6",
                               "libqt6webenginecore6-bin", "libcurl4", "ca-certificates"})
        EXPECT_NE(depends.find(needed), std::string::npos) << needed << " not in " << depends;
    std::cout << "Package: " << QFileInfo(g_package).fileName().toStdString() << ", "
              << QFileInfo(g_package).size() << " bytes\nDepends: " << depends << "\n";
}

TEST_F(SystemInstall, FileListIsTheInstalledLayoutUnderUsr) {
    const ProcessResult listing = run_process({tool("dpkg-deb"), "-c", g_package.toStdString()});
    ASSERT_EQ(listing.exit_status, 0);
    QStringList paths;
    for (const QString& line :
         QString::fromStdString(listing.out).split('\n', Qt::SkipEmptyParts)) {
        const qsizetype at = line.indexOf(" ./");
        ASSERT_GE(at, 0) << line.toStdString();
        paths << line.mid(at + 2);
    }
    for (const QString& path : paths) {
        EXPECT_TRUE(path.startsWith("/usr/")) << path.toStdString();
        EXPECT_FALSE(path.split('/').contains("data")) << path.toStdString();
    }
    const QString id = QString::fromStdString(APP_ID);
    for (const QString& wanted :
         {QString("/usr/bin/ovelle -> ../lib/ovelle/ovelle"),
          QString("/usr/bin/ovelle-update-check -> ../lib/ovelle/ovelle-update-check"),
          QString("/usr/lib/ovelle/ovelle"), QString("/usr/lib/ovelle/ovelle-update-check"),
          QString("/usr/lib/ovelle/assets/css/default.qss"),
          QString("/usr/lib/ovelle/assets/css/controls/default-check@2x.png"),
          QString("/usr/lib/ovelle/assets/images/app_icon.png"),
          "/usr/share/applications/" + id + ".desktop",
          "/usr/share/metainfo/" + id + ".metainfo.xml",
          "/usr/share/icons/hicolor/256x256/apps/" + id + ".png",
          QString("/usr/share/man/man1/ovelle.1.gz"),
          QString("/usr/share/man/man1/ovelle-update-check.1.gz"),
          QString("/usr/share/doc/ovelle/copyright"),
          QString("/usr/share/doc/ovelle/changelog.gz")})
        EXPECT_TRUE(paths.contains(wanted)) << wanted.toStdString();
}

// lintian: no errors and no warnings; what it says below those is printed.
TEST_F(SystemInstall, LintianFindsNoErrorsOrWarnings) {
    if (tool("lintian").empty()) GTEST_SKIP() << "lintian is missing (Debian package lintian)";
    const ProcessResult check =
        run_process({tool("lintian"), "--display-info", "--pedantic", g_package.toStdString()});
    std::cout << check.out;
    for (const QString& line : QString::fromStdString(check.out).split('\n'))
        EXPECT_FALSE(line.startsWith("E: ") || line.startsWith("W: ")) << line.toStdString();
    EXPECT_NE(check.exit_status, 2) << check.err;  // 2: lintian itself failed
}

// Installed, started by an ordinary user, upgraded to a newer build and removed: the user's
// data stays theirs and untouched, and nothing of the package is left.
TEST_F(SystemInstall, InstallRunUpgradeAndRemoveLeaveNothingBehind) {
    const ScratchRoot scratch;
    const ProcessResult install = scratch.dpkg({"-i", g_package.toStdString()});
    ASSERT_EQ(install.exit_status, 0) << install.out << install.err;
    EXPECT_EQ(scratch.status_of("ovelle"), "install ok installed " + VERSION);
    const QString root = scratch.path() + "/usr/lib/ovelle";
    EXPECT_TRUE(QFileInfo(scratch.path() + "/usr/bin/ovelle").isSymLink());
    EXPECT_EQ(mode_of(root), 0755);

    // The installed program, started through /usr/bin as an ordinary user.
    QTemporaryDir homes;
    ::chmod(QFile::encodeName(homes.path()).constData(), 0755);
    const OrdinaryUser user(61101, homes.path() + "/user");
    QStringList data_before;
    if (const auto why = OrdinaryUser::unavailable()) {
        std::cout << "Not started as an ordinary user: " << *why << "\n";
    } else if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::cout << "Not started: no X display (scripts/test provides one)\n";
    } else {
        user.make_home();
        StandInWebUi webui;
        ChildProcess program(user.command({(scratch.path() + "/usr/bin/ovelle").toStdString()}),
                             user.env(qEnvironmentVariable("DISPLAY").toStdString()),
                             (homes.path() + "/output.log").toStdString());
        ASSERT_TRUE(webui.wait_for_loads(1, 30000))
            << read_file(homes.path() + "/output.log").data();
        ASSERT_TRUE(eventually([&] { return !main_window_of(program.pid()).empty(); }, 30000));
        ::kill(program.pid(), SIGTERM);  // ends through Exit
        EXPECT_EQ(program.wait_for_exit(30000), std::optional<int>(0));
        EXPECT_TRUE(QFileInfo(user.data_folder() + "/web_profile/storage").isDir());
        EXPECT_FALSE(QFileInfo::exists(root + "/data"));
        data_before = tree(user.data_folder());
        EXPECT_FALSE(data_before.isEmpty());
    }

    // A newer build: the same package with a later version, one shipped picture fewer.
    QTemporaryDir work;
    const QString unpacked = work.path() + "/unpacked";
    ASSERT_EQ(run_process({tool("dpkg-deb"), "-R", g_package.toStdString(), unpacked.toStdString()})
                  .exit_status,
              0);
    QByteArray control = read_file(unpacked + "/DEBIAN/control");
    control.replace(QByteArray("Version: ") + VERSION.c_str(),
                    QByteArray("Version: ") + VERSION.c_str() + "+1");
    QFile control_file(unpacked + "/DEBIAN/control");
    ASSERT_TRUE(control_file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    control_file.write(control);
    control_file.close();
    const QString dropped = "usr/lib/ovelle/assets/css/controls/light-radio@2x.png";
    ASSERT_TRUE(QFile::remove(unpacked + "/" + dropped));
    QFile md5sums(unpacked + "/DEBIAN/md5sums");
    ASSERT_TRUE(md5sums.open(QIODevice::ReadOnly));
    QByteArray sums;
    for (const QByteArray& line : md5sums.readAll().split('\n'))
        if (!line.isEmpty() && !line.endsWith(dropped.toUtf8())) sums += line + '\n';
    md5sums.close();
    ASSERT_TRUE(md5sums.open(QIODevice::WriteOnly | QIODevice::Truncate));
    md5sums.write(sums);
    md5sums.close();
    const QString newer = work.path() + "/newer.deb";
    const ProcessResult build = run_process({tool("dpkg-deb"), "--root-owner-group", "-b",
                                             unpacked.toStdString(), newer.toStdString()});
    ASSERT_EQ(build.exit_status, 0) << build.err;
    const ProcessResult upgrade = scratch.dpkg({"-i", newer.toStdString()});
    ASSERT_EQ(upgrade.exit_status, 0) << upgrade.out << upgrade.err;
    EXPECT_EQ(scratch.status_of("ovelle"), "install ok installed " + VERSION + "+1");
    EXPECT_FALSE(QFileInfo::exists(scratch.path() + "/" + dropped));
    EXPECT_TRUE(QFileInfo(root + "/assets/css/controls/light-radio.png").isFile());
    if (!data_before.isEmpty()) {
        EXPECT_EQ(tree(user.data_folder()), data_before);
    }

    const ProcessResult remove = scratch.dpkg({"-r", "ovelle"});
    ASSERT_EQ(remove.exit_status, 0) << remove.out << remove.err;
    EXPECT_EQ(scratch.files(), QStringList()) << scratch.files().join(", ").toStdString();
    if (!data_before.isEmpty()) {
        EXPECT_EQ(tree(user.data_folder()), data_before);
    }
}

// Under a ROOT no user can write, two users each sign in, change a setting and start again:
// each finds their own login and setting, in a data folder no one else can read.
TEST_F(SystemInstall, UsersOfASystemWideRootKeepTheirOwnLoginAndSettings) {
    if (const auto why = OrdinaryUser::unavailable()) GTEST_SKIP() << *why;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X display";
    const ScratchRoot scratch;
    ASSERT_EQ(scratch.dpkg({"-i", g_package.toStdString()}).exit_status, 0);
    const std::string program = (scratch.path() + "/usr/bin/ovelle").toStdString();
    QTemporaryDir homes;
    ::chmod(QFile::encodeName(homes.path()).constData(), 0755);
    const OrdinaryUser ada(61102, homes.path() + "/ada"), bob(61103, homes.path() + "/bob");
    ada.make_home();
    bob.make_home();
    const std::string display = qEnvironmentVariable("DISPLAY").toStdString();
    StandInWebUi webui;

    // Signed in by the page itself; ada also zooms in, which is saved in her settings.
    const auto first_run = [&](const OrdinaryUser& user, const std::string& name, bool zoom) {
        webui.set_auto_login(name);
        ChildProcess running(user.command({program}), user.env(display));
        ASSERT_TRUE(eventually([&] { return webui.last_load().signed_in_as == name; }, 30000));
        std::string window;
        ASSERT_TRUE(eventually([&] { return !(window = main_window_of(running.pid())).empty(); }));
        if (zoom) {
            const WindowSize size = window_size(window);
            pointer_at(window, size.width / 2, size.height / 2, {"click", "1"});
            ASSERT_TRUE(eventually([&] {
                press_keys({"ctrl+plus"});
                return read_file(user.data_folder() + "/settings.json").contains("zoom_factor");
            }));
        }
        ::kill(running.pid(), SIGTERM);
        EXPECT_EQ(running.wait_for_exit(30000), std::optional<int>(0));
    };
    first_run(ada, "ada", true);
    first_run(bob, "bob", false);

    webui.set_auto_login("");
    for (const auto* user : {&ada, &bob}) {
        const std::string name = user == &ada ? "ada" : "bob";
        SCOPED_TRACE(name);
        const int before = webui.loads();
        ChildProcess running(user->command({program}), user->env(display));
        ASSERT_TRUE(webui.wait_for_loads(before + 1, 30000));
        EXPECT_EQ(webui.last_load().signed_in_as, name);  // their own cookie, kept on disk
        ::kill(running.pid(), SIGTERM);
        EXPECT_EQ(running.wait_for_exit(30000), std::optional<int>(0));
    }
    EXPECT_TRUE(read_file(ada.data_folder() + "/settings.json").contains("zoom_factor"));
    EXPECT_FALSE(read_file(bob.data_folder() + "/settings.json").contains("zoom_factor"));
    EXPECT_FALSE(QFileInfo::exists(scratch.path() + "/usr/lib/ovelle/data"));
    for (const auto* user : {&ada, &bob}) {
        const QString own = QFileInfo(user->data_folder()).absolutePath();
        EXPECT_EQ(mode_of(own), 0700) << own.toStdString();
        EXPECT_EQ(mode_of(user->data_folder()), 0700);
    }
    // Neither can read the other's.
    EXPECT_NE(bob.run({tool("ls"), ada.data_folder().toStdString()}).exit_status, 0);
    EXPECT_NE(ada.run({tool("ls"), bob.data_folder().toStdString()}).exit_status, 0);
}

}  // namespace
