// Where the data folder is: ROOT/data where ROOT can be written, the user's own folder below
// $XDG_DATA_HOME where it cannot, on real trees (a read-only ROOT is a read-only bind mount
// in a private mount namespace for root, a folder without write permission for others).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/storage/paths.h"
#include "app/storage/themes.h"
#include "json/json.h"
#include "support/in_child.h"

namespace {

using namespace ovelle;
using testing_support::in_child;

// `path` made read-only for this process; what kept it from being so otherwise.
std::string make_read_only(const QString& path) {
    const QByteArray where = QFile::encodeName(path);
    if (::geteuid() != 0)
        return ::chmod(where.constData(), 0555) == 0 ? "" : "skip: cannot chmod the root";
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "skip: a private mount namespace needs root (unshare --mount): " +
               std::string(std::strerror(errno));
    if (::mount(where.constData(), where.constData(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
            0)
        return "skip: cannot bind-mount read-only: " + std::string(std::strerror(errno));
    return "";
}

int mode_of(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Both folders in a throwaway of their own.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(root()));
        ASSERT_TRUE(QDir().mkpath(user_data_home()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(user_data_home()));
    }
    void TearDown() override {
        ::chmod(QFile::encodeName(root()).constData(), 0755);  // so that it can be removed
        qunsetenv("XDG_DATA_HOME");
    }
    QString root() const { return dir.path() + "/root"; }
    QString user_data_home() const { return dir.path() + "/share"; }
    QString user_data() const { return user_data_home() + "/ovelle/data"; }
    QTemporaryDir dir;
};

TEST_F(DataFolder, AWritableRootKeepsItsData) {
    set_install_root(root());
    EXPECT_EQ(paths().DATA_DIR, root() + "/data");
    EXPECT_EQ(paths().SETTINGS_FILE, root() + "/data/settings.json");
    EXPECT_EQ(paths().WEB_STORAGE_DIR, root() + "/data/web_profile/storage");
    EXPECT_EQ(paths().RETIRED_DATA_DIR, root() + "/data.old");
    EXPECT_EQ(paths().WINDOW_GEOMETRY_FILE, root() + "/data/window_geometry");
    EXPECT_EQ(paths().USER_CSS_DIR, user_data_home() + "/ovelle/css");
    EXPECT_FALSE(QFileInfo::exists(user_data_home() + "/ovelle"));  // nothing made there
}

// The same layout below the user's folder, which only its user can enter.
TEST_F(DataFolder, AReadOnlyRootKeepsEachUsersDataInTheirOwnFolder) {
    EXPECT_CHILD_REPORT_EMPTY(in_child([&]() -> std::string {
        if (auto problem = make_read_only(root()); !problem.empty()) return problem;
        set_install_root(root());
        std::string report;
        const auto expect = [&](const QString& actual, const QString& wanted) {
            if (actual != wanted)
                report += actual.toStdString() + " instead of " + wanted.toStdString() + "\n";
        };
        expect(paths().DATA_DIR, user_data());
        expect(paths().SETTINGS_FILE, user_data() + "/settings.json");
        expect(paths().WEB_STORAGE_DIR, user_data() + "/web_profile/storage");
        expect(paths().WEB_CACHE_DIR, user_data() + "/web_profile/cache");
        expect(paths().RETIRED_DATA_DIR, user_data_home() + "/ovelle/data.old");
        expect(paths().CSS_DIR, root() + "/assets/css");  // the shipped themes stay in ROOT
        if (mode_of(user_data_home() + "/ovelle") != 0700) report += "ovelle/ is not 0700\n";
        if (mode_of(user_data()) != 0700) report += "ovelle/data is not 0700\n";
        return report;
    }));
}

// An ovelle folder already there (with the user's themes, say) is made private too.
TEST_F(DataFolder, AnExistingUserFolderIsMadePrivate) {
    ASSERT_TRUE(QDir().mkpath(user_data_home() + "/ovelle/css"));
    ::chmod(QFile::encodeName(user_data_home() + "/ovelle").constData(), 0755);
    EXPECT_CHILD_REPORT_EMPTY(in_child([&]() -> std::string {
        if (auto problem = make_read_only(root()); !problem.empty()) return problem;
        set_install_root(root());
        if (paths().DATA_DIR != user_data()) return "data in " + paths().DATA_DIR.toStdString();
        if (mode_of(user_data_home() + "/ovelle") != 0700) return "ovelle/ is not 0700";
        return QFileInfo(user_data_home() + "/ovelle/css").isDir() ? "" : "css/ is gone";
    }));
}

// A data folder that is there and can be written stays in use under a read-only ROOT; a
// "data" that is no folder stays in force, so that a save names it.
TEST_F(DataFolder, WhatStandsAtRootDataDecides) {
    ASSERT_TRUE(QDir().mkpath(root() + "/data"));
    EXPECT_CHILD_REPORT_EMPTY(in_child([&]() -> std::string {
        if (::geteuid() == 0) {
            // Only the root above data/ read-only: data/ itself is a writable mount of its own.
            const QByteArray data = QFile::encodeName(root() + "/data");
            if (auto problem = make_read_only(root()); !problem.empty()) return problem;
            if (::mount("tmpfs", data.constData(), "tmpfs", 0, "size=1m") != 0)
                return "skip: cannot mount a tmpfs: " + std::string(std::strerror(errno));
        } else if (auto problem = make_read_only(root()); !problem.empty()) {
            return problem;
        }
        set_install_root(root());
        return paths().DATA_DIR == root() + "/data" ? "" : paths().DATA_DIR.toStdString();
    }));
    ASSERT_TRUE(QDir(root()).rmdir("data"));
    QFile file(root() + "/data");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    set_install_root(root());
    EXPECT_EQ(paths().DATA_DIR, root() + "/data");
    EXPECT_FALSE(QFileInfo::exists(user_data_home() + "/ovelle"));
}

// Neither can be written: ROOT/data, which the window reports as it always did.
TEST_F(DataFolder, NeitherWritableStaysInRoot) {
    EXPECT_CHILD_REPORT_EMPTY(in_child([&]() -> std::string {
        if (auto problem = make_read_only(root()); !problem.empty()) return problem;
        // A file where the user's data folder would be made.
        QFile blocker(user_data_home() + "/ovelle");
        if (!blocker.open(QIODevice::WriteOnly)) return "no blocker";
        blocker.close();
        set_install_root(root());
        return paths().DATA_DIR == root() + "/data" ? "" : paths().DATA_DIR.toStdString();
    }));
}

// A user's own themes come after the shipped ones, named from their own folder; the setting
// holds such a theme's absolute path and a shipped one's path relative to ROOT, as before.
TEST_F(DataFolder, UserThemesAreListedAfterTheShippedOnes) {
    const auto touch = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("QWidget { color: red; }") > 0;
    };
    ASSERT_TRUE(touch(root() + "/assets/css/default.qss"));
    ASSERT_TRUE(touch(root() + "/assets/css/light.qss"));
    const QString own = user_data_home() + "/ovelle/css";
    ASSERT_TRUE(touch(own + "/aaa_first.qss"));
    ASSERT_TRUE(touch(own + "/night/deep_blue.qss"));
    set_install_root(root());
    EXPECT_EQ(discover_themes(),
              QStringList({root() + "/assets/css/default.qss", root() + "/assets/css/light.qss",
                           own + "/aaa_first.qss", own + "/night/deep_blue.qss"}));
    EXPECT_EQ(theme_display_name(own + "/night/deep_blue.qss"), "Night / Deep Blue");
    EXPECT_EQ(theme_display_name(root() + "/assets/css/light.qss"), "Light");
    EXPECT_EQ(theme_setting_text(root() + "/assets/css/light.qss"), "assets/css/light.qss");
    EXPECT_EQ(theme_setting_text(own + "/night/deep_blue.qss"), own + "/night/deep_blue.qss");
    const json::Value stored(theme_setting_text(own + "/night/deep_blue.qss").toStdString());
    EXPECT_EQ(theme_path_from_setting(&stored), own + "/night/deep_blue.qss");
}

}  // namespace
