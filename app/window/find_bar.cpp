/*
 * Runs an incremental text search in whichever web view the callback names at that moment and
 * shows the match count beside the field. Typing, Enter, the buttons and the find calls all end in
 * search(), which starts an asynchronous findText; the answer comes back through show_result().
 * The view last searched is remembered so that its highlight can be removed when the bar closes,
 * the text empties or another view is shown. A counter ties each answer to the search that asked
 * for it.
 */
#include "app/window/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace ovelle {

FindBar::FindBar(std::function<QWebEngineView*()> active_view, QWidget* parent)
    : QWidget(parent), active_view_(std::move(active_view)) {
    setObjectName("FindBar");
    setAttribute(Qt::WA_StyledBackground);  // so that themes can give it a background
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(6);

    field_ = new QLineEdit(this);
    field_->setObjectName("FindField");
    field_->setPlaceholderText(tr("Find in page"));
    // Enter is caught in eventFilter(), where Shift can choose the direction.
    field_->installEventFilter(this);
    status_ = new QLabel(this);
    status_->setObjectName("FindStatus");
    const auto button = [this](const QString& text, const char* name, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        // A click on a button leaves the focus in the field, so typing goes on and close_bar()
        // still sees that the field had it.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    QPushButton* previous =
        button(tr("Previous"), "FindPreviousButton", tr("Previous match (Shift+Enter, Shift+F3)"));
    QPushButton* next = button(tr("Next"), "FindNextButton", tr("Next match (Enter, F3)"));
    QPushButton* close = button(tr("Close"), "FindCloseButton", tr("Close the find bar (Esc)"));
    layout->addWidget(field_, 1);
    layout->addWidget(status_);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(close);

    connect(field_, &QLineEdit::textChanged, this, [this] { search(false); });
    connect(previous, &QPushButton::clicked, this, &FindBar::find_previous);
    connect(next, &QPushButton::clicked, this, &FindBar::find_next);
    connect(close, &QPushButton::clicked, this, &FindBar::close_bar);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the bar only while the focus is inside it; elsewhere in the window the key
    // keeps its own meaning.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FindBar::close_bar);
    hide();
}

void FindBar::open() {
    // The clear button's icon is the icon theme's first lookup, several milliseconds that the
    // window's start would otherwise spend before its first page is requested.
    field_->setClearButtonEnabled(true);
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    if (!field_->text().isEmpty()) search(false);
}

void FindBar::close_bar() {
    // Without this, closing a hidden bar would still drop the selection in the page.
    if (isHidden()) return;
    // Stopping the search leaves the active match selected; closing the bar takes that away too.
    const QPointer<QWebEngineView> searched = searched_;
    clear_highlight();
    if (searched) searched->page()->triggerAction(QWebEnginePage::Unselect);
    status_->clear();
    // Read before hide(), which takes the focus away from the field.
    const bool had_focus = field_->hasFocus();
    hide();
    if (QWebEngineView* view = active_view_(); view && had_focus) view->setFocus();
}

void FindBar::find_next() {
    // open() itself searches when the field has text, so a second search here would skip a match.
    if (isHidden()) return open();
    search(false);
}

void FindBar::find_previous() {
    if (isHidden()) return open();
    search(true);
}

void FindBar::active_view_changed() {
    // Searching the same view again would move on to its next match, so only a different view
    // counts.
    if (!isHidden() && active_view_() != searched_) search(false);
}

void FindBar::search(bool backward) {
    QWebEngineView* view = active_view_();
    if (view != searched_) clear_highlight();
    // Raised even when the text is empty, so that a late answer cannot refill the cleared status.
    // After "a" and then "ab", the answer carrying 1 is dropped because the counter is at 2.
    const int generation = ++generation_;
    const QString text = field_->text();
    if (!view || text.isEmpty()) {
        clear_highlight();
        status_->clear();
        return;
    }
    searched_ = view;
    const QWebEnginePage::FindFlags flags =
        backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags();
    // The answer may come after the bar is destroyed; the guarded pointer is then null.
    QPointer<FindBar> self(this);
    view->page()->findText(text, flags, [self, generation](const QWebEngineFindTextResult& r) {
        if (self) self->show_result(r, generation);
    });
}

void FindBar::show_result(const QWebEngineFindTextResult& result, int generation) {
    if (generation != generation_) return;
    if (result.numberOfMatches() == 0) {
        status_->setText(tr("No matches"));
    } else {
        status_->setText(tr("%1 of %2").arg(result.activeMatch()).arg(result.numberOfMatches()));
    }
}

void FindBar::clear_highlight() {
    // An empty search text makes the engine drop its highlight.
    if (searched_) searched_->page()->findText(QString());
    searched_ = nullptr;
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            search(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ovelle
