// What a start asks for: the command line, the line that carries it to the running copy, the
// chat address it opens, and the autostart entry. Without a window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/launch_options.h"
#include "app/storage/autostart_entry.h"
#include "app/window/launch_request.h"

namespace {

using namespace ovelle;
using Action = LaunchRequest::Action;
using Outcome = CommandLine::Outcome;

// One command line and what parsing it must give. For bad_usage rows, request and kept are not
// compared.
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
    // The program's name goes in front, as in a real argument list, so the indexes in kept count
    // from it.
    const CommandLine line = parse_command_line(QStringList{"ovelle"} + row.arguments);
    EXPECT_EQ(line.outcome, row.outcome) << line.problem.toStdString();
    if (row.outcome == Outcome::bad_usage) {
        EXPECT_FALSE(line.problem.isEmpty());
        const QString usage = usage_line(line.problem);
        // One newline, and that at the end: the message is a single line.
        EXPECT_EQ(usage.count('\n'), 1);
        EXPECT_TRUE(usage.endsWith('\n'));
        return;
    }
    // The request is compared for help and version too: in HelpWinsOverAnAction the new-chat
    // action is still filled in.
    EXPECT_TRUE(line.request == row.request) << line.request.text.toStdString();
    EXPECT_EQ(line.kept, row.kept);
}

// Each x is one byte in UTF-8, so this is exactly the longest question allowed; the AskTooLong row
// adds one more x and must fail.
const QString LONGEST(MAX_QUESTION_BYTES, 'x');

// Whatever follows --ask is the question, even when it looks like an option, and --ask=x=1 is
// split at the first equals sign only. In QtOptionsPassThrough the arguments are numbered 0 to 4
// with the program's name first; --new-chat, number 3, is consumed, which leaves 0, 1, 2 and 4 for
// Qt. The closing lambda turns each row's name into a test name, so names must be unique and free
// of blanks.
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
        OptionsRow{"StrayWord", {"hello"}, Outcome::bad_usage, {}, {}}),
    [](const ::testing::TestParamInfo<OptionsRow>& row) { return std::string(row.param.name); });

// The search is for "--ask TEXT" with its placeholder, so both texts must also show that the
// option takes a value.
TEST(Options, HelpNamesEveryOption) {
    for (const char* option : {"--new-chat", "--ask TEXT", "--temporary-chat", "--quick-ask",
                               "--hidden", "--help", "--version"}) {
        EXPECT_TRUE(help_text().contains(option)) << option;
        EXPECT_TRUE(usage_line("x").contains(option)) << option;
    }
}

// Every request comes through the channel as it went in.
TEST(Channel, EveryRequestRoundTrips) {
    // The first question mixes a newline, characters special in addresses, non-ASCII letters and a
    // literal %20, which must not come back as a space.
    const LaunchRequest requests[] = {
        {Action::show, {}},
        {Action::new_chat, {}},
        {Action::temporary_chat, {}},
        {Action::quick_ask, {}},
        {Action::hidden, {}},
        {Action::ask, "what is 2 + 2? & why #1\nsecond line: caf\u00e9 \u65e5\u672c %20"},
        {Action::ask, LONGEST},
    };
    for (const auto& request : requests) {
        const QByteArray line = encode_request(request);
        // The question's own newline has to be escaped, since a newline marks the end of a
        // message.
        EXPECT_EQ(line.count('\n'), 1);
        // This holds for the longest question as well, so the message limit leaves room for it.
        EXPECT_LE(line.size(), MAX_MESSAGE_BYTES);
        const auto back = decode_request(line);
        // ASSERT ends the test here, before the next line would dereference an empty result.
        ASSERT_TRUE(back) << line.left(80).toStdString();
        EXPECT_TRUE(*back == request) << line.left(80).toStdString();
    }
}

TEST(Channel, MalformedLinesAreIgnored) {
    // Each line breaks one rule of the format, among them the closing newline, the version, single
    // blanks, exact case, a known action, a question that is not blank, escaped characters, valid
    // UTF-8 and the size limits. The last one is given its length, 19, because a plain literal
    // would end at the null byte and lose the newline, and so would test a missing newline
    // instead.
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
    };
    for (const QByteArray& line : lines)
        EXPECT_FALSE(decode_request(line)) << line.left(60).toStdString();
}

TEST(ChatAddress, EachActionAtTheBase) {
    // The base carries a path and a query on purpose: the addresses below keep only its scheme,
    // host and port.
    const QUrl base("http://127.0.0.1:8080/c/some-chat?x=1");
    // In the question, a space becomes %20 and a plus %2B, as a bare plus in a query is often read
    // as a space; the accented letter becomes its two UTF-8 bytes. The last three actions open no
    // chat and give an empty address.
    const std::pair<LaunchRequest, const char*> rows[] = {
        {{Action::new_chat, {}}, "http://127.0.0.1:8080/"},
        {{Action::temporary_chat, {}}, "http://127.0.0.1:8080/?temporary-chat=true"},
        {{Action::ask, "a b&c#d+e\nf=\u00e9/?"},
         "http://127.0.0.1:8080/?q=a%20b%26c%23d%2Be%0Af%3D%C3%A9%2F%3F"},
        {{Action::show, {}}, ""},
        {{Action::quick_ask, {}}, ""},
        {{Action::hidden, {}}, ""},
    };
    for (const auto& [request, expected] : rows)
        EXPECT_EQ(chat_address(base, request).toEncoded().toStdString(), expected)
            << request.text.toStdString();
}

// Each test gets a temporary folder of its own, removed afterwards. The autostart folder inside it
// does not exist at first, so writing an entry has to create it.
class Autostart : public ::testing::Test {
protected:
    QString path() const { return dir.path() + "/autostart/software.halcyra.Ovelle.desktop"; }
    // The marker tells a file that cannot be opened from an empty one.
    QByteArray read() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void write(const QString& at, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(at).absolutePath());
        QFile file(at);
        // ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir dir;
};

// Writing and removing return nothing on success and the problem as text on failure.
TEST_F(Autostart, WrittenReadBackAndRemoved) {
    EXPECT_EQ(autostart_entry_state(path()), AutostartEntry::absent);
    EXPECT_EQ(write_autostart_entry(path(), "/opt/ovelle/lib/ovelle/ovelle"), std::nullopt);
    EXPECT_EQ(autostart_entry_state(path()), AutostartEntry::ovelles);
    // Compared line by line, so each expected entry must be a whole line and not part of a longer
    // one.
    const QList<QByteArray> lines = read().split('\n');
    for (const char* line :
         {"[Desktop Entry]", "Type=Application", "Exec=/opt/ovelle/lib/ovelle/ovelle --hidden",
          "X-GNOME-Autostart-enabled=true", "X-Ovelle-Autostart=true"})
        EXPECT_TRUE(lines.contains(line)) << line;
    // The validator is optional: where it is not installed, this step is skipped.
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validator.isEmpty()) {
        QProcess check;
        // With both streams merged, the empty output expected below also rules out warnings that
        // leave the exit code at 0.
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(validator, {path()});
        ASSERT_TRUE(check.waitForFinished(10000));
        EXPECT_EQ(check.exitCode(), 0);
        EXPECT_EQ(check.readAll().toStdString(), "");
    }
    // Writing again over Ovelle's own entry is fine: a new place of the program, say.
    EXPECT_EQ(write_autostart_entry(path(), "/usr/lib/ovelle/ovelle"), std::nullopt);
    EXPECT_TRUE(read().contains("Exec=/usr/lib/ovelle/ovelle --hidden\n"));
    EXPECT_EQ(remove_autostart_entry(path()), std::nullopt);
    EXPECT_EQ(autostart_entry_state(path()), AutostartEntry::absent);
    EXPECT_EQ(remove_autostart_entry(path()), std::nullopt);  // nothing there: nothing to do
}

TEST_F(Autostart, ProgramPathWithBlanksAndShellCharactersIsQuoted) {
    EXPECT_EQ(write_autostart_entry(path(), "/opt/My Apps $HOME/ovelle"), std::nullopt);
    // The file holds two backslashes before the dollar sign. Reading the desktop entry's string
    // value turns them into one, and the quoting rules of Exec then turn backslash and dollar into
    // a plain dollar. The quotes keep the blank inside one argument.
    EXPECT_TRUE(read().contains("\nExec=\"/opt/My Apps \\\\$HOME/ovelle\" --hidden\n"))
        << read().toStdString();
}

// The two operations answer differently: removing a foreign file counts as nothing to do, while
// writing over it reports a problem. Either way the bytes stay as they were.
TEST_F(Autostart, AForeignFileOfTheSameNameIsLeftAlone) {
    const QByteArray foreign = "[Desktop Entry]\nType=Application\nExec=ovelle\n";
    write(path(), foreign);
    EXPECT_EQ(autostart_entry_state(path()), AutostartEntry::foreign);
    EXPECT_EQ(remove_autostart_entry(path()), std::nullopt);
    EXPECT_NE(write_autostart_entry(path(), "/usr/lib/ovelle/ovelle"), std::nullopt);
    EXPECT_EQ(read(), foreign);
    // A link is never Ovelle's own, whatever it points at.
    QFile::remove(path());
    // The target holds Ovelle's own text, so only the link itself can make the entry foreign. The
    // old file had to go first, as QFile::link does not replace an existing one.
    write(dir.path() + "/elsewhere.desktop", autostart_entry_text("/usr/lib/ovelle/ovelle"));
    QFile::link(dir.path() + "/elsewhere.desktop", path());
    EXPECT_EQ(autostart_entry_state(path()), AutostartEntry::foreign);
    EXPECT_EQ(remove_autostart_entry(path()), std::nullopt);
    // isSymLink looks at the link and not at its target, so this shows that the link was left in
    // place.
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
}

// A file where the folder belongs: no one, root included, can write into it.
TEST_F(Autostart, AnUnwritableFolderGivesTheReason) {
    // path() now lies below a regular file, so the folder cannot be created.
    write(dir.path() + "/autostart", "not a folder");
    const auto problem = write_autostart_entry(path(), "/usr/lib/ovelle/ovelle");
    // ASSERT, because the next line reads the text of the problem.
    ASSERT_NE(problem, std::nullopt);
    EXPECT_TRUE(problem->contains(dir.path() + "/autostart")) << problem->toStdString();
}

}  // namespace
