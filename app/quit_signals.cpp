/*
 * Turns a termination signal into quit_requested through a socket pair: the handler writes to one
 * end, and a notifier on the other wakes the event loop, which calls drain. The descriptors and
 * previous handlers are globals because a signal handler gets no object, so two QuitSignals at
 * once would overwrite each other's.
 */
#include "app/quit_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

namespace ovelle {

namespace {

constexpr int QUIT_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may only make async-signal-safe calls: it writes one byte, and the GUI thread
// does the rest once the notifier sees it.
int g_signal_fds[2] = {-1, -1};
struct sigaction g_previous[sizeof QUIT_SIGNALS / sizeof QUIT_SIGNALS[0]];

extern "C" void on_quit_signal(int signal_number) {
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = static_cast<char>(signal_number);
    [[maybe_unused]] const ssize_t written = ::write(g_signal_fds[0], &byte, 1);
    errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_signal_fds) != 0)
        return;  // no channel: the signals keep their default action
    notifier_ = new QSocketNotifier(g_signal_fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::drain);

    for (std::size_t i = 0; i < std::size(QUIT_SIGNALS); ++i) {
        struct sigaction action {};
        action.sa_handler = on_quit_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(QUIT_SIGNALS[i], nullptr, &g_previous[i]);
        if (g_previous[i].sa_handler == SIG_IGN) continue;
        sigaction(QUIT_SIGNALS[i], &action, nullptr);
    }
}

QuitSignals::~QuitSignals() {
    if (!notifier_) return;
    // Handlers go back before the descriptors close, so none writes to a closed or reused number.
    for (std::size_t i = 0; i < std::size(QUIT_SIGNALS); ++i)
        sigaction(QUIT_SIGNALS[i], &g_previous[i], nullptr);
    delete notifier_;
    ::close(g_signal_fds[0]);
    ::close(g_signal_fds[1]);
    g_signal_fds[0] = g_signal_fds[1] = -1;
}

void QuitSignals::drain() {
    char bytes[64];
    // The socket does not block, so read fails once it is empty; signals that piled up give one
    // quit_requested.
    while (::read(g_signal_fds[1], bytes, sizeof bytes) > 0) {
    }
    emit quit_requested();
}

}  // namespace ovelle
