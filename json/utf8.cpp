/*
 * Checks, decodes and encodes UTF-8 one code point at a time. is_valid and next share one decoder
 * and differ in surrogates, which is_valid refuses and next lets through. On a malformed sequence
 * is_valid gives up, while next yields a replacement character and goes on.
 */
#include "json/utf8.h"

namespace json::utf8 {
namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length and payload of the sequence at `pos`, or 0 when it is malformed.
std::size_t decode(std::string_view text, std::size_t pos, char32_t& code_point,
                   bool allow_surrogates) {
    // pos must be below text.size(); both callers' loops or preconditions have to see to that.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length;
    char32_t min;
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        // min is the smallest code point that needs this length. The bytes C0 80 decode to 0,
        // below 0x80, and are refused as overlong.
        length = 2, min = 0x80, code_point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, code_point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, code_point = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop, so a sequence cut off by the end of the text is never read past it.
    if (pos + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!is_continuation(byte)) return 0;
        // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    // Four bytes can carry values up to 0x1FFFFF, hence the upper limit.
    if (code_point < min || code_point > 0x10FFFF) return 0;
    if (!allow_surrogates && code_point >= 0xD800 && code_point <= 0xDFFF) return 0;
    return length;
}

}  // namespace

bool is_valid(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Plain ASCII runs are the common case; skip them without decoding.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        char32_t code_point;
        const std::size_t length = decode(text, pos, code_point, false);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

char32_t next(std::string_view text, std::size_t& pos) {
    char32_t code_point;
    const std::size_t length = decode(text, pos, code_point, true);
    if (length == 0) {
        // Skipping one byte lets the next one start afresh: E2 41 gives U+FFFD and then 'A'.
        ++pos;
        return 0xFFFD;
    }
    pos += length;
    return code_point;
}

// cp must not exceed 0x10FFFF. A surrogate is written as three bytes, which next reads back.
void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace json::utf8
