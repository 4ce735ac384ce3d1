#include "app/web/page_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/web/dev_tools.h"

namespace ovelle {

namespace {

QString tr_menu(const char* text) {
    return QCoreApplication::translate("ovelle::PageMenu", text);
}

}  // namespace

QMenu* make_page_menu(QWebEngineView* view) {
    QMenu* menu = view->createStandardContextMenu();
    menu->setObjectName("PageContextMenu");
    QWebEngineContextMenuRequest* request = view->lastContextMenuRequest();
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    if (request && request->isContentEditable() && !request->misspelledWord().isEmpty()) {
        const QStringList suggestions = request->spellCheckerSuggestions();
        for (const QString& word : suggestions) {
            auto* suggestion = new QAction(word, menu);
            suggestion->setObjectName("SpellingSuggestion");
            QWebEnginePage* page = view->page();
            QObject::connect(suggestion, &QAction::triggered, page,
                             [page, word] { page->replaceMisspelledWord(word); });
            menu->insertAction(first, suggestion);
        }
        if (suggestions.isEmpty()) {
            auto* none = new QAction(tr_menu("No spelling suggestions"), menu);
            none->setObjectName("NoSpellingSuggestion");
            none->setEnabled(false);
            menu->insertAction(first, none);
        }
        if (first) menu->insertSeparator(first);
    }
    // The engine's own "Inspect" needs tools set up beforehand; this one makes them.
    menu->removeAction(view->page()->action(QWebEnginePage::InspectElement));
    menu->addSeparator();
    QAction* inspect = menu->addAction(tr_menu("Inspect"));
    inspect->setObjectName("InspectAction");
    QObject::connect(inspect, &QAction::triggered, view, [view] {
        if (DevToolsWindow::open_for(view))
            view->page()->triggerAction(QWebEnginePage::InspectElement);
    });
    return menu;
}

void use_page_menu(QWebEngineView* view) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view](const QPoint& at) {
        QMenu* menu = make_page_menu(view);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(view->mapToGlobal(at));
    });
}

}  // namespace ovelle
