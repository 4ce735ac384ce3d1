/*
 * Runs one update check from command-line arguments and writes to the caller's streams. Parsing
 * ends the run early for help (status 0) or bad arguments (status 2). Otherwise the version and
 * address go to the check, whose result is formatted as the report; an exception there becomes a
 * message on err and status 1.
 */
#include "updater/checker_cli.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <ostream>

#include "updater/unicode_text.h"
#include "updater/version.h"

namespace updater {

namespace {

constexpr const char* PROGRAM = "ovelle-update-check";
constexpr const char* USAGE = "Usage: ovelle-update-check [-h] [--url URL] installed_version";

// The help shows the same usage line as a usage error.
class Formatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string) const override {
        return std::string(USAGE) + "\n";
    }
};

}  // namespace

int run_update_checker(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App cli("Check for Ovelle updates.", PROGRAM);
    cli.formatter(std::make_shared<Formatter>());
    std::string installed_version;
    std::string url = UPDATE_MANIFEST_URL;
    cli.add_option("installed_version", installed_version,
                   "Currently installed Ovelle version, for example " OVELLE_VERSION)
        ->required();
    // A repeated --url is no error: the last one wins.
    cli.add_option("--url", url, "Update manifest URL")->take_last()->capture_default_str();

    // CallForHelp derives from ParseError, so its handler comes first; otherwise -h would exit
    // with 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        // The message can quote an argument, so its control characters are escaped.
        err << USAGE << '\n' << PROGRAM << ": error: " << escape_controls(e.what()) << '\n';
        return 2;
    }

    try {
        const auto [status, info] = check_for_update(installed_version, url);
        out << format_update_status(installed_version, status, info) << '\n';
        return 0;
    } catch (const UpdateError& e) {
        err << "Update check failed: " << escape_controls(e.what()) << '\n';
    } catch (const std::exception& e) {
        err << PROGRAM << ": unexpected failure: " << escape_controls(e.what()) << '\n';
    }
    return 1;
}

}  // namespace updater
