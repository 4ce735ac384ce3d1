// Unicode rules of the update checker: trimming, decimal digits and the quoted form of a text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace updater {

// Removes leading and trailing white space (U+0009..U+000D, U+001C..U+0020, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
std::string trim(std::string_view text);
bool is_trim_whitespace(char32_t code_point);

// The value of a decimal digit (general category Nd) or nothing.
std::optional<int> decimal_digit_value(char32_t code_point);

// The text in quotes with escapes, as "Unsupported version format: {version}" shows it.
std::string quoted(std::string_view text);

// The text for a terminal: every C0 control but tab and line feed, DEL and every C1 control
// written as quoted() writes it (\r, \x1b, \x9b); everything else unchanged. A byte that is
// no part of well-formed UTF-8 is kept, but a lone 0x80..0x9F, a C1 control to an 8-bit
// terminal, is escaped too.
std::string escape_controls(std::string_view text);

}  // namespace updater
