// What a start asks for: the command line, the line that carries it to the running copy, and
// the chat address it opens. Without a window.
#include <gtest/gtest.h>

#include "app/launch_options.h"
#include "app/window/launch_request.h"

namespace {

using namespace ovelle;
using Action = LaunchRequest::Action;
using Outcome = CommandLine::Outcome;

// One command line and what parsing it must give. For bad_usage rows the request and the kept
// arguments are left empty, because the test returns before comparing them.
struct OptionsRow {
    const char* name;
    QStringList arguments;  // after the program's name
    Outcome outcome;
    LaunchRequest request;
    std::vector<int> kept;  // the arguments left for Qt, the program's name included
};

class Options : public ::testing::TestWithParam<OptionsRow> {};

TEST_P(Options, Parse) {
    const OptionsRow& row = GetParam();
    // The program's name goes in front, so a kept index counts from it: of -platform xcb
    // --new-chat -reverse the indices 0, 1, 2 and 4 stay, and only --new-chat at 3 is taken out.
    const CommandLine line = parse_command_line(QStringList{"ovelle"} + row.arguments);
    EXPECT_EQ(line.outcome, row.outcome) << line.problem.toStdString();
    if (row.outcome == Outcome::bad_usage) {
        EXPECT_FALSE(line.problem.isEmpty());
        const QString usage = usage_line(line.problem);
        EXPECT_EQ(usage.count('\n'), 1);
        EXPECT_TRUE(usage.endsWith('\n'));
        return;
    }
    EXPECT_TRUE(line.request == row.request) << line.request.text.toStdString();
    EXPECT_EQ(line.kept, row.kept);
}

// Right at the limit, since each x is one byte in UTF-8: AskLongest must pass, and AskTooLong with
// one more x must be refused.
const QString LONGEST(MAX_QUESTION_BYTES, 'x');

// The lambda at the end makes each row's name part of the test's name, so names must be unique and
// hold only ASCII letters, digits or underscores. The rows pin down the less obvious rules: the
// word after --ask is its text even when it is --help, --ask=x=1 splits at the first equals sign,
// an unknown option beats --help, and --server may stand beside an action, means show on its own
// and has its text trimmed.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Options,
    ::testing::Values(
        OptionsRow{"Nothing", {}, Outcome::run, {}, {0}},
        OptionsRow{"NewChat", {"--new-chat"}, Outcome::run, {Action::new_chat, {}}, {0}},
        OptionsRow{
            "TemporaryChat", {"--temporary-chat"}, Outcome::run, {Action::temporary_chat, {}}, {0}},
        OptionsRow{"QuickAsk", {"--quick-ask"}, Outcome::run, {Action::quick_ask, {}}, {0}},
        OptionsRow{"Hidden", {"--hidden"}, Outcome::run, {Action::hidden, {}}, {0}},
        OptionsRow{"Ask", {"--ask", "a & b"}, Outcome::run, {Action::ask, "a & b"}, {0}},
        OptionsRow{"AskWithEquals", {"--ask=x=1"}, Outcome::run, {Action::ask, "x=1"}, {0}},
        OptionsRow{
            "AskTextLikeAnOption", {"--ask", "--help"}, Outcome::run, {Action::ask, "--help"}, {0}},
        OptionsRow{"AskLongest", {"--ask", LONGEST}, Outcome::run, {Action::ask, LONGEST}, {0}},
        OptionsRow{"QtOptionsPassThrough",
                   {"-platform", "xcb", "--new-chat", "-reverse"},
                   Outcome::run,
                   {Action::new_chat, {}},
                   {0, 1, 2, 4}},
        OptionsRow{"Help", {"--help"}, Outcome::help, {}, {0}},
        OptionsRow{"Version", {"--version"}, Outcome::version, {}, {0}},
        OptionsRow{"HelpWinsOverAnAction",
                   {"--new-chat", "--help"},
                   Outcome::help,
                   {Action::new_chat, {}},
                   {0}},
        OptionsRow{"UnknownOption", {"--frobnicate"}, Outcome::bad_usage, {}, {}},
        OptionsRow{"UnknownBesideHelp", {"--help", "--frobnicate"}, Outcome::bad_usage, {}, {}},
        OptionsRow{"AskWithoutText", {"--ask"}, Outcome::bad_usage, {}, {}},
        OptionsRow{"AskEmpty", {"--ask="}, Outcome::bad_usage, {}, {}},
        OptionsRow{"AskBlank", {"--ask", " \n\t"}, Outcome::bad_usage, {}, {}},
        OptionsRow{"AskTooLong", {"--ask", LONGEST + "x"}, Outcome::bad_usage, {}, {}},
        OptionsRow{"TwoActions", {"--new-chat", "--temporary-chat"}, Outcome::bad_usage, {}, {}},
        OptionsRow{"HiddenWithAnAction", {"--hidden", "--ask", "x"}, Outcome::bad_usage, {}, {}},
        OptionsRow{"StrayWord", {"hello"}, Outcome::bad_usage, {}, {}},
        OptionsRow{"Server", {"--server", "Work"}, Outcome::run, {Action::show, {}, "Work"}, {0}},
        OptionsRow{"ServerWithAnAction",
                   {"--server=http://127.0.0.1:8181/", "--new-chat"},
                   Outcome::run,
                   {Action::new_chat, {}, "http://127.0.0.1:8181/"},
                   {0}},
        OptionsRow{"ServerAfterAsk",
                   {"--ask", "q", "--server", " Home "},
                   Outcome::run,
                   {Action::ask, "q", "Home"},
                   {0}},
        OptionsRow{"ServerWithoutText", {"--server"}, Outcome::bad_usage, {}, {}},
        OptionsRow{"ServerBlank", {"--server=  "}, Outcome::bad_usage, {}, {}},
        OptionsRow{"ServerTooLong",
                   {"--server", QString(MAX_SERVER_BYTES + 1, 'x')},
                   Outcome::bad_usage,
                   {},
                   {}}),
    [](const ::testing::TestParamInfo<OptionsRow>& row) { return std::string(row.param.name); });

// The list is written by hand, so a new option has to be added here as well as to both the help
// and the usage line.
TEST(Options, HelpNamesEveryOption) {
    for (const char* option : {"--new-chat", "--ask TEXT", "--temporary-chat", "--quick-ask",
                               "--hidden", "--help", "--version", "--server"}) {
        EXPECT_TRUE(help_text().contains(option)) << option;
        EXPECT_TRUE(usage_line("x").contains(option)) << option;
    }
}

// Every request comes through the channel as it went in.
TEST(Channel, EveryRequestRoundTrips) {
    // The first question holds spaces, a newline, characters beyond ASCII and a literal %20, which
    // has to come back as those three characters and not as a space. The server text of é has half
    // as many characters as the limit has bytes, because é takes two bytes in UTF-8.
    const LaunchRequest requests[] = {
        {Action::show, {}},
        {Action::new_chat, {}},
        {Action::temporary_chat, {}},
        {Action::quick_ask, {}},
        {Action::hidden, {}},
        {Action::ask, "what is 2 + 2? & why #1\nsecond line: caf\u00e9 \u65e5\u672c %20"},
        {Action::ask, LONGEST},
        {Action::show, {}, "Work"},
        {Action::new_chat, {}, "http://127.0.0.1:8181/"},
        {Action::ask, LONGEST, QString(MAX_SERVER_BYTES / 2, u'\u00e9')},
        {Action::ask, "q & r", "Zuhause caf\u00e9 & server"},
    };
    for (const auto& request : requests) {
        const QByteArray line = encode_request(request);
        // The newline ends the message, so the one inside the question must travel in another
        // form.
        EXPECT_EQ(line.count('\n'), 1);
        EXPECT_LE(line.size(), MAX_MESSAGE_BYTES);
        const auto back = decode_request(line);
        // The next line dereferences back, so a failed decode has to end the test here.
        ASSERT_TRUE(back) << line.left(80).toStdString();
        EXPECT_TRUE(*back == request) << line.left(80).toStdString();
    }
}

TEST(Channel, MalformedLinesAreIgnored) {
    // Refused rather than repaired: a missing final newline, a doubled or trailing space, a wrong
    // capital, an unescaped &, bytes that are not UTF-8 once decoded (%FF%FE), and text one byte
    // past its limit. The row with \0 gives its length, 17 characters plus the zero byte and the
    // newline, because otherwise the array would stop at the zero and only repeat the
    // missing-newline row.
    const QByteArray lines[] = {
        "",
        "\n",
        "show\n",  // the old channel's word: no version
        "ovelle 1 new-chat",
        "ovelle 2 new-chat\n",
        "ovelle 1 new-chat \n",
        "ovelle 1 new-chat extra\n",
        "Ovelle 1 new-chat\n",
        "ovelle 1 launch-rockets\n",
        "ovelle 1 ask\n",
        "ovelle 1 ask %20%20\n",
        "ovelle 1 ask a b\n",
        "ovelle 1 ask a&b\n",
        "ovelle 1 ask %FF%FE\n",
        "ovelle  1 new-chat\n",
        "ovelle 1 ask " + QByteArray(MAX_QUESTION_BYTES + 1, 'x') + "\n",
        "ovelle 1 new-chat" + QByteArray(MAX_MESSAGE_BYTES, ' ') + "\n",
        QByteArray("ovelle 1 new-chat\0\n", 19),
        "ovelle 1 show server\n",
        "ovelle 1 show server a b\n",
        "ovelle 1 server Work\n",
        "ovelle 1 show servers Work\n",
        "ovelle 1 show server %20\n",
        "ovelle 1 ask q server %FF\n",
        "ovelle 1 ask server Work\n",
        "ovelle 1 show server " + QByteArray(MAX_SERVER_BYTES + 1, 'x') + "\n",
    };
    for (const QByteArray& line : lines)
        EXPECT_FALSE(decode_request(line)) << line.left(60).toStdString();
}

// Each action at the web UI's address, on its own origin's root and behind a reverse proxy's
// path, which the chat keeps.
TEST(ChatAddress, EachActionAtTheWebUisAddress) {
    // In the question a raw & would end the q parameter, a raw # would start the fragment and a
    // raw + may be read as a space, so all are escaped, + as %2B. é becomes its two UTF-8 bytes,
    // %C3%A9.
    const std::pair<LaunchRequest, const char*> rows[] = {
        {{Action::new_chat, {}}, ""},
        {{Action::temporary_chat, {}}, "?temporary-chat=true"},
        {{Action::ask, "a b&c#d+e\nf=\u00e9/?"}, "?q=a%20b%26c%23d%2Be%0Af%3D%C3%A9%2F%3F"},
    };
    for (const char* base : {"http://127.0.0.1:8080/", "https://chat.example.org/owui/",
                             "http://127.0.0.1:8080/deep/er/path/"}) {
        // The encoded form is compared because QUrl's readable form can show %20 as a space and
        // hide an escaping mistake.
        for (const auto& [request, query] : rows)
            EXPECT_EQ(chat_address(QUrl(base), request).toEncoded().toStdString(),
                      std::string(base) + query)
                << base << " " << request.text.toStdString();
        // These actions have no chat address; the empty URL is how chat_address says so.
        for (const Action none : {Action::show, Action::quick_ask, Action::hidden})
            EXPECT_TRUE(chat_address(QUrl(base), {none, {}}).isEmpty()) << base;
    }
}

}  // namespace
