/*
 * Runs xdg-open on a local path as a child process and turns each way it can fail into one
 * sentence for the user. A missing executable is reported before the call returns; a failed start
 * or a bad exit is reported through the process's signals. On a bad exit the status and the
 * collected output go through reason_for, which picks the reason put into that sentence. The
 * warning variant only supplies a message box as the callback.
 */
#include "app/web/desktop_open.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace ovelle {

namespace {

// xdg-open's own exit statuses.
QString reason_for(int status, const QByteArray& output) {
    switch (status) {
        case 2:
            return QCoreApplication::translate("ovelle::DesktopOpen", "it does not exist");
        case 3:
            return QCoreApplication::translate("ovelle::DesktopOpen",
                                               "the desktop has no program set to open it");
        default: {
            // Takes the last line xdg-open printed, trimmed first because a final newline would
            // make the last section empty: "a\nb\n" gives "b".
            const QString said = QString::fromLocal8Bit(output).trimmed().section(u'\n', -1);
            return said.isEmpty() ? QCoreApplication::translate("ovelle::DesktopOpen",
                                                                "xdg-open ended with status %1")
                                        .arg(status)
                                  : said;
        }
    }
}

}  // namespace

// `context` owns the process and receives both signals, so once it is destroyed the process goes
// too and `failed` is not called. It must not be null, or the signal connections are not made.
void open_local_path(const QString& path, QObject* context,
                     std::function<void(const QString& message)> failed) {
    // Holds copies of the path and the callback, since it can run long after this function has
    // returned. Both values go into one arg() call, so a "%2" inside the path stays as it is.
    const auto fail = [path, failed](const QString& reason) {
        failed(QCoreApplication::translate("ovelle::DesktopOpen", "Ovelle could not open %1: %2.")
                   .arg(path, reason));
    };
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        fail(QCoreApplication::translate("ovelle::DesktopOpen", "xdg-open is not installed"));
        return;
    }
    auto* process = new QProcess(context);
    // Error text usually goes to standard error; merged, it reaches the readAll() that reason_for
    // gets its output from.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, context,
                     [process, fail](int status, QProcess::ExitStatus how) {
                         const QByteArray output = process->readAll();
                         process->deleteLater();
                         // The status means something only after a normal exit, so the way the
                         // process ended is tested along with it.
                         if (how == QProcess::NormalExit && status == 0) return;
                         fail(how == QProcess::NormalExit
                                  ? reason_for(status, output)
                                  : QCoreApplication::translate("ovelle::DesktopOpen",
                                                                "xdg-open was ended by a signal"));
                     });
    QObject::connect(process, &QProcess::errorOccurred, context,
                     [process, fail](QProcess::ProcessError error) {
                         // A process that never started emits no finished signal, so this handler
                         // must report and delete it. A crash does emit finished, and reporting it
                         // here too would tell the user twice.
                         if (error != QProcess::FailedToStart) return;
                         fail(process->errorString());
                         process->deleteLater();
                     });
    process->start(program, {path});
}

void open_local_path_or_warn(const QString& path, QWidget* parent) {
    // Without a parent the application object stands in, as the process and its connections need a
    // living context.
    QObject* context = parent ? static_cast<QObject*>(parent) : QCoreApplication::instance();
    const QPointer<QWidget> over(parent);
    open_local_path(path, context, [over](const QString& message) {
        auto* box =
            new QMessageBox(QMessageBox::Warning,
                            QCoreApplication::translate("ovelle::DesktopOpen", "Could Not Open"),
                            message, QMessageBox::Ok, over);
        // The box is shown without a nested event loop and deletes itself on closing, so nobody
        // has to keep the pointer.
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    });
}

}  // namespace ovelle
