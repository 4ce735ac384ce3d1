// The window program as a test host: the real start-up, with the update manifest taken from
// OVELLE_TEST_MANIFEST_URL and a check started as soon as the window is up. With
// OVELLE_TEST_FIRST_SIGHT it reports instead what the window looks like when it is first shown
// and what the settings page holds when it first comes to the front. Tests only.
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "app/ovelle_app.h"
#include "app/web/browser_view.h"
#include "app/window/browser_sessions.h"
#include "app/window/ovelle_window.h"
#include "app/window/settings/settings_page.h"
#include "app/window/update_check.h"

namespace {

void report_first_sight(ovelle::OvelleWindow& window) {
    // Shown but not yet painted: what grab() renders is what the first paint will show.
    const QImage nav_bar = window.findChild<QWidget*>("NavBar")->grab().toImage();
    std::printf("first-sight: nav bar %s\n",
                qPrintable(nav_bar.pixelColor(2, 2).name(QColor::HexRgb)));
    std::fflush(stdout);
    QObject::connect(window.pages, &QStackedWidget::currentChanged, &window, [&window] {
        if (window.pages->currentWidget() != window.settings_page) return;
        std::printf("first-sight: settings page with %d themes, session button \"%s\", %s\n",
                    window.settings_page->theme_combo->count(),
                    qPrintable(window.settings_page->session_toggle->text()),
                    window.construction_finished() ? "after the deferred steps"
                                                   : "before the deferred steps");
        std::fflush(stdout);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* url = std::getenv("OVELLE_TEST_MANIFEST_URL"))
        ovelle::UpdateCheck::set_manifest_for_testing(url, "");
    const bool first_sight = std::getenv("OVELLE_TEST_FIRST_SIGHT") != nullptr;
    return ovelle::run_ovelle(argc, argv, [first_sight](ovelle::OvelleWindow& window) {
        if (first_sight) return report_first_sight(window);
        QTimer::singleShot(0, &window, [&window] { window.check_for_updates(); });
    });
}
