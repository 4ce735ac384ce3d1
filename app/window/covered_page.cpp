/*
 * While a page is not visible, assistive technology finds it empty: the first page made installs a
 * factory whose interface checks visibility afresh on each query.
 */
#include "app/window/covered_page.h"

#include <QAccessibleWidget>

namespace ovelle {

namespace {

class CoveredPageAccessible : public QAccessibleWidget {
public:
    explicit CoveredPageAccessible(QWidget* page) : QAccessibleWidget(page, QAccessible::Pane) {}

    int childCount() const override { return covered() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        return covered() ? nullptr : QAccessibleWidget::child(index);
    }
    // Must agree with the two overrides above: with a count of 0, even a real child gets -1, Qt's
    // answer for "not a child".
    int indexOfChild(const QAccessibleInterface* child) const override {
        return covered() ? -1 : QAccessibleWidget::indexOfChild(child);
    }

private:
    // Hidden by the stack, or with the window in the tray: nothing of it can be seen.
    bool covered() const { return !widget()->isVisible(); }
};

QAccessibleInterface* covered_page_accessible(const QString& class_name, QObject* object) {
    // Null leaves other classes to Qt's other factories; the name match is also what makes the
    // cast below valid.
    if (class_name != QLatin1String(CoveredPage::staticMetaObject.className())) return nullptr;
    return new CoveredPageAccessible(static_cast<QWidget*>(object));
}

}  // namespace

CoveredPage::CoveredPage(QWidget* parent) : QWidget(parent) {
    // A static local is initialised once, so a second page does not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(covered_page_accessible);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace ovelle
