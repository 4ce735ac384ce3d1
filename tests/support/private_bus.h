// A session bus of a test's own (dbus-daemon), for the desktop services a test stands in for.
#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace testing_support {

// A session bus of the test's own, with no service activation: a call to a service that is
// not running fails at once instead of starting the machine's own. It becomes the session
// bus of the process: made before the application, since Qt D-Bus reads the address once.
class PrivateBus {
public:
    PrivateBus() {
        const QString config = dir_.filePath(QStringLiteral("bus.conf"));
        const QString socket = dir_.filePath(QStringLiteral("bus"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(config));
        // Any name may be owned and any message sent; nothing is started on demand.
        file.write(QStringLiteral("<busconfig>\n"
                                  "  <type>session</type>\n"
                                  "  <listen>unix:path=%1</listen>\n"
                                  "  <auth>EXTERNAL</auth>\n"
                                  "  <policy context='default'>\n"
                                  "    <allow send_destination='*' eavesdrop='true'/>\n"
                                  "    <allow eavesdrop='true'/>\n"
                                  "    <allow own='*'/>\n"
                                  "  </policy>\n"
                                  "</busconfig>\n")
                       .arg(socket)
                       .toUtf8());
        file.close();
        daemon_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/dbus-daemon",
                                     "--config-file=" + config.toStdString(), "--nofork",
                                     "--nopidfile"},
            std::map<std::string, std::string>{},
            dir_.filePath(QStringLiteral("bus.log")).toStdString());
        for (int i = 0; i < 500 && !QFile::exists(socket); ++i) QThread::msleep(10);
        address_ = QStringLiteral("unix:path=") + socket;
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
    }

    // Where a second connection of the test's own reaches the bus.
    QString address() const { return address_; }

private:
    QTemporaryDir dir_;
    std::unique_ptr<ChildProcess> daemon_;
    QString address_;
};

}  // namespace testing_support
