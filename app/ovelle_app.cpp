#include "app/ovelle_app.h"

#include <QApplication>
#include <QIcon>
#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/launch_options.h"
#include "app/quit_signals.h"
#include "app/renderer_probe.h"
#include "app/single_instance.h"
#include "app/storage/paths.h"
#include "app/translations.h"
#include "app/web/page_accessibility.h"
#include "app/web/spell_check.h"
#include "app/window/ovelle_window.h"
#include "app/window/update_check.h"

namespace ovelle {

namespace {

// A start from autostart, or for the quick-ask window alone, stays in the tray; without a
// tray host the window is the only way in, so it shows.
bool starts_in_tray(const LaunchRequest& request, const OvelleWindow& window) {
    return (request.action == LaunchRequest::Action::hidden ||
            request.action == LaunchRequest::Action::quick_ask) &&
           window.tray_host_present();
}

}  // namespace

int run_ovelle(int argc, char** argv, const std::function<void(OvelleWindow&)>& after_show) {
    // Read before anything else: help, version and bad usage need no display and reach no
    // running copy.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine command_line = parse_command_line(arguments);
    switch (command_line.outcome) {
        case CommandLine::Outcome::help:
            std::fputs(help_text().toLocal8Bit().constData(), stdout);
            return 0;
        case CommandLine::Outcome::version:
            std::fputs(version_text().toLocal8Bit().constData(), stdout);
            return 0;
        case CommandLine::Outcome::bad_usage:
            std::fputs(usage_line(command_line.problem).toLocal8Bit().constData(), stderr);
            return 2;
        case CommandLine::Outcome::run:
            break;
    }
    // The application object gets Qt's own arguments only; it keeps pointers into them.
    std::vector<char*> qt_argv;
    for (const int i : command_line.kept) qt_argv.push_back(argv[i]);
    int qt_argc = static_cast<int>(qt_argv.size());
    qt_argv.push_back(nullptr);
    const LaunchRequest& request = command_line.request;

    expose_pages_to_screen_readers();
    // The engine dumps its context's settings at every start, 25 lines of stderr that say
    // nothing to a user; someone who asks for Qt's logging gets it.
    if (!qEnvironmentVariableIsSet("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt's shader cache would write below ~/.cache; everything of Ovelle's stays under ROOT.
    QApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    int exit_status = 0;
    {
        QApplication application(qt_argc, qt_argv.data());
        application.setQuitOnLastWindowClosed(false);
        application.setApplicationName(APP_NAME);
        application.setOrganizationName(ORGANIZATION_NAME);
        QGuiApplication::setDesktopFileName(APP_ID);
        set_install_root(QCoreApplication::applicationDirPath());
        install_translations(&application);
        point_engine_at_dictionaries(paths().ROOT);

        // One running copy per data folder: users of one system-wide ROOT each have their own.
        SingleInstance instance(paths().DATA_DIR);
        if (const auto claim = instance.claim(request); claim != SingleInstance::Claim::first)
            return claim == SingleInstance::Claim::handed_over
                       ? 0
                       : refuse_start_beside_unresponsive_copy();
        QuitSignals quit_signals;  // from here on, SIGTERM and the like end through Exit

        // Before the first web view: Qt Quick picks its scene graph once, with its first window.
        const RendererChoice renderer = apply_renderer_choice();
        std::fprintf(stderr, "%s\n", renderer.line.toLocal8Bit().constData());

        auto window = std::make_unique<OvelleWindow>(&application, request.server);
        application.setWindowIcon(window->windowIcon());  // for dialogs; decoded once, shared
        QObject::connect(&instance, &SingleInstance::request_received, window.get(),
                         &OvelleWindow::carry_out);
        QObject::connect(&quit_signals, &QuitSignals::quit_requested, window.get(),
                         &OvelleWindow::exit_application);
        window->themes()->apply_current();
        if (!starts_in_tray(request, *window)) window->show();
        // The first page is already a new chat; a question, a chat not saved and the quick-ask
        // window go on from there.
        if ((request.opens_chat() && request.action != LaunchRequest::Action::new_chat) ||
            request.action == LaunchRequest::Action::quick_ask)
            window->carry_out(request);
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
