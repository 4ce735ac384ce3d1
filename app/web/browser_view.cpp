#include "app/web/browser_view.h"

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
}

BrowserView::~BrowserView() {
    delete page_;
}

QWebEngineProfile* BrowserView::profile() const {
    return page_->profile();
}

}  // namespace ovelle
