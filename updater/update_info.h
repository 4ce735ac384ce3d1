// The release record of the update manifest and the two failure kinds of the update checker.
#pragma once

#include <stdexcept>
#include <string>

namespace json {
class Object;
}

namespace updater {

// A foreseen failure of an update check; what() is the message to show, unchanged.
class UpdateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure the checker does not turn into an UpdateError: the connection broke while the
// response was read, the response was not HTTP, or the address is not an absolute address.
class TransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class UpdateInfo;
UpdateInfo parse_update_info(const json::Object& payload);

// One published release. Made only by parse_update_info; all six texts are trimmed.
class UpdateInfo {
public:
    const std::string& app() const { return app_; }
    const std::string& version() const { return version_; }
    const std::string& release_date() const { return release_date_; }
    const std::string& download() const { return download_; }
    const std::string& sha256() const { return sha256_; }
    const std::string& notes() const { return notes_; }

private:
    friend UpdateInfo parse_update_info(const json::Object& payload);
    UpdateInfo(std::string app, std::string version, std::string release_date, std::string download,
               std::string sha256, std::string notes)
        : app_(std::move(app)),
          version_(std::move(version)),
          release_date_(std::move(release_date)),
          download_(std::move(download)),
          sha256_(std::move(sha256)),
          notes_(std::move(notes)) {}

    std::string app_, version_, release_date_, download_, sha256_, notes_;
};

}  // namespace updater
