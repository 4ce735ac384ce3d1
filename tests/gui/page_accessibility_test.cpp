// What a screen reader finds in the page: the engine's accessibility switched on the way the
// program's start does it, and the page's document read through QAccessible; none of it while
// the settings page covers it.
#include <QAccessible>
#include <QStackedWidget>

#include <functional>

#include "app/web/page_accessibility.h"
#include "support/window_harness.h"

using namespace testing_support;

namespace {

// The first interface below `face`, depth first, that `match` accepts.
QAccessibleInterface* find(QAccessibleInterface* face,
                           const std::function<bool(QAccessibleInterface*)>& match, int depth = 0) {
    if (!face || depth > 40) return nullptr;
    if (match(face)) return face;
    for (int i = 0; i < face->childCount(); ++i)
        if (QAccessibleInterface* found = find(face->child(i), match, depth + 1)) return found;
    return nullptr;
}

}  // namespace

class PageAccessibilityTest : public WindowTestCase {
    Q_OBJECT

private slots:
    void the_document_has_the_title_and_its_field() {
        webui->serve_page("/page/form",
                          "<!doctype html><html><head><title>Ask Ovelle</title></head>"
                          "<body><label>Question <input id='q'></label></body></html>");
        window = open_window();
        QAccessible::setActive(true);  // as when a screen reader is running
        QWebEngineView* view = window->active_browser();
        view->setUrl(QUrl(QString::fromStdString(webui->url("/page/form"))));
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Ask Ovelle"), 15000);

        QAccessibleInterface* view_face = QAccessible::queryAccessibleInterface(view);
        QVERIFY(view_face);
        QAccessibleInterface* document = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (document = find(view_face,
                             [](QAccessibleInterface* f) {
                                 return f->role() == QAccessible::WebDocument &&
                                        f->text(QAccessible::Name) == "Ask Ovelle";
                             })),
            15000);
        QAccessibleInterface* field = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((field = find(document,
                                               [](QAccessibleInterface* f) {
                                                   return f->role() == QAccessible::EditableText &&
                                                          f->text(QAccessible::Name) == "Question";
                                               })),
                                 15000);
    }

    // The settings page covers the view: walking the window as a screen reader does, the
    // document is not there, and the view says it is not showing; after Back it is again.
    void the_covered_page_is_hidden_from_screen_readers() {
        webui->serve_page("/page/covered",
                          "<!doctype html><html><head><title>Covered Page</title></head>"
                          "<body><p>Nobody can see this</p></body></html>");
        window = open_window();
        QAccessible::setActive(true);
        QWebEngineView* view = window->active_browser();
        view->setUrl(QUrl(QString::fromStdString(webui->url("/page/covered"))));
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Covered Page"), 15000);
        QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window.get());
        const auto is_document = [](QAccessibleInterface* f) {
            return f->role() == QAccessible::WebDocument &&
                   f->text(QAccessible::Name) == "Covered Page";
        };
        const auto the_view = [view](QAccessibleInterface* f) { return f->object() == view; };
        QTRY_VERIFY_WITH_TIMEOUT(find(top, is_document), 15000);
        QVERIFY(!QAccessible::queryAccessibleInterface(view)->state().invisible);

        window->open_settings();
        QTRY_COMPARE(window->pages->currentWidget(), window->settings_page);
        QVERIFY(!find(top, is_document));
        QVERIFY(!find(top, the_view));
        QVERIFY(QAccessible::queryAccessibleInterface(view)->state().invisible);
        // Nothing below the covered page is offered at all, not even as invisible.
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(window->browser_page);
        QVERIFY(page->state().invisible);
        QCOMPARE(page->childCount(), 0);

        window->open_webui();
        QTRY_VERIFY_WITH_TIMEOUT(find(top, is_document), 15000);
        QVERIFY(find(top, the_view));
        QVERIFY(!QAccessible::queryAccessibleInterface(view)->state().invisible);
    }
};

int main(int argc, char** argv) {
    qunsetenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY");
    ovelle::expose_pages_to_screen_readers();
    TestApplication application(argc, argv);
    PageAccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "page_accessibility_test.moc"
