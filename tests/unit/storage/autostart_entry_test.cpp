// The autostart entry on real files: written, read back and removed, its program path quoted,
// a foreign file of the same name left alone, and a folder that cannot be made.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/storage/autostart_entry.h"
#include "app/storage/build_info.h"

namespace {

using namespace ovelle;

class Autostart : public ::testing::Test {
protected:
    QString path() const {
        return dir.path() + "/autostart/" + ovelle::build_info::APP_ID + ".desktop";
    }
    QByteArray read() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void write(const QString& at, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(at).absolutePath());
        QFile file(at);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(Autostart, WrittenReadBackAndRemoved) {
    EXPECT_EQ(autostart_entry_state(path()), AutostartEntry::absent);
    EXPECT_EQ(write_autostart_entry(path(), "/opt/ovelle/lib/ovelle/ovelle"), std::nullopt);
    EXPECT_EQ(autostart_entry_state(path()), AutostartEntry::ovelles);
    const QList<QByteArray> lines = read().split('\n');
    for (const char* line :
         {"[Desktop Entry]", "Type=Application", "Exec=/opt/ovelle/lib/ovelle/ovelle --hidden",
          "X-GNOME-Autostart-enabled=true", "X-Ovelle-Autostart=true"})
        EXPECT_TRUE(lines.contains(line)) << line;
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validator.isEmpty()) {
        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(validator, {path()});
        ASSERT_TRUE(check.waitForFinished(10000));
        EXPECT_EQ(check.exitCode(), 0);
        EXPECT_EQ(check.readAll().toStdString(), "");
    }
    // Writing again over Ovelle's own entry is fine: a new place of the program, say.
    EXPECT_EQ(write_autostart_entry(path(), "/usr/lib/ovelle/ovelle"), std::nullopt);
    EXPECT_TRUE(read().contains("Exec=/usr/lib/ovelle/ovelle --hidden\n"));
    EXPECT_EQ(remove_autostart_entry(path()), std::nullopt);
    EXPECT_EQ(autostart_entry_state(path()), AutostartEntry::absent);
    EXPECT_EQ(remove_autostart_entry(path()), std::nullopt);  // nothing there: nothing to do
}

TEST_F(Autostart, ProgramPathWithBlanksAndShellCharactersIsQuoted) {
    EXPECT_EQ(write_autostart_entry(path(), "/opt/My Apps $HOME/ovelle"), std::nullopt);
    EXPECT_TRUE(read().contains("\nExec=\"/opt/My Apps \\\\$HOME/ovelle\" --hidden\n"))
        << read().toStdString();
}

TEST_F(Autostart, AForeignFileOfTheSameNameIsLeftAlone) {
    const QByteArray foreign = "[Desktop Entry]\nType=Application\nExec=ovelle\n";
    write(path(), foreign);
    EXPECT_EQ(autostart_entry_state(path()), AutostartEntry::foreign);
    EXPECT_EQ(remove_autostart_entry(path()), std::nullopt);
    EXPECT_NE(write_autostart_entry(path(), "/usr/lib/ovelle/ovelle"), std::nullopt);
    EXPECT_EQ(read(), foreign);
    // A link is never Ovelle's own, whatever it points at.
    QFile::remove(path());
    write(dir.path() + "/elsewhere.desktop", autostart_entry_text("/usr/lib/ovelle/ovelle"));
    QFile::link(dir.path() + "/elsewhere.desktop", path());
    EXPECT_EQ(autostart_entry_state(path()), AutostartEntry::foreign);
    EXPECT_EQ(remove_autostart_entry(path()), std::nullopt);
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
}

// A file where the folder belongs: no one, root included, can write into it.
TEST_F(Autostart, AnUnwritableFolderGivesTheReason) {
    write(dir.path() + "/autostart", "not a folder");
    const auto problem = write_autostart_entry(path(), "/usr/lib/ovelle/ovelle");
    ASSERT_NE(problem, std::nullopt);
    EXPECT_TRUE(problem->contains(dir.path() + "/autostart")) << problem->toStdString();
}

}  // namespace
