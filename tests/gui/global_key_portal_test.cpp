// The key from anywhere through the global-shortcuts portal, as on Wayland: the real
// xdg-desktop-portal 1.16 frontend on a private session bus, in front of a backend of the
// suite's own (ovelle-test-shortcuts-portal) that implements
// org.freedesktop.impl.portal.GlobalShortcuts.
//
// Not KDE's real backend: xdg-desktop-portal-kde keeps its shortcuts in kglobalaccel and needs
// a running Plasma session (KWin, kglobalaccel, a Wayland or X display of Plasma's own) and
// about 170 more packages on Debian 12; without those it has no shortcuts to give, so it
// cannot run headless here. The frontend is the same one KDE Plasma 5.27 uses, and the
// backend answers as the interface documents.
//
// The window runs on Qt's offscreen platform, where Ovelle takes the portal as it does on
// Wayland.
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include "app/window/quick_ask_key.h"
#include "app/window/settings/quick_ask_key_panel.h"
#include "support/child_process.h"
#include "support/private_bus.h"
#include "support/window_harness.h"

using namespace testing_support;
using Status = ovelle::GlobalKeyState::Status;

namespace {

constexpr const char* FRONTEND = "/usr/libexec/xdg-desktop-portal";
constexpr const char* BACKEND_NAME = "org.freedesktop.impl.portal.desktop.ovelletest";
constexpr const char* DESKTOP = "ovelletest";

bool on_the_bus(const char* name) {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QString::fromLatin1(name));
}

}  // namespace

class GlobalKeyPortalTest : public WindowTestCase {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> portal_dir_;
    std::unique_ptr<ChildProcess> backend_, frontend_;

    ovelle::QuickAskKeyPanel* panel() { return window->settings_page->quick_ask_key_panel; }
    const ovelle::GlobalKeyState& state() { return window->quick_ask_key()->state(); }

    QVariant ask_backend(const char* method, const QVariant& argument = {}) {
        QDBusInterface control(QString::fromLatin1(BACKEND_NAME), QStringLiteral("/control"),
                               QStringLiteral("org.ovelle.test.ShortcutsBackend"));
        const QDBusMessage reply = argument.isValid()
                                       ? control.call(QString::fromLatin1(method), argument)
                                       : control.call(QString::fromLatin1(method));
        return reply.arguments().value(0);
    }

    // The frontend, with our backend named in its portals folder when `with_backend`.
    void start_portal(bool with_backend, const QString& assigned_trigger = {}) {
        if (!QFile::exists(QString::fromLatin1(FRONTEND)))
            QSKIP("xdg-desktop-portal is not installed (scripts/packages-test.txt)");
        portal_dir_ = std::make_unique<QTemporaryDir>();
        const std::string log = portal_dir_->filePath(QStringLiteral("portal.log")).toStdString();
        if (with_backend) {
            QFile file(portal_dir_->filePath(QStringLiteral("ovelletest.portal")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("[portal]\nDBusName=%1\n"
                                      "Interfaces=org.freedesktop.impl.portal.GlobalShortcuts\n"
                                      "UseIn=%2\n")
                           .arg(QLatin1String(BACKEND_NAME), QLatin1String(DESKTOP))
                           .toUtf8());
            file.close();
            backend_ = std::make_unique<ChildProcess>(
                std::vector<std::string>{OVELLE_SHORTCUTS_BACKEND, BACKEND_NAME},
                std::map<std::string, std::string>{
                    {"OVELLE_TEST_ASSIGNED_TRIGGER", assigned_trigger.toStdString()}},
                log);
            QTRY_VERIFY_WITH_TIMEOUT(on_the_bus(BACKEND_NAME), 10000);
        }
        // 1.16 reads its backends from XDG_DESKTOP_PORTAL_DIR and picks them by
        // XDG_CURRENT_DESKTOP.
        frontend_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{FRONTEND, "--verbose"},
            std::map<std::string, std::string>{
                {"XDG_DESKTOP_PORTAL_DIR", portal_dir_->path().toStdString()},
                {"XDG_CURRENT_DESKTOP", DESKTOP}},
            log);
        QTRY_VERIFY_WITH_TIMEOUT(on_the_bus("org.freedesktop.portal.Desktop"), 10000);
    }

    void tear_down() override {
        frontend_.reset();
        backend_.reset();
        if (portal_dir_ && QTest::currentTestFailed()) {
            QFile log(portal_dir_->filePath(QStringLiteral("portal.log")));
            if (log.open(QIODevice::ReadOnly))
                qWarning().noquote() << "portal log:\n" << log.readAll();
        }
        portal_dir_.reset();
    }

    void choose_key(const char* key) {
        panel()->key_edit->setKeySequence(QKeySequence(QString::fromLatin1(key)));
        emit panel()->key_edit->editingFinished();
    }

private slots:
    void activated_opens_the_window_data() {
        QTest::addColumn<QString>("assigned");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the key asked for") << QString() << QStringLiteral("CTRL+ALT+space");
        QTest::newRow("a key the desktop chose")
            << QStringLiteral("Meta+F9") << QStringLiteral("Meta+F9");
    }
    void activated_opens_the_window() {
        QFETCH(QString, assigned);
        QFETCH(QString, shown);
        start_portal(true, assigned);
        root->write("data/settings.json", R"({"quick_ask_key_enabled": true})");
        window = open_window();
        QTRY_VERIFY2_WITH_TIMEOUT(state().status == Status::active, qPrintable(state().detail),
                                  10000);
        QCOMPARE(state().detail, shown);
        QCOMPARE(panel()->status->text(),
                 QStringLiteral("Active: %1 opens Ask Open WebUI from anywhere.").arg(shown));
        QCOMPARE(ask_backend("Preferred").toString(), QStringLiteral("CTRL+ALT+space"));
        QVERIFY(!window->quick_ask() || !window->quick_ask()->isVisible());

        QVERIFY(ask_backend("Activate").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(window->quick_ask() && window->quick_ask()->isVisible(), 5000);
        QTRY_VERIFY(window->quick_ask()->field->hasFocus());
        window->quick_ask()->hide();

        // The user gave it another key in the desktop's settings.
        QVERIFY(ask_backend("Reassign", QStringLiteral("Ctrl+Shift+F2")).toBool());
        QTRY_COMPARE(state().detail, QStringLiteral("Ctrl+Shift+F2"));
        QCOMPARE(panel()->status->text(),
                 QStringLiteral("Active: Ctrl+Shift+F2 opens Ask Open WebUI from anywhere."));

        // A new key is a new session; the old one is closed.
        choose_key("Ctrl+Alt+K");
        QTRY_COMPARE_WITH_TIMEOUT(ask_backend("Preferred").toString(), QStringLiteral("CTRL+ALT+k"),
                                  10000);
        QTRY_COMPARE_WITH_TIMEOUT(state().status, Status::active, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(ask_backend("OpenSessions").toInt(), 1, 10000);

        panel()->enabled_switch->click();
        QCOMPARE(state().status, Status::off);
        QTRY_COMPARE_WITH_TIMEOUT(ask_backend("OpenSessions").toInt(), 0, 10000);
        QVERIFY(!ask_backend("Activate").toBool());
    }

    void without_the_interface_the_page_says_so_data() {
        QTest::addColumn<bool>("frontend");
        QTest::newRow("a frontend without a backend for it") << true;
        QTest::newRow("no portal at all") << false;
    }
    void without_the_interface_the_page_says_so() {
        QFETCH(bool, frontend);
        if (frontend) start_portal(false);
        root->write("data/settings.json", R"({"quick_ask_key_enabled": true})");
        window = open_window();
        QTRY_COMPARE_WITH_TIMEOUT(state().status, Status::unsupported, 10000);
        QCOMPARE(panel()->status->text(),
                 QStringLiteral("Not active: no desktop portal here offers global keys. Bind a "
                                "key to \"ovelle --quick-ask\" in the desktop's keyboard "
                                "settings instead, as the README shows."));
        QVERIFY(panel()->enabled_switch->isChecked());
    }
};

int main(int argc, char** argv) {
    PrivateBus bus;  // before the application: Qt D-Bus reads the address once
    testing_support::TestApplication application(argc, argv);
    GlobalKeyPortalTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "global_key_portal_test.moc"
