/*
 * Decides whether a published release is newer than the installed one and renders the answer as
 * text. Both version strings are split into canonical decimal strings, which are compared part by
 * part without conversion to an integer, so long numbers cannot overflow. The check fetches the
 * release first, then maps the sign of the comparison to a status. The report takes that status as
 * given and does not compare again.
 */
#include "updater/version.h"

#include "json/utf8.h"
#include "updater/unicode_text.h"

namespace updater {

// Throws UpdateError for empty text or anything but digits separated by single dots, so a suffix
// as in "1.2b" is refused. The result has at least one part, and no part is empty.
std::vector<VersionPart> _version_parts(std::string_view version) {
    const std::string text = trim(version);
    if (text.empty()) throw UpdateError("Version value is empty.");
    // The message quotes the untrimmed input, so stray white space around the version stays
    // visible.
    const auto unsupported = [&] {
        return UpdateError("Unsupported version format: " + quoted(version));
    };

    // The last part is the one being filled. It starts empty, and finding it still empty at a dot
    // or at the end means digits are missing, which rejects ".1", "1..2" and "1.".
    std::vector<VersionPart> parts(1);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = json::utf8::next(text, pos);
        if (c == '.') {
            if (parts.back().empty()) throw unsupported();
            parts.emplace_back();
            continue;
        }
        const auto digit = decimal_digit_value(c);
        if (!digit) throw unsupported();
        // Digits of other scripts are stored as ASCII, so equal numbers compare equal whatever
        // script they were written in.
        parts.back() += static_cast<char>('0' + *digit);
    }
    if (parts.back().empty()) throw unsupported();

    // Strips leading zeros, "007" to "7", but keeps one digit for an all-zero part. The length
    // test in compare_versions depends on this.
    for (auto& part : parts) {
        const auto first = part.find_first_not_of('0');
        part = (first == std::string::npos) ? "0" : part.substr(first);
    }
    return parts;
}

int compare_versions(std::string_view installed, std::string_view available) {
    auto mine = _version_parts(installed);
    auto theirs = _version_parts(available);
    const std::size_t length = std::max(mine.size(), theirs.size());
    // Missing parts count as zero, so "1.2" equals "1.2.0". The filler must be "0", since an empty
    // string would differ from a real zero part.
    mine.resize(length, "0");
    theirs.resize(length, "0");
    for (std::size_t i = 0; i < length; ++i) {
        const auto& a = mine[i];
        const auto& b = theirs[i];
        if (a == b) continue;
        // Canonical digits: the longer number is the larger one.
        if (a.size() != b.size()) return a.size() > b.size() ? 1 : -1;
        // With equal lengths, text order is numeric order; the first differing part decides and
        // later ones are ignored.
        return a > b ? 1 : -1;
    }
    return 0;
}

std::pair<UpdateStatus, UpdateInfo> check_for_update(std::string_view installed_version,
                                                     const std::string& url,
                                                     const FetchOptions& options) {
    // A failed fetch throws before the installed version is parsed, so a malformed installed
    // version is reported only once the release has been obtained.
    UpdateInfo info = get_update_info(url, options);
    const int order = compare_versions(installed_version, info.version());
    const UpdateStatus status = order < 0   ? UpdateStatus::update_available
                                : order > 0 ? UpdateStatus::development_version
                                            : UpdateStatus::up_to_date;
    return {status, std::move(info)};
}

// Release date and notes appear only when not empty. Escaping the finished report also covers the
// installed version, and the line feeds of the layout survive because escape_controls leaves them
// alone.
std::string format_update_status(std::string_view installed_version, UpdateStatus status,
                                 const UpdateInfo& info) {
    std::string report = "Installed Version: " + std::string(installed_version);
    report += "\nLatest Version:    " + info.version();
    report += "\nStatus:            ";
    switch (status) {
        case UpdateStatus::update_available:
            report += "Update available.";
            break;
        case UpdateStatus::development_version:
            report += "Installed version is newer than published release.";
            break;
        case UpdateStatus::up_to_date:
            report += "Ovelle is up to date.";
            break;
    }
    if (!info.release_date().empty()) report += "\nRelease Date:      " + info.release_date();
    if (!info.notes().empty()) report += "\n\nRelease Notes:\n" + info.notes();
    // The texts come from a server: none of them may drive the terminal.
    return escape_controls(report);
}

}  // namespace updater
