#include "app/web/popup_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "app/web/pdf_print_job.h"
#include "app/web/web_page.h"

namespace ovelle {

PopupWindow::PopupWindow(QWebEngineProfile* profile, const ServerAddress& address,
                         QWidget* opener_view)
    : QWidget(opener_view, Qt::Window),
      view_(new QWebEngineView(this)),
      page_(new WebPage(profile, address, view_)) {
    setObjectName("PopupWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    view_->setObjectName("PopupView");
    view_->setPage(page_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    resize(520, 640);
    // The title names where the popup is, so the user sees who asks for what.
    connect(view_, &QWebEngineView::urlChanged, this,
            [this](const QUrl& url) { setWindowTitle(url.toString()); });
    connect(page_, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(page_, &QWebEnginePage::geometryChangeRequested, this, [this](const QRect& geometry) {
        if (geometry.width() > 0 && geometry.height() > 0) resize(geometry.size());
    });
    // Exit ends the run at once; the popup does not linger until the window goes.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &QWidget::close);
}

void PopupWindow::closeEvent(QCloseEvent* event) {
    // The page must not go while the engine makes its PDF: the popup only hides until then.
    if (PdfPrintJob* job = PdfPrintJob::running_on(page_)) {
        event->ignore();
        hide();
        connect(job, &PdfPrintJob::ended, this, &QWidget::close,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        return;
    }
    QWidget::closeEvent(event);
}

PopupWindow::~PopupWindow() {
    delete page_;  // the page before its view, as the engine requires
}

}  // namespace ovelle
