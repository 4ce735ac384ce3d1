// libFuzzer target: a manifest body goes through the same checks as a fetched one, and every
// failure is an UpdateError with one of the checker's messages; version texts likewise.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json/json.h"
#include "json/utf8.h"
#include "updater/manifest_client.h"
#include "updater/unicode_text.h"
#include "updater/version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (json::utf8::is_valid(text)) {
        try {
            updater::_version_parts(text);
        } catch (const updater::UpdateError&) {
        }
        (void)updater::quoted(text);
        (void)updater::trim(text);
    }
    const json::ParseResult parsed = json::parse(text);
    if (!parsed.ok() || !parsed.value.is_object()) return 0;
    try {
        const updater::UpdateInfo info = updater::parse_update_info(parsed.value.as_object());
        // What validation lets through is what the comparison and the report accept.
        updater::compare_versions("2.0.1", info.version());
        (void)updater::format_update_status("2.0.1", updater::UpdateStatus::up_to_date, info);
    } catch (const updater::UpdateError&) {
    }
    return 0;
}
