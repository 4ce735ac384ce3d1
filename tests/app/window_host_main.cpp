// The window program as a test host: the real start-up, with the update manifest taken from
// OVELLE_TEST_MANIFEST_URL and a check started as soon as the window is up. Tests only.
#include <QTimer>

#include <cstdlib>

#include "app/ovelle_app.h"
#include "app/ovelle_window.h"

int main(int argc, char** argv) {
    if (const char* url = std::getenv("OVELLE_TEST_MANIFEST_URL"))
        ovelle::OvelleWindow::set_update_manifest_for_testing(url, "");
    return ovelle::run_ovelle(argc, argv, [](ovelle::OvelleWindow& window) {
        QTimer::singleShot(0, &window, [&window] { window.check_for_updates(); });
    });
}
