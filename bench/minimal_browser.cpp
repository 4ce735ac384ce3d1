// The floor of the start-up figures: one window, one disk profile, one view, nothing else.
#include <QApplication>
#include <QMainWindow>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

// Takes the address to load and the profile's directory as its two arguments, and returns 2
// without them.
int main(int argc, char** argv) {
    if (argc < 3) return 2;
    // Qt reads this attribute when the application object is made, so it has to be set before.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    QMainWindow window;
    auto* profile = new QWebEngineProfile(QStringLiteral("MinimalBrowser"), &window);
    profile->setPersistentStoragePath(dir + "/storage");
    profile->setCachePath(dir + "/cache");
    auto* view = new QWebEngineView(&window);
    auto* page = new QWebEnginePage(profile, view);
    view->setPage(page);
    window.setCentralWidget(view);
    window.resize(1400, 900);
    view->setUrl(QUrl(QString::fromLocal8Bit(argv[1])));
    window.show();
    const int status = app.exec();
    // A page must be deleted before its profile, which the window owns and deletes after this.
    delete page;
    delete view;
    return status;
}
