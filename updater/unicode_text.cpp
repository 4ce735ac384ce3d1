/*
 * Walks UTF-8 text one code point at a time and classifies, trims or escapes it. Each loop hands
 * its position to json::utf8::next, which moves it past the code point just read, so the bytes
 * between the old and new position are that character's source. Trimming relies on a fixed set of
 * ranges, while digits and printability come from ICU's general categories. Both escaping
 * functions write their hex forms through one helper, and no state outlives a call.
 */
#include "updater/unicode_text.h"

#include <unicode/uchar.h>

#include "json/utf8.h"

namespace updater {

bool is_trim_whitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// Moves end past each kept character, so inner white space stays and only the outer runs are cut:
// " 1 2 " gives begin 1 and end 4, hence "1 2". Text of white space alone leaves seen false and
// yields an empty string.
std::string trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last kept character
    std::size_t pos = 0;
    bool seen = false;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = json::utf8::next(text, pos);
        if (is_trim_whitespace(c)) continue;
        if (!seen) begin = start, seen = true;
        end = pos;
    }
    return seen ? std::string(text.substr(begin, end - begin)) : std::string();
}

// Accepts digits of any script, so U+0663 gives 3, but superscript two is in another category and
// gives nothing.
std::optional<int> decimal_digit_value(char32_t c) {
    const auto cp = static_cast<UChar32>(c);
    if (u_charType(cp) != U_DECIMAL_DIGIT_NUMBER) return std::nullopt;
    return u_charDigitValue(cp);
}

namespace {

bool is_printable(char32_t c) {
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
        case U_SPACE_SEPARATOR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
            return c == 0x20;
        default:
            return true;
    }
}

// Writes exactly the given number of hex digits, highest first: 0x1b with two digits shifts by 4,
// then 0, for "1b". Higher bits would be dropped, so callers pick the width from the range of the
// value.
void append_hex(std::string& out, char prefix, char32_t value, int digits) {
    static constexpr char HEX[] = "0123456789abcdef";
    out += '\\';
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += HEX[(value >> shift) & 0xF];
}

}  // namespace

std::string quoted(std::string_view text) {
    const bool has_single = text.find('\'') != std::string_view::npos;
    const bool has_double = text.find('"') != std::string_view::npos;
    // Double quotes are used only when they save escaping: it's becomes "it's", but a text holding
    // both kinds gets single quotes and its inner single quotes are escaped.
    const char quote = (has_single && !has_double) ? '"' : '\'';

    std::string out(1, quote);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = json::utf8::next(text, pos);
        if (c == '\\' || c == static_cast<char32_t>(quote)) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            append_hex(out, 'x', c, 2);
        } else if (c < 0x7F || is_printable(c)) {
            json::utf8::append(out, c);
        } else if (c <= 0xFF) {
            append_hex(out, 'x', c, 2);
        } else if (c <= 0xFFFF) {
            append_hex(out, 'u', c, 4);
        } else {
            append_hex(out, 'U', c, 8);
        }
    }
    out += quote;
    return out;
}

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        char32_t c = json::utf8::next(text, pos);
        const std::string_view bytes = text.substr(start, pos - start);
        // A U+FFFD whose source bytes are not its own encoding marks malformed input, so the raw
        // byte is judged instead: a lone 0x9B is escaped as \x9b, while 0xFF falls through and is
        // copied.
        if (c == 0xFFFD && bytes != "\xEF\xBF\xBD") c = static_cast<unsigned char>(bytes[0]);
        if (c == '\r') {
            out += "\\r";
        } else if ((c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c <= 0x9F)) {
            append_hex(out, 'x', c, 2);
        } else {
            out += bytes;
        }
    }
    return out;
}

}  // namespace updater
