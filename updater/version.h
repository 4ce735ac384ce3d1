// Version texts, their comparison, the update status and its plain-text report.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "updater/manifest_client.h"
#include "updater/update_info.h"

namespace updater {

enum class UpdateStatus { update_available, up_to_date, development_version };

// One numeric part of a version: its decimal value as canonical digits (no leading zeros),
// so that parts of any length compare exactly.
using VersionPart = std::string;

std::vector<VersionPart> _version_parts(std::string_view version);

// -1 when installed is older than available, 0 when equal, 1 when newer.
int compare_versions(std::string_view installed, std::string_view available);

std::pair<UpdateStatus, UpdateInfo> check_for_update(std::string_view installed_version,
                                                     const std::string& url = UPDATE_MANIFEST_URL,
                                                     const FetchOptions& options = {});

std::string format_update_status(std::string_view installed_version, UpdateStatus status,
                                 const UpdateInfo& info);

}  // namespace updater
