// A page's permission requests: which ones the user is asked about, the answers that hold for
// a session, and the allows of the persistent session remembered in data/web_profile.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <deque>
#include <optional>

class QMessageBox;
class QWebEngineProfile;
class QWidget;

namespace ovelle {

class ServerAddress;

// The word the remembered file uses for a feature the user is asked about; empty for the
// features that are always denied (geolocation, mouse lock).
QString permission_name(QWebEnginePage::Feature feature);

// "Open WebUI wants to use your microphone." and the like.
QString permission_question(QWebEnginePage::Feature feature);

// The remembered allows, one "origin feature" entry per line. A missing or unreadable file
// remembers nothing.
QSet<QString> load_remembered_permissions(const QString& path);
// Writes the file atomically; returns what failed and why, or nothing.
[[nodiscard]] std::optional<QString> save_remembered_permissions(const QString& path,
                                                                 const QSet<QString>& entries);

// Asks the user about the web UI's requests, one dialog at a time and only while the window
// is shown; denies everything else at once. One per profile, as the profile's child: its
// answers go with the profile.
class PermissionBroker : public QObject {
    Q_OBJECT

public:
    // `remembered_file` is empty for an off-the-record profile, whose answers stay in memory.
    // Only the web UI at `address` is asked about.
    PermissionBroker(QWebEngineProfile* profile, QWidget* window, const QString& remembered_file,
                     const ServerAddress& address);
    ~PermissionBroker() override;

    static PermissionBroker* of(QWebEngineProfile* profile);

    void request(QWebEnginePage* page, const QUrl& origin, QWebEnginePage::Feature feature);
    void withdraw(QWebEnginePage* page, const QUrl& origin, QWebEnginePage::Feature feature);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pending {
        QPointer<QWebEnginePage> page;
        QUrl origin;
        QWebEnginePage::Feature feature;
    };
    static QString _key(const QUrl& origin, QWebEnginePage::Feature feature);
    void _ask_next();
    void _answered(bool allowed);

    QWidget* window_;
    const ServerAddress& address_;
    QString remembered_file_;
    QHash<QString, bool> answers_;  // this run's answers, by _key
    std::deque<Pending> pending_;
    QPointer<QMessageBox> dialog_;
};

}  // namespace ovelle
