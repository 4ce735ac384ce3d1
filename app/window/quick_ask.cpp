/*
 * A one-line window that stays on top and emits each question through asked(). present() fills,
 * centres and focuses it. Return sends the text unless it is blank, while Escape only hides the
 * window, so an unsent draft is still there when present() comes without a start.
 */
#include "app/window/quick_ask.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace ovelle {

QuickAskWindow::QuickAskWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("QuickAsk");
    setAttribute(Qt::WA_StyledBackground);  // so that a theme can colour the window itself
    setWindowTitle(tr("Ask Open WebUI"));
    // Wider than a menu, so that nobody takes it for one.
    setFixedWidth(640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    field = new QLineEdit(this);
    field->setObjectName("QuickAskField");
    field->setPlaceholderText(tr("Ask Open WebUI"));
    field->setClearButtonEnabled(true);
    layout->addWidget(field);
    connect(field, &QLineEdit::returnPressed, this, [this] {
        const QString text = field->text();
        if (text.trimmed().isEmpty()) return;
        // Clearing and hiding come before the signal, so a slot that presents the window again is
        // not undone.
        field->clear();
        hide();
        emit asked(text);
    });
}

void QuickAskWindow::present(const std::optional<QString>& start) {
    if (start) {
        field->setText(*start);
        // The cursor goes to the end with nothing selected, so typing continues the text instead
        // of replacing it.
        field->end(false);
    }
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    // Sized first, since the centring below uses the frame's size.
    adjustSize();
    if (screen) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
    field->setFocus();
}

void QuickAskWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace ovelle
