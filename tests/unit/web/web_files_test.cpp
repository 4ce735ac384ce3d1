// The file work behind web content, without widgets: download names and the remembered
// permissions file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <iomanip>
#include <ostream>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/web/downloads.h"
#include "app/web/permissions.h"

namespace {

using namespace ovelle;

// Exercises the file side of web content: cleaning a suggested download name, finding a free name
// in a folder, and saving and loading the remembered permissions. The cleaning runs as a table of
// name pairs; the rest works on real files in temporary directories, set up and inspected through
// the two small helpers here. The last test forks a child that mounts a tiny file system of its
// own, fills it, and reports through its exit code.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray read_file(const QString& path) {
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one when contents are
    // compared.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct NameCase {
    const char* suggested;
    const char* safe;
};

// Readable and stable test names: the suggested name with control characters spelled out.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << '"';
    for (const char* p = c.suggested; *p; ++p) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters; the cast lets the "ä" in "März" print as it is.
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 || byte == 0x7f)
            *out << "\\x" << std::hex << std::setw(2) << std::setfill('0') << int(byte) << std::dec;
        else
            *out << *p;
    }
    *out << '"';
}

class SafeDownloadName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeDownloadName, StaysInsideTheFolder) {
    EXPECT_EQ(safe_download_name(QString::fromUtf8(GetParam().suggested)).toStdString(),
              GetParam().safe);
}

// Path parts are joined, not cut down to the last one: "a/../../b" gives "ab". Leading dots and
// spaces go, so no hidden file results, and a name with nothing left becomes "download".
INSTANTIATE_TEST_SUITE_P(
    Names, SafeDownloadName,
    ::testing::Values(NameCase{"chat-export.json", "chat-export.json"}, NameCase{"../../x", "x"},
                      NameCase{"..", "download"}, NameCase{"a/../../b", "ab"},
                      NameCase{"....x", "x"}, NameCase{"dir\\name.txt", "dirname.txt"},
                      NameCase{".bashrc", "bashrc"}, NameCase{". .hidden", "hidden"},
                      NameCase{"a\nb.txt", "ab.txt"}, NameCase{"tab\there\x7f.txt", "tabhere.txt"},
                      NameCase{"line\u2028sep.txt", "linesep.txt"}, NameCase{"", "download"},
                      NameCase{"/", "download"},
                      NameCase{"Zusammenfassung – März.pdf", "Zusammenfassung – März.pdf"}));

TEST(SafeDownloadName, LongNamesKeepTheirExtension) {
    const QString name = safe_download_name(QString(300, QLatin1Char('a')) + ".json");
    EXPECT_LE(name.toUtf8().size(), 200);
    EXPECT_TRUE(name.endsWith(".json"));
    // The limit counts UTF-8 bytes, not characters. Each ä takes two, so the input has 304 bytes;
    // ".txt" leaves 196 for the stem, which is 98 whole letters and exactly 200 in total.
    EXPECT_EQ(safe_download_name(QString(150, QChar(0x00e4)) + ".txt").toUtf8().size(), 200);
}

TEST(UniqueDownloadName, NothingIsOverwritten) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    EXPECT_EQ(unique_download_name(folder, "chat.json"), "chat.json");
    write_file(folder + "/chat.json", "1");
    EXPECT_EQ(unique_download_name(folder, "chat.json"), "chat (1).json");
    // A download still being written, or one just handed out, holds its name too.
    write_file(folder + "/chat (1).json.download", "");
    // chat.json exists, (1) is held by its .download file and (2) by the list passed in, so (3) is
    // the first free number.
    EXPECT_EQ(unique_download_name(folder, "chat.json", {folder + "/chat (2).json"}),
              "chat (3).json");
    write_file(folder + "/backup.tar.gz", "");
    // The number goes before the whole ".tar.gz", not just before ".gz".
    EXPECT_EQ(unique_download_name(folder, "backup.tar.gz"), "backup (1).tar.gz");
    write_file(folder + "/README", "");
    EXPECT_EQ(unique_download_name(folder, "README"), "README (1)");
    // A dangling link is taken as well: writing there would follow it.
    ASSERT_TRUE(QFile::link(folder + "/nowhere", folder + "/link.txt"));
    // QFile::exists follows links and reports false for this one, so that check alone would call
    // the name free.
    EXPECT_EQ(unique_download_name(folder, "link.txt"), "link (1).txt");
}

TEST(RememberedPermissions, RoundTripAndMissingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("remembered_permissions");
    EXPECT_TRUE(load_remembered_permissions(path).isEmpty());
    const QSet<QString> entries{"http://127.0.0.1:8080 microphone",
                                "http://127.0.0.1:8080 notifications"};
    EXPECT_EQ(save_remembered_permissions(path, entries), std::nullopt);
    // QSet has no fixed order, so the entries must be sorted on writing for the file to come out
    // the same each time.
    EXPECT_EQ(read_file(path),
              "http://127.0.0.1:8080 microphone\nhttp://127.0.0.1:8080 notifications\n");
    EXPECT_EQ(load_remembered_permissions(path), entries);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no leftovers
}

TEST(RememberedPermissions, MissingDirectoryIsReported) {
    QTemporaryDir dir;
    const QString path = dir.filePath("gone/remembered_permissions");
    const auto error = save_remembered_permissions(path, {"x microphone"});
    ASSERT_TRUE(error);
    // The missing folder is not created. The system's reason follows the colon and is left out of
    // the comparison.
    EXPECT_TRUE(error->startsWith("Cannot write " + path + ": ")) << error->toStdString();
}

// On a real full file system the old file stays whole and the failure is reported.
TEST(RememberedPermissions, FullDiskKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString mount_point = dir.filePath("small");
    ASSERT_TRUE(QDir().mkpath(mount_point));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The mount namespace belongs to the child, so the tmpfs vanishes with it. The child must
    // leave by _exit: returning would run the remaining tests twice and delete the parent's
    // temporary directory.
    if (child == 0) {
        // 2: the machine does not allow a private mount; 1: the check failed.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
            mount("tmpfs", mount_point.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0)
            _exit(2);
        const QString path = mount_point + "/remembered_permissions";
        if (save_remembered_permissions(path, {"old microphone"})) _exit(1);
        {
            // The inner scope closes the filler before the save. QFile buffers writes, so a full
            // disk may show only at flush, which is why the loop tests both.
            QFile filler(mount_point + "/filler");
            if (!filler.open(QIODevice::WriteOnly)) _exit(1);
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        QSet<QString> many;
        for (int i = 0; i < 2000; ++i) many.insert(QString("http://127.0.0.1:%1 camera").arg(i));
        const bool failed = save_remembered_permissions(path, many).has_value();
        // Both must hold: an error with a damaged old file is as wrong as a silent failure.
        const bool kept = read_file(path) == "old microphone\n";
        _exit(failed && kept ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this has to come before WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no private tmpfs mount allowed here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
