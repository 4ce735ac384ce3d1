// `cmake --install` and the release archive, checked the way a user and a packager meet them:
// the installed tree, its links, the desktop entry, a start through bin/ovelle on a real X
// desktop, a reinstall over a used installation, and the archive unpacked into ~/.local.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include "app/storage/build_info.h"
#include "support/child_process.h"
#include "support/eventually.h"
#include "support/process.h"
#include "support/standin_webui.h"
#include "support/x_input.h"

namespace {

using namespace testing_support;

const QString APP_ID = QString::fromLatin1(ovelle::build_info::APP_ID);
const QString ENTRY = QStringLiteral("share/applications/") + APP_ID + QStringLiteral(".desktop");
const std::string VERSION = ovelle::build_info::VERSION;
const QString ARCHIVE_NAME =
    QStringLiteral("ovelle-%1-linux-x86_64").arg(QLatin1String(ovelle::build_info::VERSION));

std::string tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name)).toStdString();
}

ProcessResult cmake_install(const QString& prefix, const QString& destdir = {}) {
    std::map<std::string, std::string> env;
    if (!destdir.isEmpty()) env["DESTDIR"] = destdir.toStdString();
    return run_process(
        {OVELLE_CMAKE, "--install", OVELLE_BUILD_DIR, "--prefix", prefix.toStdString()}, env);
}

QString read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The value of `key` in the desktop entry's main group.
QString entry_value(const QString& entry_file, const QString& key) {
    for (const QString& line : read_file(entry_file).split('\n'))
        if (line.startsWith(key + '=')) return line.mid(key.size() + 1);
    return {};
}

// The Exec lines of the entry's actions, as "Action=Exec" in the file's order.
QStringList action_execs(const QString& entry_file) {
    QStringList found;
    QString group;
    for (const QString& line : read_file(entry_file).split('\n')) {
        if (line.startsWith("[Desktop Action ")) group = line.mid(16).chopped(1);
        if (!group.isEmpty() && line.startsWith("Exec=")) found << group + "=" + line.mid(5);
    }
    return found;
}

// Width and height from a PNG's header chunk.
std::pair<int, int> png_size(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {0, 0};
    const QByteArray head = file.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG") || head.mid(12, 4) != "IHDR") return {0, 0};
    const auto be32 = [&](int at) {
        int v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(head[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

// Everything below `dir`, relative to it, links not followed.
QStringList tree(const QString& dir) {
    QStringList found;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << QDir(dir).relativeFilePath(it.next());
    found.sort();
    return found;
}

bool has_data_dir(const QStringList& entries) {
    for (const QString& entry : entries)
        if (entry.split('/').contains(QStringLiteral("data"))) return true;
    return false;
}

// A link in bin/ that is relative and ends at the program in lib/ovelle.
void expect_program_link(const QString& prefix, const QString& program) {
    const QFileInfo link(prefix + "/bin/" + program);
    ASSERT_TRUE(link.isSymLink()) << link.filePath().toStdString();
    EXPECT_TRUE(QFileInfo(link.symLinkTarget()).exists());
    EXPECT_EQ(QFile::symLinkTarget(link.filePath()),
              QFileInfo(prefix + "/lib/ovelle/" + program).canonicalFilePath());
    // Qt resolves the target; the link's own text must be relative.
    const ProcessResult raw = run_process({tool("readlink"), link.filePath().toStdString()});
    EXPECT_EQ(raw.out, "../lib/ovelle/" + program.toStdString() + "\n");
}

// desktop-file-validate prints nothing at all for an entry without faults, not even hints.
void expect_entry_validates(const QString& entry_file) {
    const ProcessResult check =
        run_process({tool("desktop-file-validate"), entry_file.toStdString()});
    EXPECT_EQ(check.exit_status, 0);
    EXPECT_EQ(check.out + check.err, "");
}

// The first capture of `pattern` in a file, or "(no match)".
std::string captured(const QString& path, const QString& pattern) {
    const QRegularExpressionMatch match =
        QRegularExpression(pattern, QRegularExpression::MultilineOption).match(read_file(path));
    return match.hasMatch() ? match.captured(1).toStdString() : "(no match)";
}

// The manual pages' headers and the metainfo's newest release name the build's version.
void expect_release_version(const QString& prefix) {
    for (const char* page : {"ovelle.1", "ovelle-update-check.1"})
        EXPECT_EQ(captured(prefix + "/share/man/man1/" + page,
                           R"re(^\.TH \S+ 1 "[^"]*" "Ovelle ([^"]*)")re"),
                  VERSION)
            << page;
    EXPECT_EQ(captured(prefix + "/share/metainfo/" + APP_ID + ".metainfo.xml",
                       R"re(<release\s[^>]*\bversion="([^"]*)")re"),
              VERSION);
}

class Install : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        prefix = dir.path() + "/home/.local";
    }
    QTemporaryDir dir;
    QString prefix;
};

TEST_F(Install, PerUserPrefixHoldsTheProgramLinksEntryIconsMetainfoAndManualPages) {
    const ProcessResult install = cmake_install(prefix);
    ASSERT_EQ(install.exit_status, 0) << install.out << install.err;

    for (const QString& file :
         {QStringLiteral("lib/ovelle/ovelle"), QStringLiteral("lib/ovelle/ovelle-update-check"),
          QStringLiteral("lib/ovelle/assets/css/default.qss"),
          QStringLiteral("lib/ovelle/assets/images/app_icon.png"),
          // hunspell-en-us, -de-de and -fr, converted at build time (scripts/packages-run.txt)
          QStringLiteral("lib/ovelle/qtwebengine_dictionaries/en-US.bdic"),
          QStringLiteral("lib/ovelle/qtwebengine_dictionaries/de-DE.bdic"),
          QStringLiteral("lib/ovelle/qtwebengine_dictionaries/fr-FR.bdic"),
          "share/metainfo/" + APP_ID + ".metainfo.xml", QStringLiteral("share/man/man1/ovelle.1"),
          QStringLiteral("share/man/man1/ovelle-update-check.1"),
          QStringLiteral("share/doc/ovelle/LICENSE")})
        EXPECT_TRUE(QFileInfo(prefix + "/" + file).isFile()) << file.toStdString();
    EXPECT_TRUE(QFileInfo(prefix + "/lib/ovelle/ovelle").isExecutable());
    EXPECT_EQ(QDir(prefix).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"bin", "lib", "share"}));
    EXPECT_EQ(
        QDir(prefix + "/bin").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
        QStringList({"ovelle", "ovelle-update-check"}));
    EXPECT_FALSE(has_data_dir(tree(prefix)));
    expect_program_link(prefix, "ovelle");
    expect_program_link(prefix, "ovelle-update-check");
    expect_release_version(prefix);

    // The checker runs through its link.
    const ProcessResult help =
        run_process({(prefix + "/bin/ovelle-update-check").toStdString(), "--help"});
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_NE(help.out.find("Check for Ovelle updates."), std::string::npos);

    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString icon = QStringLiteral("%1/share/icons/hicolor/%2x%2/apps/%3.png")
                                 .arg(prefix)
                                 .arg(size)
                                 .arg(APP_ID);
        EXPECT_EQ(png_size(icon), std::make_pair(size, size)) << icon.toStdString();
    }

    const QString entry = prefix + "/" + ENTRY;
    EXPECT_EQ(entry_value(entry, "Exec"), prefix + "/bin/ovelle");
    EXPECT_EQ(entry_value(entry, "Icon"), APP_ID);
    EXPECT_EQ(entry_value(entry, "Name"), "Ovelle");
    EXPECT_EQ(entry_value(entry, "StartupWMClass"), "ovelle");
    EXPECT_EQ(entry_value(entry, "Actions"), "NewChat;TemporaryChat;");
    EXPECT_EQ(action_execs(entry),
              QStringList({"NewChat=" + prefix + "/bin/ovelle --new-chat",
                           "TemporaryChat=" + prefix + "/bin/ovelle --temporary-chat"}));

    // A second install over the first changes nothing and fails nothing.
    const ProcessResult again = cmake_install(prefix);
    ASSERT_EQ(again.exit_status, 0) << again.err;
    EXPECT_EQ(again.out.find("-- Installing:"), std::string::npos) << again.out;

    for (const char* page : {"ovelle.1", "ovelle-update-check.1"}) {
        if (tool("groff").empty()) break;
        const ProcessResult lint =
            run_process({tool("groff"), "-man", "-ww", "-z",
                         (prefix + "/share/man/man1/" + page).toStdString()});
        EXPECT_EQ(lint.exit_status, 0) << page;
        EXPECT_EQ(lint.err, "") << page;
    }
    // validate-tree also checks that the metainfo's launchable names an installed entry.
    if (!tool("appstreamcli").empty()) {
        const ProcessResult tree_check =
            run_process({tool("appstreamcli"), "validate-tree", "--no-net", "--pedantic",
                         prefix.toStdString()});
        EXPECT_EQ(tree_check.exit_status, 0) << tree_check.out << tree_check.err;
    }
    if (!tool("desktop-file-validate").empty()) expect_entry_validates(entry);
    if (tool("appstreamcli").empty() || tool("desktop-file-validate").empty())
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) or appstreamcli (appstream) is "
                        "missing; the desktop entry or the metainfo was not validated";
}

// DESTDIR stages the tree for a package: files land below it, while the entry and the links
// name the final prefix, here one with a blank and a dollar sign that Exec must quote.
TEST_F(Install, DestdirStagesTheTreeForTheFinalPrefix) {
    const QString stage = dir.path() + "/stage";
    const QString final_prefix = dir.path() + "/opt/My Apps $HOME";
    const ProcessResult install = cmake_install(final_prefix, stage);
    ASSERT_EQ(install.exit_status, 0) << install.out << install.err;

    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/opt"));
    const QString staged = stage + final_prefix;
    EXPECT_TRUE(QFileInfo(staged + "/lib/ovelle/ovelle").isExecutable());
    expect_program_link(staged, "ovelle");
    expect_program_link(staged, "ovelle-update-check");
    const QString entry = staged + "/" + ENTRY;
    // Inside quotes $ takes a backslash, which the file's own escaping doubles.
    EXPECT_EQ(entry_value(entry, "Exec"),
              "\"" + dir.path() + "/opt/My Apps \\\\$HOME/bin/ovelle\"");
    EXPECT_EQ(entry_value(entry, "TryExec"), final_prefix + "/bin/ovelle");
    EXPECT_EQ(action_execs(entry).value(0),
              "NewChat=\"" + dir.path() + "/opt/My Apps \\\\$HOME/bin/ovelle\" --new-chat");
    if (tool("desktop-file-validate").empty())
        GTEST_SKIP() << "desktop-file-validate is missing (Debian package desktop-file-utils)";
    expect_entry_validates(entry);
}

// The program started through bin/ovelle finds ROOT through the link and creates data/ there;
// installing again afterwards keeps data/ and a theme the user added.
TEST_F(Install, StartThroughTheLinkMakesDataInRootAndAReinstallKeepsIt) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no X display; scripts/test provides one";
    ASSERT_EQ(cmake_install(prefix).exit_status, 0);
    const QString root = prefix + "/lib/ovelle";

    StandInWebUi webui;
    const std::map<std::string, std::string> env =
        private_user_folders((dir.path() + "/env").toStdString());
    {
        ChildProcess program({(prefix + "/bin/ovelle").toStdString()}, env,
                             (dir.path() + "/output.log").toStdString());
        ASSERT_TRUE(webui.wait_for_loads(1, 30000))
            << read_file(dir.path() + "/output.log").toStdString();
        EXPECT_TRUE(QFileInfo(root + "/data/web_profile/storage").isDir());
        EXPECT_TRUE(QFileInfo(root + "/data/web_profile/cache").isDir());
        EXPECT_FALSE(QFileInfo::exists(prefix + "/bin/data"));
        EXPECT_FALSE(QFileInfo::exists(prefix + "/data"));

        // The main window (the tray icon is a small window of the same class).
        std::string window;
        int width = 0;
        ASSERT_TRUE(eventually(
            [&] {
                for (const std::string& id :
                     find_windows({"--onlyvisible", "--classname", "^ovelle$"})) {
                    const int id_width = window_size(id).width;
                    if (id_width >= 900) {
                        window = id;
                        width = id_width;
                    }
                }
                return !window.empty();
            },
            30000));
        // Its instance name is what the entry's StartupWMClass promises.
        const ProcessResult wm_class = run_process({tool("xprop"), "-id", window, "WM_CLASS"});
        const std::string wm_class_name =
            entry_value(prefix + "/" + ENTRY, "StartupWMClass").toStdString();
        EXPECT_NE(wm_class.out.find("= \"" + wm_class_name + "\", "), std::string::npos)
            << wm_class.out;
        // The title bar's icon: the window's own picture, at its own size.
        const ProcessResult icon =
            run_process({tool("xprop"), "-id", window, "-len", "8", "_NET_WM_ICON"});
        EXPECT_NE(icon.out.find("Icon (256 x 256)"), std::string::npos) << icon.out;
        // Exit is the last button of the 56-pixel nav bar.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pointer_at(window, width - 40, 28, {"click", "1"});
        EXPECT_EQ(program.wait_for_exit(30000), std::optional<int>(0));
    }

    ASSERT_TRUE(QDir().mkpath(root + "/assets/css/mine"));
    QFile theme(root + "/assets/css/mine/own.qss");
    ASSERT_TRUE(theme.open(QIODevice::WriteOnly));
    theme.write("QWidget { color: red; }\n");
    theme.close();
    QFile marker(root + "/data/web_profile/storage/kept");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    const QStringList data_before = tree(root + "/data");
    QFile::remove(root + "/assets/css/light.qss");  // a shipped theme lost meanwhile

    const ProcessResult reinstall = cmake_install(prefix);
    ASSERT_EQ(reinstall.exit_status, 0) << reinstall.err;
    EXPECT_EQ(read_file(root + "/assets/css/mine/own.qss"), "QWidget { color: red; }\n");
    EXPECT_EQ(tree(root + "/data"), data_before);
    EXPECT_TRUE(QFileInfo(root + "/assets/css/light.qss").isFile());
}

TEST_F(Install, ArchiveHoldsNoDataAndUnpacksIntoDotLocal) {
    const QString out = dir.path() + "/package";
    const ProcessResult pack =
        run_process({OVELLE_CPACK, "-G", "TGZ", "--config", OVELLE_BUILD_DIR "/CPackConfig.cmake",
                     "-B", out.toStdString()});
    ASSERT_EQ(pack.exit_status, 0) << pack.out << pack.err;
    const QString archive = out + "/" + ARCHIVE_NAME + ".tar.gz";
    ASSERT_TRUE(QFileInfo(archive).isFile()) << pack.out;

    const ProcessResult listing = run_process({tool("tar"), "-tzf", archive.toStdString()});
    ASSERT_EQ(listing.exit_status, 0);
    QStringList entries = QString::fromStdString(listing.out).split('\n', Qt::SkipEmptyParts);
    for (const QString& entry : entries)
        EXPECT_TRUE(entry.startsWith(ARCHIVE_NAME + "/")) << entry.toStdString();
    EXPECT_FALSE(has_data_dir(entries));

    ASSERT_TRUE(QDir().mkpath(prefix));
    const ProcessResult unpack =
        run_process({tool("tar"), "-C", prefix.toStdString(), "--strip-components=1", "-xf",
                     archive.toStdString()});
    ASSERT_EQ(unpack.exit_status, 0) << unpack.err;
    EXPECT_TRUE(QFileInfo(prefix + "/lib/ovelle/ovelle").isExecutable());
    EXPECT_TRUE(QFileInfo(prefix + "/lib/ovelle/assets/css/default.qss").isFile());
    EXPECT_TRUE(QFileInfo(prefix + "/lib/ovelle/qtwebengine_dictionaries/en-US.bdic").isFile());
    expect_program_link(prefix, "ovelle");
    expect_program_link(prefix, "ovelle-update-check");
    expect_release_version(prefix);
    // Nobody knows where an archive will be unpacked: its entry starts ovelle from PATH.
    EXPECT_EQ(entry_value(prefix + "/" + ENTRY, "Exec"), "ovelle");
    EXPECT_EQ(action_execs(prefix + "/" + ENTRY),
              QStringList({"NewChat=ovelle --new-chat", "TemporaryChat=ovelle --temporary-chat"}));
    if (tool("desktop-file-validate").empty())
        GTEST_SKIP() << "desktop-file-validate is missing (Debian package desktop-file-utils)";
    expect_entry_validates(prefix + "/" + ENTRY);
}

TEST(Metainfo, PassesAppstreamValidation) {
    if (tool("appstreamcli").empty())
        GTEST_SKIP() << "appstreamcli is missing (Debian package appstream); the metainfo was "
                        "not validated";
    const ProcessResult check =
        run_process({tool("appstreamcli"), "validate", "--no-net", "--pedantic", OVELLE_METAINFO});
    EXPECT_EQ(check.exit_status, 0) << check.out << check.err;
    // Errors and warnings fail; the notes left are about the id's upper-case letter, which
    // must match the desktop entry's name.
    for (const char* level : {"\nE: ", "\nW: "})
        EXPECT_EQ(("\n" + check.out).find(level), std::string::npos) << check.out;
}

}  // namespace
