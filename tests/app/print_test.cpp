// Print to PDF: the file the print dialog names holds the page's text, not pictures of it.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>

#include "window_harness.h"

using namespace testing_support;

// Follows the whole way from the page's window.print() to a PDF, then reads the text back with
// pdftotext, which must be installed.
class PrintTest : public WindowTestCase {
    Q_OBJECT

    static QPrintDialog* shown_print_dialog() {
        // Hidden dialogs are passed over. The result is null until a print dialog is on screen, so
        // the caller polls.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QPrintDialog*>(w); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }

private slots:
    void a_pdf_keeps_the_text() {
        webui->set_page("print.html",
                        "<!doctype html><title>Print</title><h1>Quarterly zebra report</h1>"
                        "<p>Seventeen giraffes crossed the river.</p>");
        window = open_window();
        QWebEngineView* view = window->active_browser();
        view->setUrl(QUrl(QString::fromStdString(webui->url("/t/print.html"))));
        // Title and state are joined so that one comparison shows both that this page is the
        // current one and that it has finished loading.
        QTRY_COMPARE_WITH_TIMEOUT(run_js(view->page(), "document.title + document.readyState"),
                                  QVariant("Printcomplete"), 10000);
        // The timer lets the script return before printing starts, so run_js need not wait on the
        // dialog. The final true is the script's result.
        run_js(view->page(), "setTimeout(() => window.print(), 0); true");
        QPrintDialog* dialog = nullptr;
        // The assignment sits inside the polled condition, so dialog holds the pointer once the
        // wait succeeds.
        QTRY_VERIFY_WITH_TIMEOUT((dialog = shown_print_dialog()), 10000);

        // The dialog's own "Print to File (PDF)" entry, as the user picks it.
        auto* printers = dialog->findChild<QComboBox*>("printers");
        QVERIFY(printers);
        // findText gives -1 when no entry contains "PDF".
        const int pdf = printers->findText("PDF", Qt::MatchContains);
        QVERIFY(pdf >= 0);
        printers->setCurrentIndex(pdf);
        auto* file_name = dialog->findChild<QLineEdit*>("filename");
        QVERIFY(file_name);
        const QString pdf_path = root->at("report.pdf");
        file_name->setText(pdf_path);
        dialog->accept();

        // A missing file has size 0 too, so one wait covers both a missing and an empty file.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf_path).size() > 0, 15000);
        QTest::qWait(300);  // written whole
        QProcess text;
        // The dash sends the extracted text to standard output.
        text.start("pdftotext", {pdf_path, "-"});
        QVERIFY(text.waitForFinished(10000));
        const QString words = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(words.contains("Quarterly zebra report"), qPrintable(words));
        QVERIFY(words.contains("Seventeen giraffes crossed the river."));
        // Text, not one picture per page.
        QVERIFY(QFileInfo(pdf_path).size() < 500 * 1024);
    }
};

OVELLE_WINDOW_TEST_MAIN(PrintTest)
#include "print_test.moc"
