/*
 * Prints a page to a PDF file without blocking the caller: start() asks the engine, the bytes come
 * back to _received(), which writes them, and success, failure, timeout and a lost renderer alike
 * go through _end(). running_ is true from start() to _end() and makes the first end the only one,
 * so a late answer is dropped. running_on() and finish_under() read the same flag, so that whoever
 * closes a page can wait for its job.
 */
#include "app/web/pdf_print_job.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/storage/atomic_file.h"
#include "app/web/desktop_open.h"
#include "app/web/downloads.h"
#include "app/web/notifications.h"

namespace ovelle {

QString default_pdf_path(const QString& title, const QUrl& url) {
    // Without a title of its own the engine gives the page's address as its title.
    const bool titled = !title.isEmpty() && title != url.toString();
    QString name = safe_download_name(titled ? title : url.host());
    if (name == QLatin1String("download")) name = QStringLiteral("page");
    // Case is ignored, so "Report.PDF" does not become "Report.PDF.pdf".
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) name += QStringLiteral(".pdf");
    QString folder = QDir::homePath();
    for (const auto location :
         {QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation}) {
        const QString candidate = QStandardPaths::writableLocation(location);
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) {
            folder = candidate;
            break;
        }
    }
    return QDir(folder).filePath(unique_download_name(folder, name));
}

bool prints_to_pdf_file(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

// The printer is read here and not kept, so it need not outlive this call. The path is made
// absolute now, so that a later change of working directory cannot move the file.
PdfPrintJob::PdfPrintJob(QWebEnginePage* page, const QPrinter& printer, TrayNotices* notices)
    : QObject(page),
      page_(page),
      path_(QFileInfo(printer.outputFileName()).absoluteFilePath()),
      layout_(printer.pageLayout()),
      ranges_(printer.pageRanges()),
      notices_(notices) {
    if (QWebEngineView* view = QWebEngineView::forPage(page)) window_ = view->window();
    give_up_.setSingleShot(true);
    connect(&give_up_, &QTimer::timeout, this, [this] {
        _end(tr("Ovelle stopped waiting for %1: the web engine made no PDF in %n minutes.", nullptr,
                GIVE_UP_MS / 60'000)
                 .arg(path_));
    });
}

void PdfPrintJob::start() {
    // Set before the checks below, since _end() does nothing for a job that is not running.
    running_ = true;
    const QString stopped =
        tr("The page stopped before its PDF was made; %1 was not written.").arg(path_);
    if (page_->renderProcessPid() == 0) {
        // Told once the caller is back, like every other end.
        QTimer::singleShot(0, this, [this, stopped] { _end(stopped); });
        return;
    }
    connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            [this, stopped] { _end(stopped); });
    give_up_.start(GIVE_UP_MS);
    // The job may be gone with its page when the callback runs; the pointer is then null and the
    // bytes are dropped.
    page_->printToPdf(
        [job = QPointer<PdfPrintJob>(this)](const QByteArray& pdf) {
            if (job) job->_received(pdf);
        },
        layout_, ranges_);
}

void PdfPrintJob::_received(const QByteArray& pdf) {
    if (!running_) return;  // given up already
    if (pdf.isEmpty()) {
        _end(tr("The web engine made no PDF of the page; %1 was not written.").arg(path_));
        return;
    }
    if (const auto problem = replace_file(path_, pdf)) {
        // Both values go into one arg() call, so that a "%2" within the path is not taken for a
        // placeholder.
        _end(tr("Cannot write %1: %2").arg(path_, *problem));
        return;
    }
    _end(std::nullopt);
}

void PdfPrintJob::_end(const std::optional<QString>& failure) {
    if (!running_) return;
    running_ = false;
    give_up_.stop();
    if (failure && window_) {
        auto* box = new QMessageBox(QMessageBox::Warning, tr("Print Failed"),
                                    tr("The page could not be printed to a PDF "
                                       "file.\n\n") +
                                        *failure,
                                    QMessageBox::Ok, window_);
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    }
    if (!failure && notices_) {
        // Copied into the action below, which can run after the job is deleted.
        const QString folder = QFileInfo(path_).absolutePath();
        notices_->tell(
            tr("PDF Saved"), tr("Saved %1").arg(path_),
            [folder] { open_local_path_or_warn(folder, nullptr); }, tr("Show in Folder"));
    }
    // Receivers of ended() can still use the job. Its deletion waits for the event loop, because
    // _end() can be running inside the job's own timer or callback.
    emit ended();
    deleteLater();
}

PdfPrintJob* PdfPrintJob::running_on(const QObject* page) {
    // An ended job stays a child until its deferred deletion, hence the check of running_.
    for (PdfPrintJob* job : page->findChildren<PdfPrintJob*>(Qt::FindDirectChildrenOnly))
        if (job->running_) return job;
    return nullptr;
}

void PdfPrintJob::finish_under(QObject* root) {
    // The events processed below may delete the root; the pointer is then null and the wait ends.
    const QPointer<QObject> guarded(root);
    const auto running = [&guarded]() -> PdfPrintJob* {
        if (!guarded) return nullptr;
        for (PdfPrintJob* job : guarded->findChildren<PdfPrintJob*>())
            if (job->running_) return job;
        return nullptr;
    };
    // One limit for all the jobs together, not one for each.
    const QDeadlineTimer deadline(TEARDOWN_WAIT_MS);
    QTimer wake;  // so that the wait below returns at the deadline
    wake.setSingleShot(true);
    wake.start(TEARDOWN_WAIT_MS);
    while (PdfPrintJob* job = running()) {
        if (deadline.hasExpired()) {
            // This clears running_, so the next search passes over the job: two jobs left after 30
            // seconds take two rounds, then the loop ends.
            job->_end(tr("Ovelle could not wait any longer for %1 to be written.").arg(job->path_));
            continue;
        }
        // The user's input waits, as during Clear: a click now would meet a page on its way
        // out. Processing events rather than a loop of its own: a quit meanwhile ends no wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace ovelle
