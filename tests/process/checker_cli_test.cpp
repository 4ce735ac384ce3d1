// ovelle-update-check run as a process, the way a user runs it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>

#include "app/storage/build_info.h"
#include "support/process.h"
#include "support/test_server.h"
#include "updater/curl_api.h"

namespace {

using testing_support::run_process;
using testing_support::TestServer;

// GoogleTest builds a new fixture for each test, so every test has its own server and a request
// count that starts at zero.
class Checker : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler runs after SetUp has returned, so it holds its own copy of the body. Only
        // paths registered here are counted: a request for /missing gets a 404 and leaves the
        // count alone.
        const auto serve = [this](const char* path, std::string body) {
            server.http().Get(path, [this, body](const httplib::Request&, httplib::Response& r) {
                // Handlers run on the server's threads while the test reads the count on its own,
                // hence the atomic.
                ++requests;
                r.set_content(body, "application/json");
            });
        };
        serve("/plain.json", TestServer::manifest("2.1.0"));
        // The doubled backslash puts the JSON escape \n into the manifest, and the report then
        // shows a real line break.
        serve("/full.json",
              TestServer::manifest("2.1.0", "2026-12-01", "Faster start.\\nNew themes."));
        serve("/same.json", TestServer::manifest("2.0.1"));
        // Notes that clear the screen, retitle the terminal, fake a line and colour text
        // through a C1 CSI; a date that plants a link. Tab, line feed, the backslash and
        // printable non-ASCII stay as they are.
        serve("/hostile.json", R"({"app": "Ovelle", "version": "2.1.0", "download": "x",
            "sha256": "",
            "release_date": "2026-12-01\u001b]8;;http://evil.invalid\u001b\\here\u001b]8;;\u001b\\",
            "notes": "Fixes\u001b[2J\u001b]0;owned\u0007\r\u001b[Kfake\u009b31mred\tcol\u007f\u0085\\x1b é\u200b\nend"})");
        // /hostile.json has an empty sha256 too and is accepted, so it is the empty download that
        // gets this manifest refused.
        serve("/invalid.json", R"({"app": "Ovelle", "version": "2.1.0", "release_date": "",
            "download": "", "sha256": "", "notes": ""})");
        server.start();
    }

    // Takes the arguments by value because the program's path is inserted in front of them; an
    // empty list runs the checker with no arguments at all.
    testing_support::ProcessResult check(std::vector<std::string> args) {
        args.insert(args.begin(), OVELLE_UPDATE_CHECK);
        return run_process(args);
    }

    TestServer server;
    std::atomic<int> requests{0};
};

TEST_F(Checker, ReportsAnAvailableUpdateInThreeLines) {
    const auto r = check({"2.0.1", "--url", server.url("/plain.json")});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out,
              "Installed Version: 2.0.1\nLatest Version:    2.1.0\nStatus:            Update "
              "available.\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Checker, ControlCharactersReachTheTerminalEscaped) {
    // U+001C and U+0085 are trimmed away for the comparison but shown in the first line.
    const auto r = check({"2.0.1\x1c\xc2\x85", "--url", server.url("/hostile.json")});
    EXPECT_EQ(r.exit_status, 0);
    // Escapes name code points, not bytes: U+0085, sent as c2 85, becomes the single \x85. Since a
    // backslash passes unchanged, the notes' literal \x1b looks just like an escaped ESC.
    EXPECT_EQ(
        r.out,
        "Installed Version: 2.0.1\\x1c\\x85\n"
        "Latest Version:    2.1.0\n"
        "Status:            Update available.\n"
        "Release Date:      2026-12-01\\x1b]8;;http://evil.invalid\\x1b\\here\\x1b]8;;\\x1b\\\n"
        "\nRelease Notes:\n"
        "Fixes\\x1b[2J\\x1b]0;owned\\x07\\r\\x1b[Kfake\\x9b31mred\tcol\\x7f\\x85\\x1b "
        "\xc3\xa9\xe2\x80\x8b\nend\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Checker, ReportWithDateNotesAndBlanksKept) {
    // The blanks around the version don't affect the comparison but are kept in the report, hence
    // two spaces before 2.1.0 below. This is also the joined --url=URL form.
    const auto r = check({" 2.1.0 ", "--url=" + server.url("/full.json")});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out,
              "Installed Version:  2.1.0 \nLatest Version:    2.1.0\nStatus:            Ovelle is "
              "up to date.\n"
              "Release Date:      2026-12-01\n\nRelease Notes:\nFaster start.\nNew themes.\n");
}

TEST_F(Checker, LastUrlCounts) {
    // The first address would end in a 404, so status 0 shows that it was dropped. 2.0.2 against
    // the published 2.0.1 gives the "newer" status.
    const auto r =
        check({"2.0.2", "--url", server.url("/missing"), "--url", server.url("/same.json")});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_NE(r.out.find("Installed version is newer than published release."), std::string::npos);
}

TEST_F(Checker, ValidationFailureGoesToStandardError) {
    const auto r = check({"2.0.1", "--url", server.url("/invalid.json")});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Update check failed: Manifest download URL is empty.\n");
}

TEST_F(Checker, ServerFailureIsReportedBeforeTheInstalledVersion) {
    // Both the version and the address are bad; the 404 message shows that the fetch comes before
    // the version is judged.
    const auto r = check({"not-a-version", "--url", server.url("/missing")});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, "Update check failed: Update server returned HTTP 404.\n");
}

TEST_F(Checker, UnconvertedFailureEndsWithStatusOne) {
    // The address has no scheme. The message's wording is left open: it must only be non-empty and
    // lack the usual prefix.
    const auto r = check({"2.0.1", "--url", "127.0.0.1:1/update.json"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find("Update check failed: "), std::string::npos);
}

TEST_F(Checker, BadArgumentsEndWithStatusTwoAndNoRequest) {
    // In order: no version, two versions, an unknown option, and --url without its value. The
    // middle two name a working address, so a request sent in spite of the error would be counted.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"2.0.1", "2.0.2", "--url", server.url("/plain.json")},
        {"2.0.1", "--bogus", "--url", server.url("/plain.json")},
        {"2.0.1", "--url"},
    };
    for (const auto& args : cases) {
        const auto r = check(args);
        EXPECT_EQ(r.exit_status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Usage: "), std::string::npos) << r.err;
    }
    EXPECT_EQ(requests, 0);
}

// The line that starts with "Usage: ".
std::string usage_line(const std::string& text) {
    const auto start = text.find("Usage: ");
    if (start == std::string::npos) return "(none)";
    // Without a line feed after the start, find gives npos and substr clamps the length, so the
    // rest of the text is returned.
    return text.substr(start, text.find('\n', start) - start);
}

TEST_F(Checker, HelpGoesToStandardOutputWithTheSameUsageLine) {
    const std::string usage = usage_line(check({}).err);
    EXPECT_EQ(usage, "Usage: ovelle-update-check [-h] [--url URL] installed_version");
    for (const char* flag : {"-h", "--help"}) {
        const auto r = check({flag});
        EXPECT_EQ(usage_line(r.out), usage) << r.out;
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_NE(r.out.find("Check for Ovelle updates."), std::string::npos);
        EXPECT_NE(r.out.find(std::string("Currently installed Ovelle version, for example ") +
                             ovelle::build_info::VERSION),
                  std::string::npos);
        EXPECT_NE(r.out.find("Update manifest URL"), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
}

// The real checker with libcurl made unloadable: an empty file mounted over it, in a mount
// namespace of its own.
TEST_F(Checker, UnloadableLibcurlIsReported) {
    Dl_info where{};
    // dladdr returns 0 on failure; otherwise it names the file that holds easy_init as loaded in
    // this test process.
    if (!dladdr(reinterpret_cast<void*>(updater::curl_api().easy_init), &where))
        FAIL() << "libcurl's file not found";
    char library[PATH_MAX];
    ASSERT_NE(realpath(where.dli_fname, library), nullptr);
    // Being root isn't enough in some containers, so a harmless unshare is tried first.
    if (geteuid() != 0 ||
        run_process({"/usr/bin/unshare", "--mount", "/bin/true"}).exit_status != 0)
        GTEST_SKIP() << "needs root and a private mount namespace (unshare --mount)";
    // The arguments after the script become $0, $1 and $2, so paths need no quoting of their own.
    // If the mount fails, && keeps the checker from running; exec makes the checker's exit status
    // the one seen here.
    const auto r = run_process({"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
                                "mount --bind /dev/null \"$0\" && exec \"$1\" 2.0.1 --url \"$2\"",
                                library, OVELLE_UPDATE_CHECK, server.url("/plain.json")});
    EXPECT_EQ(r.exit_status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    // rfind with position 0 matches only at the start, so this is a prefix test; the loader's own
    // reason may follow.
    EXPECT_EQ(r.err.rfind("Update check failed: Could not load libcurl: ", 0), 0u) << r.err;
    EXPECT_EQ(requests, 0);
}

}  // namespace
