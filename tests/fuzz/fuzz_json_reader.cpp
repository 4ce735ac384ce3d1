// libFuzzer target: the JSON reader never crashes, and what it accepts the writer writes in a
// form that reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const json::ParseResult first = json::parse(text);
    if (!first.ok()) return 0;
    const std::string written = json::write(first.value);
    const json::ParseResult again = json::parse(written);
    if (!again.ok() || json::write(again.value) != written) std::abort();
    return 0;
}
