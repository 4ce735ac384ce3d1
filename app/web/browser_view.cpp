#include "app/web/browser_view.h"

#include "app/web/dev_tools.h"
#include "app/web/page_menu.h"
#include "app/web/waiting_page.h"
#include "app/web/web_page.h"
#include "app/web/wheel_zoom.h"

namespace ovelle {

BrowserView::BrowserView(QWebEngineProfile* profile, const ServerAddress& address,
                         const QString& object_name, QWidget* parent)
    : QWebEngineView(parent), page_(new WebPage(profile, address, this)) {
    setObjectName(object_name);
    setPage(page_);
    // The waiter follows the page's loads, so it comes after the page is in place.
    new ServerWaiter(this, address);
    new ZoomWheelFilter(this, [this](int direction) { emit zoom_step_requested(direction); });
    use_page_menu(this);
}

BrowserView::~BrowserView() {
    delete DevToolsWindow::of(this);  // the tools' page before the page they inspect
    delete page_;
}

QWebEngineProfile* BrowserView::profile() const {
    return page_->profile();
}

}  // namespace ovelle
