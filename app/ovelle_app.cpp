#include "app/ovelle_app.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/quit_signals.h"
#include "app/single_instance.h"
#include "app/storage/paths.h"
#include "app/storage/themes.h"
#include "app/web/page_accessibility.h"
#include "app/window/ovelle_window.h"
#include "app/window/update_check.h"

namespace ovelle {

int run_ovelle(int argc, char** argv, const std::function<void(OvelleWindow&)>& after_show) {
    expose_pages_to_screen_readers();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt's shader cache would write below ~/.cache; everything of Ovelle's stays under ROOT.
    QApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    int exit_status = 0;
    {
        QApplication application(argc, argv);
        application.setQuitOnLastWindowClosed(false);
        application.setApplicationName(APP_NAME);
        application.setOrganizationName(ORGANIZATION_NAME);
        QGuiApplication::setDesktopFileName(QStringLiteral("software.halcyra.Ovelle"));
        set_install_root(QCoreApplication::applicationDirPath());

        SingleInstance instance(paths().ROOT);
        if (const auto claim = instance.claim(); claim != SingleInstance::Claim::first)
            return claim == SingleInstance::Claim::handed_over
                       ? 0
                       : refuse_start_beside_unresponsive_copy();
        QuitSignals quit_signals;  // from here on, SIGTERM and the like end through Exit

        auto window = std::make_unique<OvelleWindow>(&application);
        application.setWindowIcon(window->windowIcon());  // for dialogs; decoded once, shared
        QObject::connect(&instance, &SingleInstance::activation_requested, window.get(),
                         &OvelleWindow::restore_from_tray);
        QObject::connect(&quit_signals, &QuitSignals::quit_requested, window.get(),
                         &OvelleWindow::exit_application);
        const QString stylesheet = load_stylesheet(window->current_theme);
        if (!stylesheet.isEmpty()) application.setStyleSheet(stylesheet);
        window->show();
        if (after_show) after_show(*window);
        exit_status = application.exec();
        window.reset();  // pages, views and then profiles, while the application still exists
    }
    if (UpdateCheck::workers_in_flight() > 0) {
        // A detached update check is still inside libcurl; running the exit handlers now would
        // pull its libraries from under it. The window and its profiles are already gone.
        std::fflush(nullptr);
        std::_Exit(exit_status);
    }
    return exit_status;
}

}  // namespace ovelle
