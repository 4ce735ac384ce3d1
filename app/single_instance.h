// One running copy per installation. Who is first is decided under an exclusive lock on a file
// in the user's runtime directory, held for the life of the process; only the holder listens,
// and a later start hands over to it and ends.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "app/window/launch_request.h"

class QLocalServer;
class QLocalSocket;

namespace ovelle {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        first,         // this process holds the lock and listens for later copies
        handed_over,   // the running copy took this start's request and confirmed it
        unresponsive,  // a copy holds the lock but did not answer in time
    };

    // The lock's and the channel's names are derived from the installation root.
    explicit SingleInstance(const QString& root, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or hands `request` to the copy that holds it, trying for up to
    // `timeout_ms`.
    Claim claim(const LaunchRequest& request = {}, int timeout_ms = 5000);

signals:
    // A later start's request, well formed and from this user.
    void request_received(const ovelle::LaunchRequest& request);

private:
    bool try_lock();
    bool ask_running_copy(const QByteArray& message, int timeout_ms);
    void listen();
    void answer(QLocalSocket* peer);

    QString socket_path_;
    QString lock_path_;
    int lock_fd_ = -1;
    QLocalServer* server_ = nullptr;
};

// Tells the user that a copy holds the installation but does not answer; returns the exit
// status for the refused start.
int refuse_start_beside_unresponsive_copy();

}  // namespace ovelle
