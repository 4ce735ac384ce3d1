// Printing a page into a PDF file that keeps its text: the engine makes the PDF, the job writes
// it where the print dialog said, or tells the user why it could not.
#pragma once

#include <QObject>
#include <QPageLayout>
#include <QPageRanges>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>

class QByteArray;
class QPrinter;
class QUrl;
class QWebEnginePage;
class QWidget;

namespace ovelle {

class TrayNotices;

// Where the print dialog offers to write a page's PDF: the page's title made safe as a file
// name (the host when the page has no title), in the user's documents folder, or downloads,
// or home, whichever exists first, without overwriting a file there.
QString default_pdf_path(const QString& title, const QUrl& url);

// True when the print dialog's choice is a PDF file (Qt's "Print to File (PDF)") rather than
// a printer.
bool prints_to_pdf_file(const QPrinter& printer);

// One print of a page to the printer's PDF file, with the dialog's page layout and page
// ranges. A child of its page; it deletes itself once it has ended.
//
// Qt 6.4 crashes when a page is stopped or deleted while the engine is still making its PDF,
// and a page deleted later in the print just drops it. So whatever ends a page holds back
// until its job has ended (finish_under). The bytes come back through the callback rather than
// as a file the engine writes, so that the file is written in one step (complete or not there)
// and every failure reaches the user.
class PdfPrintJob : public QObject {
    Q_OBJECT

public:
    // A written file is told through `notices`, when there are any.
    PdfPrintJob(QWebEnginePage* page, const QPrinter& printer, TrayNotices* notices = nullptr);

    // Asks the engine for the PDF. The engine never answers for a page without a renderer,
    // nor for one whose renderer ends meanwhile: those end the job at once as failures.
    void start();

    // The job still waiting for its PDF on `page`, or null.
    static PdfPrintJob* running_on(const QObject* page);

    // Holds the caller back, without user input, while a page under `root` (its views, pages
    // and popups) is still being printed to a PDF; after TEARDOWN_WAIT_MS the jobs left end
    // as failures and the caller goes on.
    static void finish_under(QObject* root);

    static constexpr int TEARDOWN_WAIT_MS = 30'000;
    // A PDF the engine has not delivered by then is given up, so that nothing waits for ever
    // on an answer that may never come.
    static constexpr int GIVE_UP_MS = 5 * 60'000;

signals:
    // Once, when the file is in place or the print failed.
    void ended();

private:
    void _received(const QByteArray& pdf);
    // Ends the job; a failure is shown to the user.
    void _end(const std::optional<QString>& failure);

    QWebEnginePage* page_;
    QString path_;
    QPageLayout layout_;
    QPageRanges ranges_;
    QPointer<QWidget> window_;       // where a failure is told
    QPointer<TrayNotices> notices_;  // where a written file is told
    QTimer give_up_;
    bool running_ = false;
};

}  // namespace ovelle
