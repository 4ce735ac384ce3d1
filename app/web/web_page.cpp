#include "app/web/web_page.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "app/web/certificate_policy.h"
#include "app/web/downloads.h"
#include "app/web/gesture_budget.h"
#include "app/web/link_clicks.h"
#include "app/web/page_fullscreen.h"
#include "app/web/pdf_print_job.h"
#include "app/web/permissions.h"
#include "app/web/popup_window.h"
#include "app/web/waiting_page.h"
#include "app/web/web_ui.h"

namespace ovelle {

namespace {

// The printer of one print. Qt paints into it on a thread of its own until the view's
// printFinished, which a view destroyed meanwhile (Clear, Reset, Exit) never sends: then the
// printer is left to that thread, and leaked, rather than freed under it.
class PrintJob : public QObject {
public:
    QPrinter printer{QPrinter::HighResolution};
    bool printing = false;
};

const char* const PRINTING = "ovellePrinting";

// The popups open for the window's view that `view` belongs to: its own, its popups' and
// theirs.
qsizetype popups_open(QWebEngineView* view) {
    QWidget* root = view;
    for (QWidget* w = view; w; w = w->parentWidget())
        if (qobject_cast<PopupWindow*>(w)) root = w->parentWidget();
    return root ? root->findChildren<PopupWindow*>().size() : 0;
}

}  // namespace

WebPage::WebPage(QWebEngineProfile* profile, const ServerAddress& address, QObject* parent)
    : QWebEnginePage(profile, parent),
      address_(address),
      gestures_(new GestureBudget(qobject_cast<QWidget*>(parent), this)) {
    connect(this, &QWebEnginePage::newWindowRequested, this, &WebPage::_new_window_requested);
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            &WebPage::_permission_requested);
    connect(this, &QWebEnginePage::featurePermissionRequestCanceled, this,
            &WebPage::_permission_request_canceled);
    connect(
        this, &QWebEnginePage::fullScreenRequested, this,
        [this](QWebEngineFullScreenRequest request) { handle_full_screen_request(this, request); });
    connect(this, &QWebEnginePage::printRequested, this, &WebPage::_print_requested);
    follow_trusted_certificates(this);
    // The script of the web UI in force, before the next document starts.
    update_link_click_script(this, address_.url());
    connect(&address_, &ServerAddress::changed, this,
            [this](const QUrl& web_ui) { update_link_click_script(this, web_ui); });
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) {
    if (type != NavigationTypeLinkClicked || !is_main_frame)
        return QWebEnginePage::acceptNavigationRequest(url, type, is_main_frame);
    if (ServerWaiter* waiter = ServerWaiter::of(QWebEngineView::forPage(this));
        waiter && (waiter->take_offer(url) || waiter->take_action(url)))
        return false;  // the window switches over, or the local server starts
    // The engine reports a script's navigation as a clicked link, so http(s) navigations stay:
    // a sign-in through another site completes here. The user's own clicks on links to other
    // sites come as new-window requests (link_clicks.h). Other schemes leave the window, or
    // are refused without a word.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        !address_.is_web_ui(this->url()) || address_.is_web_ui(url))
        return QWebEnginePage::acceptNavigationRequest(url, type, is_main_frame);
    _hand_out(url);
    return false;
}

void WebPage::triggerAction(WebAction action, bool checked) {
    if (action == Stop && PdfPrintJob::running_on(this)) return;
    QWebEnginePage::triggerAction(action, checked);
}

void WebPage::print() {
    _print_requested();
}

void WebPage::_hand_out(const QUrl& url) {
    if (goes_to_desktop_browser(url) && gestures_->take()) open_in_desktop_browser(url);
}

void WebPage::_new_window_requested(QWebEngineNewWindowRequest& request) {
    const QUrl url = request.requestedUrl();
    QWebEngineView* view = QWebEngineView::forPage(this);
    if (request.destination() == QWebEngineNewWindowRequest::InNewDialog && view &&
        address_.is_web_ui(this->url())) {
        // A popup with window features keeps its opener, as a sign-in popup needs. One per
        // press of the user's and a few at once; past that the page is refused without a word.
        if (!request.isUserInitiated() || popups_open(view) >= MAX_POPUPS || !gestures_->take())
            return;
        auto* popup = new PopupWindow(profile(), address_, view);
        request.openIn(popup->page());
        popup->show();
        return;
    }
    if (address_.is_web_ui(url)) {
        // The window has one view per session: the web UI's own new windows open in it.
        setUrl(url);
        return;
    }
    if (request.isUserInitiated()) _hand_out(url);
}

void WebPage::_permission_requested(const QUrl& origin, Feature feature) {
    if (PermissionBroker* broker = PermissionBroker::of(profile()))
        broker->request(this, origin, feature);
    else
        setFeaturePermission(origin, feature, PermissionDeniedByUser);
}

void WebPage::_permission_request_canceled(const QUrl& origin, Feature feature) {
    if (PermissionBroker* broker = PermissionBroker::of(profile()))
        broker->withdraw(this, origin, feature);
}

void WebPage::_print_requested() {
    QWebEngineView* view = QWebEngineView::forPage(this);
    if (!view || view->property(PRINTING).toBool()) return;  // one print at a time
    view->setProperty(PRINTING, true);
    auto* job = new PrintJob;
    // Qt's dialog would offer ~/print.pdf for every page.
    job->printer.setOutputFileName(default_pdf_path(title(), url()));
    connect(view, &QObject::destroyed, job, [job] {
        if (!job->printing) job->deleteLater();
    });
    auto* dialog = new QPrintDialog(&job->printer, view);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, job, [this, view, job](int result) {
        if (result != QDialog::Accepted) {
            view->setProperty(PRINTING, false);
            job->deleteLater();
            return;
        }
        if (prints_to_pdf_file(job->printer)) {
            // The view's own print makes a picture of each page; the engine's PDF keeps the
            // text, which can then be selected and searched.
            DownloadKeeper* keeper = DownloadKeeper::of(profile());
            auto* pdf = new PdfPrintJob(this, job->printer, keeper ? keeper->notices() : nullptr);
            connect(pdf, &PdfPrintJob::ended, view, [view] { view->setProperty(PRINTING, false); });
            pdf->start();
            job->deleteLater();
            return;
        }
        job->printing = true;
        connect(view, &QWebEngineView::printFinished, job, [view, job] {
            view->setProperty(PRINTING, false);
            job->deleteLater();
        });
        view->print(&job->printer);
    });
    dialog->open();
}

}  // namespace ovelle
