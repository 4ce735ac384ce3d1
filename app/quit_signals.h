// SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C) as an ordinary request to exit, delivered
// on the GUI thread.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace ovelle {

class QuitSignals : public QObject {
    Q_OBJECT

public:
    // Installs the handlers; a signal that was ignored when the program started (nohup) stays
    // ignored. One object per process.
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;  // puts the previous handlers back

signals:
    void quit_requested();

private:
    void drain();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace ovelle
