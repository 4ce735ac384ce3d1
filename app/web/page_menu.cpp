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

// Qt 6.4's own menu already starts with the first few suggestions (four at most); they are
// marked for the tests. A Qt whose menu lacks them gets them here, each replacing the word.
void put_suggestions_first(QMenu* menu, QWebEnginePage* page, const QStringList& suggestions) {
    const QList<QAction*> actions = menu->actions();
    // Counts how many leading entries equal the suggestions in order. With five suggestions and a
    // menu that starts with the first four and a separator, shown is 4: those are marked and the
    // fifth is not added.
    qsizetype shown = 0;
    while (shown < suggestions.size() && shown < actions.size() && !actions[shown]->isSeparator() &&
           actions[shown]->text() == suggestions[shown])
        ++shown;
    if (shown > 0) {
        for (qsizetype i = 0; i < shown; ++i) actions[i]->setObjectName("SpellingSuggestion");
        return;
    }
    // Each word goes in before this same entry, which keeps the suggestions in their order. For an
    // empty menu it is null, and insertAction then appends.
    QAction* first = actions.isEmpty() ? nullptr : actions.first();
    for (const QString& word : suggestions) {
        auto* suggestion = new QAction(word, menu);
        suggestion->setObjectName("SpellingSuggestion");
        QObject::connect(suggestion, &QAction::triggered, page,
                         [page, word] { page->replaceMisspelledWord(word); });
        menu->insertAction(first, suggestion);
    }
    if (first && !suggestions.isEmpty()) menu->insertSeparator(first);
}

}  // namespace

QMenu* make_page_menu(QWebEngineView* view) {
    QMenu* menu = view->createStandardContextMenu();
    menu->setObjectName("PageContextMenu");
    QWebEngineContextMenuRequest* request = view->lastContextMenuRequest();
    if (request && request->isContentEditable() && !request->misspelledWord().isEmpty())
        put_suggestions_first(menu, view->page(), request->spellCheckerSuggestions());
    // The engine's own "Inspect" needs tools set up beforehand; this one makes them.
    menu->removeAction(view->page()->action(QWebEnginePage::InspectElement));
    menu->addSeparator();
    QAction* inspect = menu->addAction(QCoreApplication::translate("ovelle::PageMenu", "Inspect"));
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
        // popup returns at once, so the menu has to delete itself on closing; otherwise each right
        // click would leave one behind.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(view->mapToGlobal(at));
    });
}

}  // namespace ovelle
