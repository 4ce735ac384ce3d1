/*
 * Turns a Value tree into indented text that ends with a newline. write starts write_value at
 * level 0, which recurses through arrays and objects and appends to one shared output string.
 * Strings and object keys go through write_string, which leaves only ASCII, and floating-point
 * numbers through format_number. Integers are copied from their stored text, so they pass through
 * no machine number.
 */
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "json/json.h"
#include "json/utf8.h"

namespace json {
namespace {

constexpr char HEX[] = "0123456789abcdef";

void append_u_escape(std::string& out, unsigned unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(unit >> shift) & 0xF];
}

void write_string(std::string& out, std::string_view text) {
    out += '"';
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = utf8::next(text, pos);
        switch (cp) {
            case '"':
                out += "\\\"";
                // continue applies to the while loop and skips the general output below; a break
                // would write the character a second time.
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\b':
                out += "\\b";
                continue;
            case '\f':
                out += "\\f";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
            append_u_escape(out, static_cast<unsigned>(cp));
        } else {
            const char32_t v = cp - 0x10000;
            append_u_escape(out, static_cast<unsigned>(0xD800 + (v >> 10)));
            append_u_escape(out, static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
        }
    }
    out += '"';
}

void indent(std::string& out, int level) {
    out.append(static_cast<std::size_t>(level) * 2, ' ');
}

// The caller has already indented the line the value starts on; level serves only the children and
// the closing bracket.
void write_value(std::string& out, const Value& value, int level) {
    switch (value.type()) {
        case Value::Type::Null:
            out += "null";
            return;
        case Value::Type::Boolean:
            out += value.as_bool() ? "true" : "false";
            return;
        case Value::Type::Integer:
            out += value.integer_text();
            return;
        case Value::Type::Number:
            out += format_number(value.as_number());
            return;
        case Value::Type::String:
            write_string(out, value.as_string());
            return;
        case Value::Type::Array: {
            const auto& items = value.as_array();
            if (items.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            for (std::size_t i = 0; i < items.size(); ++i) {
                indent(out, level + 1);
                write_value(out, items[i], level + 1);
                out += (i + 1 < items.size()) ? ",\n" : "\n";
            }
            indent(out, level);
            out += ']';
            return;
        }
        case Value::Type::Object: {
            const auto& members = value.as_object().members();
            if (members.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            for (std::size_t i = 0; i < members.size(); ++i) {
                indent(out, level + 1);
                write_string(out, members[i].first);
                out += ": ";
                write_value(out, members[i].second, level + 1);
                out += (i + 1 < members.size()) ? ",\n" : "\n";
            }
            indent(out, level);
            out += '}';
            return;
        }
    }
}

}  // namespace

std::string format_number(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";

    // Shortest round-trip digits, then laid out the way Python's repr does: positional
    // notation for exponents from -4 to 15, scientific notation otherwise.
    char buffer[64];
    // Scientific form gives one digit before the point, so digits and exponent are easy to part.
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e_pos = sci.find('e');
    std::string_view mantissa = sci.substr(0, e_pos);
    // Copied into a string because atoi needs a terminating null, which to_chars does not write.
    const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());

    std::string out;
    if (!mantissa.empty() && mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    // Without the point, the digits stand for d.ddd times ten to the exponent, and each layout
    // below places the point anew.
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;

    // 1e16 has the digit 1 and exponent 16 and gives 1e+16; 1.5e-7 gives 1.5e-07, the exponent
    // padded to two digits.
    if (exponent < -4 || exponent >= 16) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (exponent < 0) {
        // 0.00123 has digits 123 and exponent -3, so two zeros follow the point.
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        // 1500 has digits 15 and int_len 4: two zeros are added, then ".0", which keeps it apart
        // from an integer. 12.5 has digits 125 and int_len 2, so the point goes after 12. Negative
        // zero comes out as -0.0.
        const auto int_len = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= int_len) {
            out += digits;
            out.append(int_len - digits.size(), '0');
            out += ".0";
        } else {
            out.append(digits, 0, int_len);
            out += '.';
            out.append(digits, int_len, std::string::npos);
        }
    }
    return out;
}

std::string write(const Value& value) {
    std::string out;
    write_value(out, value, 0);
    out += '\n';
    return out;
}

}  // namespace json
