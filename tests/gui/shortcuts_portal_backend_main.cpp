// ovelle-test-shortcuts-portal: a desktop's side of the global-shortcuts portal for the tests,
// implementing org.freedesktop.impl.portal.GlobalShortcuts under the name given as its first
// argument. The real xdg-desktop-portal frontend talks to it as to KDE's backend. It answers
// a bind with the trigger in OVELLE_TEST_ASSIGNED_TRIGGER, or with the preferred trigger when
// that is empty, and takes the test's orders on /control (org.ovelle.test.ShortcutsBackend):
// Activate() sends Activated for the open session's shortcut, Reassign(trigger) tells of a
// trigger the user changed in the desktop's settings (ShortcutsChanged), Preferred() is the
// preferred trigger last asked for, OpenSessions() counts the sessions not closed.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDateTime>
#include <QList>
#include <QVariantMap>

#include <cstdio>

// Outside any namespace: Qt D-Bus finds a slot's argument types by the names moc wrote.
struct Shortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

Q_DECLARE_METATYPE(Shortcut)

class Backend;

// One session, closed by the frontend when the program closes it or leaves the bus.
class Session : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.Session")

public:
    Session(Backend* backend, QString path);

public slots:
    void Close();

signals:
    void Closed();

private:
    Backend* backend_;
    QString path_;
};

class Backend : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.GlobalShortcuts")

public:
    QString session;  // the open one, if any
    QString shortcut_id;
    QString preferred;
    int open_sessions = 0;

public slots:
    uint CreateSession(const QDBusObjectPath&, const QDBusObjectPath& session_handle,
                       const QString&, const QVariantMap&, QVariantMap& results) {
        session = session_handle.path();
        ++open_sessions;
        QDBusConnection::sessionBus().registerObject(
            session, new Session(this, session),
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        results.insert(QStringLiteral("session_handle"), session);
        return 0;
    }

    uint BindShortcuts(const QDBusObjectPath&, const QDBusObjectPath& session_handle,
                       const QList<Shortcut>& shortcuts, const QString&, const QVariantMap&,
                       QVariantMap& results) {
        if (session_handle.path() != session || shortcuts.isEmpty()) return 2;
        const QString assigned = qEnvironmentVariable("OVELLE_TEST_ASSIGNED_TRIGGER");
        QList<Shortcut> bound;
        for (const Shortcut& s : shortcuts) {
            shortcut_id = s.id;
            preferred = s.properties.value(QStringLiteral("preferred_trigger")).toString();
            bound.append({s.id,
                          {{QStringLiteral("description"),
                            s.properties.value(QStringLiteral("description"))},
                           {QStringLiteral("trigger_description"),
                            assigned.isEmpty() ? preferred : assigned}}});
        }
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound));
        return 0;
    }

    uint ListShortcuts(const QDBusObjectPath&, const QDBusObjectPath&, QVariantMap& results) {
        results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(QList<Shortcut>()));
        return 0;
    }

signals:
    void Activated(const QDBusObjectPath& session_handle, const QString& shortcut_id,
                   qulonglong timestamp, const QVariantMap& options);
    void Deactivated(const QDBusObjectPath& session_handle, const QString& shortcut_id,
                     qulonglong timestamp, const QVariantMap& options);
    void ShortcutsChanged(const QDBusObjectPath& session_handle, const QList<Shortcut>& shortcuts);
};

Session::Session(Backend* backend, QString path)
    : QObject(backend), backend_(backend), path_(std::move(path)) {}

void Session::Close() {
    --backend_->open_sessions;
    if (backend_->session == path_) backend_->session.clear();
    QDBusConnection::sessionBus().unregisterObject(path_);
    deleteLater();
}

class Control : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.ovelle.test.ShortcutsBackend")

public:
    explicit Control(Backend* backend) : QObject(backend), backend_(backend) {}

public slots:
    bool Activate() {
        if (backend_->session.isEmpty()) return false;
        const auto now = qulonglong(QDateTime::currentMSecsSinceEpoch());
        emit backend_->Activated(QDBusObjectPath(backend_->session), backend_->shortcut_id, now,
                                 {});
        emit backend_->Deactivated(QDBusObjectPath(backend_->session), backend_->shortcut_id,
                                   now + 50, {});
        return true;
    }
    bool Reassign(const QString& trigger) {
        if (backend_->session.isEmpty()) return false;
        emit backend_->ShortcutsChanged(
            QDBusObjectPath(backend_->session),
            {{backend_->shortcut_id, {{QStringLiteral("trigger_description"), trigger}}}});
        return true;
    }
    QString Preferred() { return backend_->preferred; }
    int OpenSessions() { return backend_->open_sessions; }

private:
    Backend* backend_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BUS_NAME\n", argv[0]);
        return 2;
    }
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto* backend = new Backend;
    auto* control = new Control(backend);
    const auto exports = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), backend, exports) ||
        !bus.registerObject(QStringLiteral("/control"), control, exports) ||
        !bus.registerService(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not serve on the session bus: %s\n",
                     qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}

#include "shortcuts_portal_backend_main.moc"
