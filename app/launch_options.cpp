// A small parser of our own rather than CLI11: the options are a handful of flags and one
// text, and the arguments of Qt's own (one dash, possibly with a value) have to pass through
// to the application object untouched, which a general parser would call unknown.
#include "app/launch_options.h"

#include <QStringDecoder>
#include <QUrl>

#include <array>
#include <utility>

#include "app/storage/paths.h"

namespace ovelle {

namespace {

using Action = LaunchRequest::Action;

// One table serves both the options and the channel: flag_action puts "--" before a word,
// encode_request writes the word and decode_action looks it up. Changing a word therefore changes
// what a running copy understands. An action without a row would be sent as an empty word, which
// decode_action refuses.
constexpr std::array<std::pair<const char*, Action>, 6> ACTIONS{{
    {"show", Action::show},
    {"new-chat", Action::new_chat},
    {"ask", Action::ask},
    {"temporary-chat", Action::temporary_chat},
    {"quick-ask", Action::quick_ask},
    {"hidden", Action::hidden},
}};

constexpr char MAGIC[] = "ovelle";
constexpr char VERSION[] = "1";

// The options of no value that stand for an action of their own.
std::optional<Action> flag_action(const QString& argument) {
    // "--new-chat" gives Action::new_chat. The word of ask is skipped because that option carries
    // a text, and show because it is no option: "--show" ends as an unknown option.
    for (const auto& [word, action] : ACTIONS)
        if (action != Action::show && action != Action::ask &&
            argument == QLatin1String("--") + QLatin1String(word))
            return action;
    return std::nullopt;
}

// A percent-encoded word of the channel: only the encoding's characters, at most `max_bytes`
// once decoded, valid UTF-8 and not blank.
std::optional<QString> decoded_text(const QByteArray& word, int max_bytes) {
    // Checked on the raw word, before decoding, against what QUrl::toPercentEncoding can produce.
    // A raw space, line break or "+" refuses the word.
    for (const char c : word) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= '0' && c <= '9') || c == '%' || c == '-' || c == '.' ||
                             c == '_' || c == '~';
        if (!allowed) return std::nullopt;
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(word);
    // The bound counts decoded bytes: "%C3%A9" is six characters on the channel, two bytes here
    // and one letter in the text.
    if (bytes.size() > max_bytes) return std::nullopt;
    // Stateless makes a sequence cut off at the end an error; a decoder with state would hold it
    // back and wait for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The call returns a proxy, and the decoding happens as it turns into the QString, so
    // hasError() means something only after this line.
    const QString text = utf8(bytes);
    if (utf8.hasError() || text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

// Declared here because decode_request calls it ahead of its definition.
std::optional<LaunchRequest> decode_action(const QList<QByteArray>& parts);

CommandLine bad(QString problem) {
    CommandLine line;
    line.outcome = CommandLine::Outcome::bad_usage;
    line.problem = std::move(problem);
    return line;
}

}  // namespace

// Goes through the arguments once and returns at the first mistake, so "--help --foo" is bad usage
// and not help. Each branch that takes a value moves `i` past it.
CommandLine parse_command_line(const QStringList& arguments) {
    CommandLine result;
    // Indices rather than texts are kept, since the caller picks the original argv pointers by
    // them. The program's name comes first, as the application object expects.
    if (!arguments.isEmpty()) result.kept.push_back(0);
    bool help = false, version = false;
    // --server is not counted, because it goes with any action. A repeated --server replaces the
    // earlier one.
    int actions = 0;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help")) {
            help = true;
        } else if (argument == QLatin1String("--version")) {
            version = true;
        } else if (const auto action = flag_action(argument)) {
            result.request.action = *action;
            ++actions;
        } else if (argument == QLatin1String("--ask") ||
                   argument.startsWith(QLatin1String("--ask="))) {
            QString text;
            if (argument == QLatin1String("--ask")) {
                if (i + 1 >= arguments.size()) return bad(QStringLiteral("--ask needs a text"));
                // The next argument is the text whatever it looks like: "--ask --help" asks
                // "--help".
                text = arguments[++i];
            } else {
                // Six is the length of "--ask=", so "--ask=a=b" gives "a=b".
                text = argument.mid(6);
            }
            if (text.trimmed().isEmpty()) return bad(QStringLiteral("--ask needs a text"));
            // The same bound in the same unit as in decoded_text, so that a question accepted here
            // is not refused by the running copy.
            if (text.toUtf8().size() > MAX_QUESTION_BYTES)
                return bad(QStringLiteral("the text of --ask is too long"));
            result.request.action = Action::ask;
            result.request.text = text;
            ++actions;
        } else if (argument == QLatin1String("--server") ||
                   argument.startsWith(QLatin1String("--server="))) {
            QString server;
            if (argument == QLatin1String("--server")) {
                if (i + 1 >= arguments.size())
                    return bad(QStringLiteral("--server needs a name or an address"));
                server = arguments[++i];
            } else {
                server = argument.mid(9);
            }
            // Trimmed for good, unlike the question, whose outer spaces are sent as typed.
            server = server.trimmed();
            if (server.isEmpty()) return bad(QStringLiteral("--server needs a name or an address"));
            if (server.toUtf8().size() > MAX_SERVER_BYTES)
                return bad(QStringLiteral("the text of --server is too long"));
            result.request.server = server;
        } else if (argument.startsWith(QLatin1String("--"))) {
            return bad(QStringLiteral("unknown option %1").arg(argument));
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            // Qt's own (-platform xcb, -reverse): kept with the value that may follow it.
            result.kept.push_back(i);
            // There is no list of Qt's options here, so a following word without a dash counts as
            // the value even after an option that takes none: "-reverse foo" keeps both.
            if (i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1Char('-')))
                result.kept.push_back(++i);
        } else {
            // A lone "-" and an empty argument end here too.
            return bad(QStringLiteral("unexpected argument %1").arg(argument));
        }
    }
    // Even the same action twice is refused, and so are two actions next to --help, as this comes
    // before the outcome is chosen.
    if (actions > 1) return bad(QStringLiteral("only one action at a time"));
    if (help)
        result.outcome = CommandLine::Outcome::help;
    else if (version)
        result.outcome = CommandLine::Outcome::version;
    return result;
}

// The problem goes in through a single arg() call, so a "%1" the user typed is printed as it
// stands.
QString usage_line(const QString& problem) {
    return QStringLiteral(
               "ovelle: %1; usage: ovelle [--server NAME-OR-ADDRESS] [--new-chat | --ask TEXT "
               "| --temporary-chat | --quick-ask | --hidden | --help | --version]\n")
        .arg(problem);
}

// Written by hand, like usage_line: a new word in ACTIONS shows up in neither on its own.
QString help_text() {
    return QStringLiteral(
        "Usage: ovelle [OPTION]\n"
        "Your local Open WebUI server in a window of its own.\n"
        "\n"
        "  --new-chat        show the window with a new chat\n"
        "  --ask TEXT        show the window and send TEXT as a new chat\n"
        "  --temporary-chat  show the window with a chat that is not saved\n"
        "  --quick-ask       open the small \"Ask Open WebUI\" window\n"
        "  --hidden          start in the tray, or with the window when there is no tray\n"
        "  --server NAME     use the saved server of this name or address (with any of\n"
        "                    the above, or alone)\n"
        "  --help            print this help and exit\n"
        "  --version         print the version and exit\n"
        "\n"
        "When Ovelle already runs, the action is handed to it and this start ends.\n");
}

QString version_text() {
    return QStringLiteral("Ovelle %1\n").arg(APP_VERSION);
}

// Asking "hi there" of the server "home" gives "ovelle 1 ask hi%20there server home\n".
// Percent-encoding leaves no space or line break inside a word, so the receiver can split at
// spaces. The server has to come last, where decode_request looks for it.
QByteArray encode_request(const LaunchRequest& request) {
    QByteArray line = QByteArray(MAGIC) + ' ' + VERSION + ' ';
    for (const auto& [word, action] : ACTIONS)
        if (action == request.action) line += word;
    if (request.action == Action::ask) line += ' ' + QUrl::toPercentEncoding(request.text);
    if (!request.server.isEmpty()) line += " server " + QUrl::toPercentEncoding(request.server);
    return line + '\n';
}

std::optional<LaunchRequest> decode_request(const QByteArray& line) {
    // Encoding turns a byte into three characters at most, hence the factor 3 in the bound of
    // 52288 bytes. A line without its end was cut short and is refused.
    if (line.size() > MAX_MESSAGE_BYTES || !line.endsWith('\n')) return std::nullopt;
    // split() keeps empty words, so a doubled space changes the count of words and the line is
    // refused.
    QList<QByteArray> parts = line.chopped(1).split(' ');
    // A server to use first: the last two words, "server NAME".
    QString server;
    // Three words are a plain action, four a question, five a plain action with a server, six a
    // question with one. "ovelle 1 ask server" has four words and so stays a question whose text
    // is "server".
    if (parts.size() >= 5 || (parts.size() == 4 && parts[2] != "ask")) {
        if (parts[parts.size() - 2] != "server") return std::nullopt;
        const std::optional<QString> name = decoded_text(parts.back(), MAX_SERVER_BYTES);
        if (!name) return std::nullopt;
        server = *name;
        // Leaves the three or four words that decode_action expects. "ovelle 1 ask server home"
        // shrinks to an ask without text, which is refused there.
        parts.resize(parts.size() - 2);
    }
    std::optional<LaunchRequest> request = decode_action(parts);
    // Stays empty when the line named no server.
    if (request) request->server = server;
    return request;
}

namespace {

// Takes the words without the server pair and wants their exact number: three, or four for ask.
// The version must match to the letter, with no attempt at reading another one.
std::optional<LaunchRequest> decode_action(const QList<QByteArray>& parts) {
    if (parts.size() < 3 || parts[0] != MAGIC || parts[1] != VERSION) return std::nullopt;
    std::optional<Action> action;
    for (const auto& [word, candidate] : ACTIONS)
        if (parts[2] == word) action = candidate;
    if (!action) return std::nullopt;
    if (*action != Action::ask) {
        if (parts.size() != 3) return std::nullopt;
        return LaunchRequest{*action, {}};
    }
    if (parts.size() != 4) return std::nullopt;
    const std::optional<QString> text = decoded_text(parts[3], MAX_QUESTION_BYTES);
    if (!text) return std::nullopt;
    return LaunchRequest{Action::ask, *text, {}};
}

}  // namespace

}  // namespace ovelle
