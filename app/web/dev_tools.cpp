#include "app/web/dev_tools.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace ovelle {

DevToolsWindow::DevToolsWindow(QWebEngineView* inspected)
    : QWidget(inspected, Qt::Window),
      view_(new QWebEngineView(this)),
      page_(new QWebEnginePage(inspected->page()->profile(), view_)) {
    setObjectName("DevToolsWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    view_->setObjectName("DevToolsView");
    view_->setPage(page_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    resize(960, 640);
    setWindowTitle(tr("Developer Tools - %1").arg(inspected->title()));
    connect(inspected, &QWebEngineView::titleChanged, this, [this](const QString& title) {
        setWindowTitle(tr("Developer Tools - %1").arg(title));
    });
    inspected->page()->setDevToolsPage(page_);
    // The inspector's own "close" and the inspected page's end both close the window.
    connect(page_, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(inspected->page(), &QObject::destroyed, this, &QWidget::close);
    // Exit ends the run at once; the tools do not linger until the window goes.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &QWidget::close);
}

DevToolsWindow::~DevToolsWindow() {
    if (QWebEnginePage* inspected = page_->inspectedPage()) inspected->setDevToolsPage(nullptr);
    delete page_;  // the page before its view, as the engine requires
}

DevToolsWindow* DevToolsWindow::of(const QWebEngineView* view) {
    return view ? view->findChild<DevToolsWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

DevToolsWindow* DevToolsWindow::open_for(QWebEngineView* view) {
    if (!view || !view->page()) return nullptr;
    DevToolsWindow* tools = of(view);
    if (!tools) tools = new DevToolsWindow(view);
    tools->show();
    tools->raise();
    tools->activateWindow();
    return tools;
}

void DevToolsWindow::close_under(QObject* root) {
    if (!root) return;
    for (DevToolsWindow* tools : root->findChildren<DevToolsWindow*>()) tools->close();
}

}  // namespace ovelle
