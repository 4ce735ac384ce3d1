// One program run to its end, within a bound, without anyone waiting for it: a question to
// systemctl or a container engine, or a unit's or container's stop command.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>

namespace ovelle {

class BoundedCommand : public QObject {
    Q_OBJECT

public:
    struct Outcome {
        bool started = false;    // false: it could not be run at all (`error` says why)
        bool timed_out = false;  // ended by Ovelle when its bound passed
        bool normal_exit = false;
        int exit_code = -1;
        QByteArray output;  // standard output and error, merged, at most MAX_OUTPUT bytes
        QString error;
        bool succeeded() const { return started && !timed_out && normal_exit && exit_code == 0; }
    };
    static constexpr int MAX_OUTPUT = 64 * 1024;

    // Runs `program` with `arguments` (no shell) in a process group of its own, with standard
    // input empty. Once `bound_ms` has passed, the whole group gets SIGKILL; when the program
    // has ended, whatever it left in its group gets SIGKILL too. Deletes itself after
    // finished().
    BoundedCommand(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment, int bound_ms, QObject* parent = nullptr);
    // Ends the group now; finished() follows.
    void end();
    bool running() const { return process_.state() != QProcess::NotRunning; }

signals:
    void finished(const ovelle::BoundedCommand::Outcome& outcome);

private:
    void _bound_passed();
    void _ended(int code, QProcess::ExitStatus status);
    void _error(QProcess::ProcessError error);
    void _end_group();
    void _finish();

    QProcess process_;
    QTimer bound_;
    qint64 group_ = 0;
    Outcome outcome_;
    bool finished_ = false;
};

}  // namespace ovelle
