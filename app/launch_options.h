// The program's own command-line options, and the one-line message that carries a start's
// request to the running copy.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "app/window/launch_request.h"

namespace ovelle {

struct CommandLine {
    enum class Outcome { run, help, version, bad_usage };
    Outcome outcome = Outcome::run;
    LaunchRequest request;
    // The arguments left for the application object (the program's name and Qt's own
    // options of a single dash), in their order.
    std::vector<int> kept;
    QString problem;  // for bad usage: what was wrong
};

// Reads the arguments after the program's name, `arguments[0]`.
CommandLine parse_command_line(const QStringList& arguments);

// What --help and --version print, and the one line that bad usage prints.
QString help_text();
QString version_text();
QString usage_line(const QString& problem);

// The longest question the channel carries, in bytes of UTF-8, and the longest message.
constexpr int MAX_QUESTION_BYTES = 16 * 1024;
// The longest --server text, in bytes of UTF-8: a server's name or address.
constexpr int MAX_SERVER_BYTES = 1024;
constexpr int MAX_MESSAGE_BYTES = 3 * MAX_QUESTION_BYTES + 3 * MAX_SERVER_BYTES + 64;

// "ovelle 1 ACTION [TEXT] [server NAME]\n" with TEXT and NAME percent-encoded, so a message is
// one line of ASCII.
QByteArray encode_request(const LaunchRequest& request);
// The request of one received line, or nothing for a line of another version, too long or
// malformed in any way.
std::optional<LaunchRequest> decode_request(const QByteArray& line);

}  // namespace ovelle
