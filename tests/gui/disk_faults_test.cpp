// The window on a full disk and on a read-only installation, made for real with mounts in a
// private mount namespace.
#include <QComboBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QStackedWidget>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "app/storage/settings_file.h"
#include "support/window_harness.h"

using namespace testing_support;

namespace {

// Set by main before any thread exists, when this process has mounts of its own.
bool g_private_mounts = false;

const QByteArray SAVED_SETTINGS =
    "{\n  \"browser_session_persistence\": true,\n  \"theme\": \"assets/css/default.qss\",\n"
    "  \"extra\": [\n    1,\n    2\n  ]\n}\n";

// Keeps a tmpfs full: writes until nothing fits, then goes on taking whatever the engine
// frees while the test runs.
class DiskFiller {
public:
    explicit DiskFiller(const QString& path) : path_(QFile::encodeName(path)) {
        fd_ = ::open(path_.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const std::vector<char> chunk(1 << 16, 'x');
        while (fd_ >= 0 && ::write(fd_, chunk.data(), chunk.size()) > 0) {
        }
        keeper_ = std::thread([this] {
            const char page[4096] = {};
            while (!stop_) {
                if (::write(fd_, page, sizeof page) <= 0) std::this_thread::yield();
            }
        });
    }
    ~DiskFiller() {
        stop_ = true;
        keeper_.join();
        ::close(fd_);
    }
    // True when one more byte does not fit: a new file beside the filler cannot take it
    // (ENOSPC). A page the engine frees is the keeper's a moment later, so a probe that gets
    // one first tries again.
    bool full() const {
        if (fd_ < 0) return false;
        const QByteArray probe = path_ + ".probe";
        for (int attempt = 0; attempt < 50; ++attempt) {
            const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0) return errno == ENOSPC;  // not even the file fits
            const char byte = 'x';
            const bool refused = ::write(fd, &byte, 1) < 0 && errno == ENOSPC;
            ::close(fd);
            ::unlink(probe.constData());
            if (refused) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    const QByteArray path_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread keeper_;
};

}  // namespace

#define VERIFY_BOX(index, title, names)                           \
    do {                                                          \
        const QString problem = box_problem(index, title, names); \
        QVERIFY2(problem.isEmpty(), qPrintable(problem));         \
    } while (false)

class DiskFaultsTest : public WindowTestCase {
    Q_OBJECT
    QString mounted_;

    // ROOT on a tmpfs of its own; false (and a skip) where mounting is not allowed.
    bool mount_root(const char* options) {
        if (!g_private_mounts) return false;
        root = std::make_unique<ThrowawayRoot>(false);
        const QByteArray where = QFile::encodeName(root->at(""));
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, options) != 0) return false;
        mounted_ = root->at("");
        root->copy_assets();
        return true;
    }

    // What is wrong with the index-th message box, or nothing.
    QString box_problem(size_t index, const QString& title, const QString& names) const {
        if (boxes->seen().size() <= index)
            return QStringLiteral("only %1 message boxes").arg(boxes->seen().size());
        const auto& box = boxes->seen()[index];
        if (box.title != title || box.icon != QMessageBox::Warning || !box.text.contains(names))
            return QStringLiteral("a box \"%1\" saying: %2").arg(box.title, box.text);
        return {};
    }

    void tear_down() override {
        if (!mounted_.isEmpty()) ::umount2(QFile::encodeName(mounted_).constData(), MNT_DETACH);
        mounted_.clear();
    }

private slots:
    void full_disk_keeps_the_settings_file_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("theme change") << "theme";
        QTest::newRow("session toggle") << "toggle";
        QTest::newRow("reset") << "reset";
    }
    void full_disk_keeps_the_settings_file() {
        QFETCH(QString, action);
        if (!mount_root("size=8m"))
            QSKIP("needs root in a private mount namespace (unshare --mount) to mount a tmpfs");
        root->write("data/settings.json", SAVED_SETTINGS);
        window = open_window();
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() >= 1, 15000);
        window->open_settings();
        QWebEngineView* shown = window->active_browser();
        const QString no_space = QString::fromLocal8Bit(std::strerror(ENOSPC));

        DiskFiller filler(root->at("filler"));
        QVERIFY(filler.full());
        if (action == "theme") {
            const int other = window->settings_page->theme_combo->currentIndex() == 0 ? 1 : 0;
            window->settings_page->theme_combo->setCurrentIndex(other);
        } else if (action == "toggle") {
            window->toggle_browser_session_persistence();
        } else {
            boxes->then(MessageBoxAnswerer::press("Reset To Default"));
            window->reset_all_data();
        }

        if (action == "reset") {
            // The old data directory was moved aside whole; its file is untouched, and no
            // empty one stands in the new directory.
            VERIFY_BOX(1, "Reset To Default Failed", ovelle::paths().SETTINGS_FILE);
            QVERIFY(boxes->seen()[1].text.contains(no_space));
            QCOMPARE(root->read("data.old/settings.json"), SAVED_SETTINGS);
            QVERIFY(!QFileInfo::exists(ovelle::paths().SETTINGS_FILE));
            QCOMPARE(window->sessions()->browser_stack()->count(), 2);
            return;
        }
        VERIFY_BOX(0, "Settings Not Saved", ovelle::paths().SETTINGS_FILE);
        QVERIFY(boxes->seen()[0].text.contains(no_space));
        QCOMPARE(root->read("data/settings.json"), SAVED_SETTINGS);
        if (action == "toggle") {
            QCOMPARE(window->active_browser(), shown);
            QCOMPARE(window->settings_page->session_toggle->text(), QStringLiteral("Disable"));
        }
    }

    // A theme that could not be saved is not put in force either, so the next save that does
    // succeed cannot write it to disk behind the user's back.
    void theme_not_saved_stays_out_of_force() {
        if (!mount_root("size=8m"))
            QSKIP("needs root in a private mount namespace (unshare --mount) to mount a tmpfs");
        root->write("data/settings.json", SAVED_SETTINGS);
        window = open_window();
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() >= 1, 15000);
        window->open_settings();
        QComboBox* selector = window->settings_page->theme_combo;
        const QString sheet = qApp->styleSheet();
        const QString theme = window->current_theme;
        const QString shown = selector->currentText();
        QVERIFY(!sheet.isEmpty());
        const int light = selector->findText(QStringLiteral("Light"));
        QVERIFY2(light >= 0 && light != selector->currentIndex(), qPrintable(shown));

        {
            DiskFiller filler(root->at("filler"));
            QVERIFY(filler.full());
            selector->setCurrentIndex(light);
            VERIFY_BOX(0, "Settings Not Saved", ovelle::paths().SETTINGS_FILE);
        }
        QCOMPARE(qApp->styleSheet(), sheet);
        QCOMPARE(window->current_theme, theme);
        QCOMPARE(selector->currentText(), shown);
        QCOMPARE(root->read("data/settings.json"), SAVED_SETTINGS);

        QVERIFY(QFile::remove(root->at("filler")));
        window->zoom_in();
        QCOMPARE(boxes->seen().size(), size_t(1));
        const QByteArray saved = root->read("data/settings.json");
        QVERIFY2(saved.contains("\"theme\": \"assets/css/default.qss\""), saved.constData());
        QVERIFY2(saved.contains("\"zoom_factor\": 1.1"), saved.constData());
    }

    // A PDF that cannot be written is no PDF: the user is told which file and why, and the
    // file of that name stays as it was.
    void pdf_that_cannot_be_written_names_the_file_data() {
        QTest::addColumn<bool>("full");
        QTest::newRow("read-only folder") << false;
        QTest::newRow("full disk") << true;
    }
    void pdf_that_cannot_be_written_names_the_file() {
        QFETCH(bool, full);
        if (!g_private_mounts)
            QSKIP("needs root in a private mount namespace (unshare --mount) to mount a tmpfs");
        const QString folder = root->at("prints");
        QVERIFY(QDir().mkpath(folder));
        const QByteArray where = QFile::encodeName(folder);
        QVERIFY(::mount("tmpfs", where.constData(), "tmpfs", 0, "size=1m") == 0);
        mounted_ = folder;
        const QString pdf = folder + "/chat.pdf";
        const QByteArray earlier = "%PDF-1.4 an earlier print\n";
        root->write("prints/chat.pdf", earlier);
        std::unique_ptr<DiskFiller> filler;
        if (full) {
            filler = std::make_unique<DiskFiller>(folder + "/filler");
            QVERIFY(filler->full());
        } else {
            QVERIFY(::mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) ==
                    0);
        }

        window = open_window();
        QTRY_VERIFY_WITH_TIMEOUT(webui->loads() >= 1, 15000);
        QPrintDialog* dialog = open_print_dialog(window->active_browser()->page());
        QVERIFY(dialog);
        QVERIFY(accept_as_pdf(dialog, pdf));
        QTRY_VERIFY_WITH_TIMEOUT(!boxes->seen().empty(), 15000);
        VERIFY_BOX(0, "Print Failed", pdf);
        const QString reason = QString::fromLocal8Bit(std::strerror(full ? ENOSPC : EROFS));
        QVERIFY2(boxes->seen()[0].text.contains(reason), qPrintable(boxes->seen()[0].text));
        QCOMPARE(root->read("prints/chat.pdf"), earlier);
        filler.reset();
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 full ? QStringList({"chat.pdf", "filler"}) : QStringList{"chat.pdf"});
    }

    // Nothing can be stored, though data/ is there: the window says so at start-up and runs
    // off the record, and its panel says that too.
    void read_only_root_runs_off_the_record_and_warns() {
        if (!g_private_mounts)
            QSKIP("needs root in a private mount namespace (unshare --mount) to mount read-only");
        root->write("data/settings.json", SAVED_SETTINGS);
        QDir().mkpath(ovelle::paths().WEB_STORAGE_DIR);
        QDir().mkpath(ovelle::paths().WEB_CACHE_DIR);
        const QByteArray where = QFile::encodeName(root->at(""));
        QVERIFY(::mount(where.constData(), where.constData(), nullptr, MS_BIND, nullptr) == 0);
        mounted_ = root->at("");
        QVERIFY(::mount(nullptr, where.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                        nullptr) == 0);

        window = open_window();
        QTRY_COMPARE(boxes->seen().size(), size_t(1));
        VERIFY_BOX(0, "Browser Profile Unavailable", ovelle::paths().DATA_DIR);
        QVERIFY(!window->sessions()->persistent_profile());
        QCOMPARE(window->active_browser(), window->sessions()->private_browser());
        window->open_settings();
        QCOMPARE(session_panel(*window), OFF_THE_RECORD_PANEL);

        // "Enable" tries again, still cannot, and says so; the setting stays as it was.
        window->toggle_browser_session_persistence();
        VERIFY_BOX(1, "Browser Profile Unavailable", ovelle::paths().DATA_DIR);
        QVERIFY(ovelle::session_setting(window->settings));
        QCOMPARE(window->active_browser(), window->sessions()->private_browser());
        QCOMPARE(root->read("data/settings.json"), SAVED_SETTINGS);
    }
};

int main(int argc, char** argv) {
    // Before any thread exists: the tests' mounts stay inside this process.
    g_private_mounts = ::unshare(CLONE_NEWNS) == 0 &&
                       ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    testing_support::TestApplication application(argc, argv);
    DiskFaultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "disk_faults_test.moc"
