// Fetching and validating the update manifest over HTTP(S).
#pragma once

#include <string>

#include "json/json.h"
#include "updater/update_info.h"

namespace updater {

inline const std::string UPDATE_MANIFEST_URL = "https://ovelle.halcyra.software/update.json";
inline constexpr int REQUEST_TIMEOUT = 10;  // seconds, for each wait on the network

// A manifest is a few hundred bytes; anything past this is not one.
inline constexpr std::size_t MAX_MANIFEST_BYTES = 1024 * 1024;
// The whole exchange ends after this, however slowly the server keeps it alive.
inline constexpr int EXCHANGE_DEADLINE = 30;  // seconds

struct FetchOptions {
    // Extra certificate authorities to trust instead of the system's (tests only).
    std::string ca_bundle;
};

json::Object fetch_update_manifest(const std::string& url = UPDATE_MANIFEST_URL,
                                   int timeout = REQUEST_TIMEOUT, const FetchOptions& options = {});

UpdateInfo parse_update_info(const json::Object& payload);

UpdateInfo get_update_info(const std::string& url = UPDATE_MANIFEST_URL,
                           const FetchOptions& options = {});

}  // namespace updater
