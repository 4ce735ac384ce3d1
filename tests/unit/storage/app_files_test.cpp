// The window program's file work, without widgets: settings file, theme catalogue, removal.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <random>

#include "app/storage/paths.h"
#include "app/storage/settings_file.h"
#include "app/storage/themes.h"
#include "app/storage/tree_removal.h"
#include "app/storage/zoom_setting.h"
#include "support/in_child.h"
#include "support/vectors.h"

namespace {

using namespace ovelle;
using testing_support::in_child;

// The marker "<missing>" stands for a file that cannot be opened, so a test can tell it from an
// empty file, which reads as no bytes. KilledDuringSaves compares against this exact text.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Makes the parent folders first and replaces whatever the file held. The QFile closes on return,
// so the bytes are written out before the caller reads the path again. A failed ASSERT_TRUE here
// leaves only this helper: the test is marked failed but its body runs on.
void write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Gives each test an empty temporary folder as the install root, so that paths() points into it
// and no test sees another's files. The root has to be set before the body first asks for a path.
// The folder goes away with the fixture.
class Root : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        set_install_root(dir.path());
    }
    QString at(const QString& relative) const { return dir.path() + "/" + relative; }
    QTemporaryDir dir;
};

using SettingsFile = Root;

TEST_F(SettingsFile, SharedVectorsThroughLoadAndSave) {
    // Each case holds the file's raw bytes as hex, the session switch expected from them and the
    // exact text a save must produce. Hex lets a case carry bytes that are not valid text.
    const auto cases = testing_support::load_vectors("settings.json");
    for (const auto& c : cases.as_array()) {
        const auto& o = c.as_object();
        const std::string bytes = testing_support::from_hex(o.find("file_hex")->as_string());
        const QByteArray original(bytes.data(), static_cast<qsizetype>(bytes.size()));
        write_file(paths().SETTINGS_FILE, original);
        const SettingsMapping settings = load_settings();
        // Checked before the save below, which rewrites the file and would hide a change made by
        // loading.
        EXPECT_EQ(read_file(paths().SETTINGS_FILE), original) << "loading changed the file";
        EXPECT_EQ(session_setting(settings), o.find("session")->as_bool());
        EXPECT_EQ(save_settings(settings), std::nullopt);
        EXPECT_EQ(read_file(paths().SETTINGS_FILE).toStdString(), o.find("saved")->as_string())
            << "file: " << o.find("file_hex")->as_string();
    }
}

// A zoom change appends zoom_factor after whatever the file held, in the writer's own spelling.
TEST_F(SettingsFile, ZoomChangeThroughTheSharedVectors) {
    // The spelling is fixed as well as the value: whole numbers keep their ".0", and a third is
    // written with the 16 digits that read back as the same double.
    const std::pair<double, const char*> levels[] = {{1.1, "1.1"},
                                                     {1.0, "1.0"},
                                                     {1.0 / 3.0, "0.3333333333333333"},
                                                     {5.0, "5.0"},
                                                     {0.25, "0.25"}};
    const auto cases = testing_support::load_vectors("settings.json");
    for (const auto& c : cases.as_array()) {
        const auto& o = c.as_object();
        const std::string bytes = testing_support::from_hex(o.find("file_hex")->as_string());
        write_file(paths().SETTINGS_FILE,
                   QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        for (const auto& [factor, spelled] : levels) {
            SettingsMapping settings = load_settings();
            settings.set(ZOOM_KEY, factor);
            ASSERT_EQ(save_settings(settings), std::nullopt);
            std::string expected = o.find("saved")->as_string();
            // The saved text ends in a newline, a brace and a newline, three bytes that give way
            // to the new member and the same ending. For 1.1, a last line "theme": "x" gains a
            // comma and is followed by "zoom_factor": 1.1. This holds only for cases whose saved
            // text has at least one member and no zoom_factor yet.
            expected.replace(expected.size() - 3, 3,
                             std::string(",\n  \"zoom_factor\": ") + spelled + "\n}\n");
            EXPECT_EQ(read_file(paths().SETTINGS_FILE).toStdString(), expected)
                << "file: " << o.find("file_hex")->as_string();
            // Saved once, the level is the one read back at the next start.
            EXPECT_EQ(stored_zoom_factor(load_settings()), factor);
            // Puts the case's own bytes back, or the next level would replace a zoom_factor
            // already in the file instead of appending one.
            write_file(paths().SETTINGS_FILE,
                       QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
    }
}

TEST_F(SettingsFile, MissingOrUnreadableFileGivesDefaults) {
    const std::string defaults =
        "{\n  \"browser_session_persistence\": true,\n  \"theme\": \"assets/css/default.qss\"\n}\n";
    EXPECT_EQ(json::write(json::Value(load_settings())), defaults);
    // Loading must not create the data folder; only a save does.
    EXPECT_FALSE(QFileInfo::exists(paths().DATA_DIR));
    // Opening a directory as a file fails for root too, which taking away read permission would
    // not ensure.
    QDir().mkpath(paths().SETTINGS_FILE);  // a directory where the file belongs
    EXPECT_EQ(json::write(json::Value(load_settings())), defaults);
}

TEST_F(SettingsFile, SaveCreatesAMissingDataDirectory) {
    SettingsMapping settings = load_settings();
    settings.set("extra", "caf\xC3\xA9");
    ASSERT_EQ(save_settings(settings), std::nullopt);
    EXPECT_EQ(
        read_file(paths().SETTINGS_FILE),
        "{\n  \"browser_session_persistence\": true,\n  \"theme\": \"assets/css/default.qss\",\n"
        "  \"extra\": \"caf\\u00e9\"\n}\n");
}

TEST_F(SettingsFile, FailuresReachTheCallerAndKeepWhatWasThere) {
    // A plain file where the data folder belongs stops the folder from being made, whoever runs
    // the test.
    write_file(paths().DATA_DIR, "not a directory");
    auto error = save_settings(load_settings());
    ASSERT_TRUE(error) << "no error";
    EXPECT_TRUE(error->contains(paths().DATA_DIR)) << error->toStdString();
    EXPECT_EQ(read_file(paths().DATA_DIR), "not a directory");

    // The file has to go first, since mkpath could not build folders beneath it.
    QFile::remove(paths().DATA_DIR);
    // Now the data folder is fine but the settings path is a directory. The entry inside keeps it
    // from being empty, so neither a rename over it nor a plain rmdir can clear it away.
    QDir().mkpath(paths().SETTINGS_FILE + "/keep");
    error = save_settings(load_settings());
    ASSERT_TRUE(error) << "no error";
    EXPECT_TRUE(error->contains(paths().SETTINGS_FILE)) << error->toStdString();
    EXPECT_TRUE(QFileInfo(paths().SETTINGS_FILE + "/keep").isDir());
}

// A real full disk: ROOT on a small tmpfs in a private mount namespace, filled up, with no
// room left at all or with room for the start of the new file only.
TEST_F(SettingsFile, FullDiskKeepsTheOldFileAndReportsTheFailure) {
    for (const int room : {0, 8192}) {
        SCOPED_TRACE("room left: " + std::to_string(room));
        // Runs in a child because unshare and the mount change the process that calls them. The
        // child answers with text: empty when all went well, "skip: " and a reason when the
        // machine does not allow the setup, otherwise what went wrong.
        EXPECT_CHILD_REPORT_EMPTY(in_child([&]() -> std::string {
            // A new namespace starts with a copy of the mounts, which may still be shared with the
            // old one. Making them private, all the way down, keeps the tmpfs from appearing
            // outside the child; it vanishes when the child's namespace ends.
            if (unshare(CLONE_NEWNS) != 0 ||
                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return "skip: a private mount namespace needs root (unshare --mount): " +
                       std::string(std::strerror(errno));
            const QByteArray root = QFile::encodeName(paths().ROOT);
            if (mount("tmpfs", root.constData(), "tmpfs", 0, "size=8m") != 0)
                return "skip: cannot mount a tmpfs: " + std::string(std::strerror(errno));
            // The fresh tmpfs covers the root, so each round starts without a settings file and
            // loads the defaults.
            SettingsMapping settings = load_settings();
            settings.set("extra", "kept");
            if (save_settings(settings)) return "the first save failed";
            const QByteArray before = read_file(paths().SETTINGS_FILE);

            QFile filler(at("filler"));
            // Unbuffered, so that each write reaches the disk at once and its failure is seen by
            // the loop, not at close.
            if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return "no filler";
            const QByteArray chunk(1 << 16, 'x');
            // Writes 65536 bytes at a time until nothing more is taken. A short write still counts
            // as progress, so the last gap is filled as well.
            while (filler.write(chunk) > 0) {
            }
            // Cutting the filler's end gives back the room for this round: 8192 bytes, or none
            // when room is 0.
            filler.resize(filler.size() - room);
            filler.close();

            // The mapping must differ from the one on disk, or an old file replaced by the new one
            // would look unchanged.
            settings.set("theme", "assets/css/other.qss");
            // Without room, a small file that the save file would only buffer; with some,
            // one larger than the room.
            if (room > 0) settings.set("payload", std::string(100000, 'p'));
            const auto error = save_settings(settings);
            if (!error) return "the save on a full disk did not fail";
            if (!error->contains(paths().SETTINGS_FILE) ||
                !error->contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
                return "unexpected message: " + error->toStdString();
            if (read_file(paths().SETTINGS_FILE) != before) return "the old file changed";
            // Hidden files are listed too, so an unfinished temporary file with a leading dot
            // would be noticed.
            const QStringList left = QDir(paths().DATA_DIR).entryList(QDir::Files | QDir::Hidden);
            if (left != QStringList{"settings.json"})
                return "left behind: " + left.join(", ").toStdString();
            return {};
        }));
    }
}

TEST_F(SettingsFile, KilledDuringSavesLeavesTheOldOrTheNewMapping) {
    // Two large mappings, saved in turn by a child that is killed at random moments.
    SettingsMapping first = load_settings(), second = load_settings();
    // Different letters and lengths make a mixture show: 300000 b's written over 400000 a's in
    // place would leave a tail of a's, and a cut file matches neither text.
    first.set("payload", std::string(400000, 'a'));
    second.set("payload", std::string(300000, 'b'));
    const std::string texts[] = {json::write(json::Value(first)), json::write(json::Value(second))};
    // A fixed seed repeats the same delays on each run, though where a save stands when the signal
    // lands still varies.
    std::mt19937 random(7);
    const char* rounds_text = std::getenv("OVELLE_KILL_ROUNDS");  // the stress run asks for more
    const int rounds = rounds_text ? std::atoi(rounds_text) : 25;
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no way out, so the child never returns into the test framework; only
            // the signal ends it. Even turns save the first mapping, odd turns the second.
            for (int i = 0;; ++i) (void)save_settings(i % 2 ? second : first);
        }
        // Waits 2000 to 31999 microseconds: a remainder of 12345, for example, gives 14345.
        usleep(static_cast<useconds_t>(2000 + random() % 30000));
        // SIGKILL cannot be caught, so no destructor or handler gets to tidy up a half-written
        // file.
        kill(child, SIGKILL);
        int status;
        // Waiting before the read makes sure that the child is gone and writes no more, and leaves
        // no zombie behind.
        waitpid(child, &status, 0);
        const QByteArray now = read_file(paths().SETTINGS_FILE);
        if (now == "<missing>") continue;  // killed before the first save finished
        EXPECT_TRUE(now.toStdString() == texts[0] || now.toStdString() == texts[1])
            << "round " << round << ": " << now.size() << " bytes";
    }
}

class Themes : public Root {
protected:
    // With an empty argument this names the CSS folder itself, with a slash at the end; the
    // permission tests rely on that.
    QString css(const QString& relative) const {
        return QDir::toNativeSeparators(paths().CSS_DIR + "/" + relative);
    }
    // Strips the temporary folder from the paths but keeps the order that discover_themes gave, so
    // tests can compare against fixed lists.
    QStringList relative_catalogue() const {
        QStringList out;
        for (const QString& p : discover_themes()) out << QDir(paths().CSS_DIR).relativeFilePath(p);
        return out;
    }
};

TEST_F(Themes, SharedDisplayNames) {
    const auto vectors = testing_support::load_vectors("theme_names.json");
    // Each entry pairs a relative path with its display name. No theme is written in this test, so
    // the name has to come from the path alone.
    for (const auto& pair : vectors.as_object().find("display_names")->as_array()) {
        const QString relative = QString::fromStdString(pair.as_array()[0].as_string());
        EXPECT_EQ(theme_display_name(css(relative)).toStdString(), pair.as_array()[1].as_string())
            << relative.toStdString();
    }
}

TEST_F(Themes, SharedCatalogueOrder) {
    const auto vectors = testing_support::load_vectors("theme_names.json");
    QStringList expected;
    for (const auto& p : vectors.as_object().find("catalogue_order")->as_array())
        expected << QString::fromStdString(p.as_string());
    // Created in reverse so that the order cannot come from creation order.
    for (auto it = expected.rbegin(); it != expected.rend(); ++it) write_file(css(*it), "*{}");
    EXPECT_EQ(relative_catalogue(), expected);
}

TEST_F(Themes, DiscoveryOnARealTree) {
    // The ending must be lower-case .qss, so Dark.QSS and notes.txt are left out, while a file
    // named just .qss counts. Hidden files and folders are searched, and x.qss is entered as a
    // folder without being listed.
    for (const char* f :
         {"default.qss", "nested/deep/er/blue.qss", ".hidden.qss", ".dir/inside.qss", "Dark.QSS",
          "x.qss/inner.qss", "notes.txt", ".qss", "unreadable.qss"})
        write_file(css(f), "*{}");
    // Takes away all permissions. The file is still listed, since discovery goes by what an entry
    // is and not by whether it can be read.
    QFile::setPermissions(css("unreadable.qss"), QFileDevice::Permissions());
    // A link to a file is listed under its own name; a link to nothing is dropped, and a linked
    // folder is not entered, so blue.qss appears once.
    QFile::link(css("default.qss"), css("linked-file.qss"));
    QFile::link(css("gone.qss"), css("broken.qss"));
    QFile::link(css("nested"), css("linked-dir"));
    QDir().mkpath(css("empty.qss"));
    EXPECT_EQ(
        relative_catalogue(),
        (QStringList{".dir/inside.qss", ".hidden.qss", ".qss", "default.qss", "linked-file.qss",
                     "nested/deep/er/blue.qss", "unreadable.qss", "x.qss/inner.qss"}));
}

// A folder that can be listed but not searched names its entries, yet none of them can be
// examined. Root may search anything, so the walk then runs as an ordinary user.
TEST_F(Themes, EntriesThatCannotBeExaminedAreSkipped) {
    write_file(css("open.qss"), "*{}");
    for (const char* f : {"locked/inside.qss", "locked/deeper/more.qss"}) write_file(css(f), "*{}");
    QFile::link(css("open.qss"), css("locked/link.qss"));
    QFile::setPermissions(dir.path(), QFile::permissions(css("")));  // reachable for others
    // Read without execute: the names can be listed, but looking up an entry's type fails.
    QFile::setPermissions(css("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const std::string report = in_child([this]() -> std::string {
        // Groups go before the user, because after setuid the process no longer has the right to
        // change them. The step cannot be undone, hence the child.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            return "skip: cannot drop root's privileges: " + std::string(std::strerror(errno));
        return relative_catalogue().join(", ").toStdString();
    });
    // Without its search permission back, an ordinary user could not empty the folder when the
    // fixture removes it.
    QFile::setPermissions(css("locked"), QFile::permissions(css("")));
    // The prefix is tested at position 0 and its six characters are cut off the skip message.
    if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report.substr(6);
    EXPECT_EQ(report, "open.qss");
}

// Unlike a linked folder inside the tree, the CSS folder may itself be a link and is then
// searched.
TEST_F(Themes, CssDirectoryMissingFileOrLink) {
    EXPECT_TRUE(discover_themes().isEmpty());
    write_file(paths().CSS_DIR, "a file");
    EXPECT_TRUE(discover_themes().isEmpty());
    QFile::remove(paths().CSS_DIR);
    write_file(at("elsewhere/one.qss"), "*{}");
    QFile::link(at("elsewhere"), paths().CSS_DIR);
    EXPECT_EQ(relative_catalogue(), QStringList{"one.qss"});
}

TEST_F(Themes, LoadStylesheet) {
    write_file(css("good.qss"), "QWidget { color: red; } /* caf\xC3\xA9 */\n");
    write_file(css("latin1.qss"), "/* caf\xE9 */");
    write_file(css("empty.qss"), "");
    write_file(css("blank.qss"), "  \n");
    EXPECT_EQ(load_stylesheet(css("good.qss")),
              QString::fromUtf8("QWidget { color: red; } /* caf\xC3\xA9 */\n"));
    EXPECT_EQ(load_stylesheet(css("blank.qss")), "  \n");
    // A lone E9 byte is not valid UTF-8, so latin1.qss gives nothing rather than damaged text. The
    // last name, being empty, asks for the folder itself.
    for (const char* f : {"latin1.qss", "empty.qss", "missing.qss", ""})
        EXPECT_TRUE(load_stylesheet(css(f)).isEmpty()) << f;
}

// A theme's pictures are named beside it, wherever the program was started from.
TEST_F(Themes, RelativePicturesAreFoundBesideTheTheme) {
    // Only relative addresses change: they become absolute and double-quoted, with outer blanks
    // and single quotes dropped. Absolute paths, resource paths starting with a colon and
    // addresses with a scheme stay as written.
    const struct {
        const char* written;
        const char* loaded;  // @ stands for the theme's folder
    } rows[] = {
        {"a { image: url(controls/tick.png); }", "a { image: url(\"@/controls/tick.png\"); }"},
        {"a { image: url( 'tick.png' ); b: url(\"x y.png\") }",
         "a { image: url(\"@/tick.png\"); b: url(\"@/x y.png\") }"},
        {"a { image: url(/usr/share/tick.png); }", "a { image: url(/usr/share/tick.png); }"},
        {"a { image: url(:/icons/tick.png); }", "a { image: url(:/icons/tick.png); }"},
        {"a { image: url(file:tick.png); }", "a { image: url(file:tick.png); }"},
        {"a { color: red; }", "a { color: red; }"},
    };
    const QString folder = QFileInfo(css("nested/theme.qss")).absolutePath();
    for (const auto& row : rows) {
        write_file(css("nested/theme.qss"), row.written);
        EXPECT_EQ(load_stylesheet(css("nested/theme.qss")),
                  QString::fromUtf8(row.loaded).replace('@', folder))
            << row.written;
    }
}

TEST_F(Themes, SavedThemeAcceptance) {
    write_file(css("ocean/deep.qss"), "*{}");
    write_file(css("CAPS.QSS"), "*{}");
    write_file(css("plain.css"), "*{}");
    write_file(at("outside/mine.qss"), "*{}");
    const QString outside = at("outside/mine.qss");
    // A relative value is taken from the install root and keeps its ".." unresolved; an absolute
    // one may lie outside the CSS folder. CAPS.QSS is accepted here although discovery would not
    // list it. Blanks are not trimmed, and a value that is no text, has another ending, or names a
    // folder or a missing file gives the default theme.
    const std::pair<json::Value, QString> cases[] = {
        {json::Value("assets/css/ocean/deep.qss"), css("ocean/deep.qss")},
        {json::Value("assets/css/ocean/../ocean/deep.qss"), css("ocean/../ocean/deep.qss")},
        {json::Value("assets/css/CAPS.QSS"), css("CAPS.QSS")},
        {json::Value(outside.toStdString()), outside},
        {json::Value(" assets/css/ocean/deep.qss"), paths().DEFAULT_THEME},
        {json::Value("assets/css/ocean/deep.qss "), paths().DEFAULT_THEME},
        {json::Value(" \t\n"), paths().DEFAULT_THEME},
        {json::Value(""), paths().DEFAULT_THEME},
        {json::Value(42), paths().DEFAULT_THEME},
        {json::Value(), paths().DEFAULT_THEME},
        {json::Value("assets/css/plain.css"), paths().DEFAULT_THEME},
        {json::Value("assets/css/ocean"), paths().DEFAULT_THEME},
        {json::Value("assets/css/missing.qss"), paths().DEFAULT_THEME},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(theme_path_from_setting(&value), QDir::toNativeSeparators(expected))
            << json::write(value);
    // A null pointer, for a mapping without the setting, gives the default too.
    EXPECT_EQ(theme_path_from_setting(nullptr), paths().DEFAULT_THEME);
}

// Compares the paths as text, as none of these files exist. Doubled slashes and "." are ignored,
// but case counts and ".." is not resolved: if x were a link, x/../a.qss could be another file.
TEST(ThemePaths, Equality) {
    EXPECT_TRUE(same_theme_path("/r/assets/css//a/./b.qss", "/r/assets/css/a/b.qss"));
    EXPECT_FALSE(same_theme_path("/r/assets/css/A.qss", "/r/assets/css/a.qss"));
    EXPECT_FALSE(same_theme_path("/r/assets/css/x/../a.qss", "/r/assets/css/a.qss"));
}

using TreeRemoval = Root;

TEST_F(TreeRemoval, NeverFollowsALinkOutOfTheTree) {
    write_file(at("outside/precious.txt"), "keep me");
    write_file(at("retired/a/b/file"), "x");
    // One link to a folder and one to a file, at different depths: removal must delete the links
    // and leave what they point at.
    QFile::link(at("outside"), at("retired/a/link-to-dir"));
    QFile::link(at("outside/precious.txt"), at("retired/link-to-file"));
    remove_tree(at("retired"));
    EXPECT_FALSE(QFileInfo::exists(at("retired")));
    EXPECT_EQ(read_file(at("outside/precious.txt")), "keep me");

    QFile::link(at("outside"), at("retired-link"));  // the retired name itself is a link
    remove_tree(at("retired-link"));
    // Asks about the link itself; exists() would follow it and report on its target.
    EXPECT_FALSE(QFileInfo(at("retired-link")).isSymLink());
    EXPECT_EQ(read_file(at("outside/precious.txt")), "keep me");
}

}  // namespace
