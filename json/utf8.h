// UTF-8 helpers shared by the JSON codec and the update checker.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace json::utf8 {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid(std::string_view text);

// Decodes the code point at `pos` and advances `pos`. Accepts the 3-byte encodings of
// surrogates too, which the reader uses to keep lone \uXXXX surrogates of JSON texts.
// Returns U+FFFD for a malformed sequence and advances by one byte.
char32_t next(std::string_view text, std::size_t& pos);

void append(std::string& out, char32_t code_point);

}  // namespace json::utf8
