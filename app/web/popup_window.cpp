#include "app/web/popup_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <algorithm>

#include "app/web/dev_tools.h"
#include "app/web/page_menu.h"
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
    use_page_menu(view_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    resize(520, 640);
    // The engine gives the address while the page has no title of its own.
    connect(page_, &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
    connect(page_, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(page_, &QWebEnginePage::geometryChangeRequested, this, [this](const QRect& geometry) {
        if (geometry.width() <= 0 || geometry.height() <= 0) return;
        resize(geometry.size());
        if (!isVisible()) _centre_over_opener();
    });
    // The window's keys for the page's tools and its print work here too.
    const auto key = [this](QKeySequence sequence, auto slot) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    for (const QKeySequence& sequence :
         {QKeySequence(Qt::Key_F12), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)})
        key(sequence, [this] { DevToolsWindow::open_for(view_); });
    key(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { page_->print(); });
    // Exit ends the run at once; the popup does not linger until the window goes.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &QWidget::close);
}

void PopupWindow::showEvent(QShowEvent* event) {
    if (!placed_) _centre_over_opener();
    placed_ = true;
    QWidget::showEvent(event);
}

void PopupWindow::_centre_over_opener() {
    // Over the window it came from rather than wherever the window manager puts new windows,
    // so that a sign-in reads as part of Ovelle.
    QWidget* opener = parentWidget() ? parentWidget()->window() : nullptr;
    if (!opener || !opener->isVisible()) return;
    QRect frame = frameGeometry();
    frame.moveCenter(opener->frameGeometry().center());
    if (const QScreen* screen = opener->screen()) {
        const QRect room = screen->availableGeometry();
        frame.moveLeft(std::max(room.left(), std::min(frame.left(), room.right() - frame.width())));
        frame.moveTop(std::max(room.top(), std::min(frame.top(), room.bottom() - frame.height())));
    }
    move(frame.topLeft());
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
    delete DevToolsWindow::of(view_);  // the tools' page before the page they inspect
    delete page_;                      // the page before its view, as the engine requires
}

}  // namespace ovelle
