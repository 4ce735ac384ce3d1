#include "app/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "app/launch_options.h"
#include "app/storage/paths.h"

namespace ovelle {

namespace {
constexpr char REPLY[] = "ovelle 1 done\n";
// A peer that has not sent its line by then is dropped, so none can hold a connection open.
constexpr int PEER_TIMEOUT_MS = 3000;

// The socket is the user's own (UserAccessOption, in the user's runtime directory); the
// kernel's word on the other end's user is checked all the same, by both ends.
bool peer_is_this_user(QLocalSocket* peer) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(static_cast<int>(peer->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                        &credentials, &size) == 0 &&
           credentials.uid == ::getuid();
}
}  // namespace

SingleInstance::SingleInstance(const QString& root, QObject* parent) : QObject(parent) {
    const QByteArray digest =
        QCryptographicHash::hash(root.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    const QString name = QStringLiteral("ovelle-") + QString::fromLatin1(digest);
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) runtime = QDir::tempPath();
    socket_path_ = runtime + QLatin1Char('/') + name;
    lock_path_ = socket_path_ + QStringLiteral(".lock");
    // A socket's path has to fit in sockaddr_un; otherwise Qt's own place for a bare name.
    if (QFile::encodeName(socket_path_).size() >= 100) socket_path_ = name;
}

SingleInstance::~SingleInstance() {
    delete server_;  // removes the socket while the lock is still held
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

bool SingleInstance::try_lock() {
    if (lock_fd_ < 0) {
        // Close-on-exec: the engine's helper processes must not keep the lock alive.
        lock_fd_ =
            ::open(QFile::encodeName(lock_path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock_fd_ < 0) return false;
    }
    int result;
    do {
        result = ::flock(lock_fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

SingleInstance::Claim SingleInstance::claim(const LaunchRequest& request, int timeout_ms) {
    const QByteArray message = encode_request(request);
    const QDeadlineTimer deadline(timeout_ms);
    for (;;) {
        if (try_lock()) {
            listen();
            return Claim::first;
        }
        if (lock_fd_ < 0) {
            // No lock file can be made (no usable runtime directory): nothing can be decided,
            // so this copy runs on its own, as if it were the only one.
            return Claim::first;
        }
        // The holder may still be on its way to listening: ask again until the time is up.
        if (ask_running_copy(message, static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            return Claim::handed_over;
        if (deadline.hasExpired()) return Claim::unresponsive;
        QThread::msleep(50);
    }
}

bool SingleInstance::ask_running_copy(const QByteArray& message, int timeout_ms) {
    const QDeadlineTimer deadline(timeout_ms);
    QLocalSocket socket;
    socket.connectToServer(socket_path_);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;
    if (!peer_is_this_user(&socket)) return false;  // a question goes to no one else
    socket.write(message);
    // A frozen copy's socket still accepts the connection; only its answer shows it is alive.
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    return socket.readLine() == REPLY;
}

void SingleInstance::listen() {
    server_ = new QLocalServer();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Under the lock, a socket left at this path belongs to a copy that is gone.
    QLocalServer::removeServer(socket_path_);
    if (!server_->listen(socket_path_)) return;  // runs on; later starts find no one to ask
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            if (!peer_is_this_user(peer)) {
                peer->abort();
                peer->deleteLater();
                continue;
            }
            QTimer::singleShot(PEER_TIMEOUT_MS, peer, [peer] { peer->abort(); });
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] { answer(peer); });
            answer(peer);
        }
    });
}

void SingleInstance::answer(QLocalSocket* peer) {
    if (!peer->canReadLine()) {
        // An overlong message is dropped unread instead of being gathered.
        if (peer->bytesAvailable() > MAX_MESSAGE_BYTES) {
            peer->abort();
            peer->deleteLater();
        }
        return;
    }
    const auto request = decode_request(peer->readLine(MAX_MESSAGE_BYTES + 2));
    if (request) {
        peer->write(REPLY);
        peer->flush();
    }
    peer->disconnectFromServer();
    // Last: what the request does may take a while (a page to load, a window to show).
    if (request) emit request_received(*request);
}

int refuse_start_beside_unresponsive_copy() {
    QMessageBox::warning(
        nullptr, APP_NAME,
        QCoreApplication::translate("ovelle::SingleInstance",
                                    "Ovelle is already running but does not respond."));
    return 1;
}

}  // namespace ovelle
