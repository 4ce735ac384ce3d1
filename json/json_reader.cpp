/*
 * Turns JSON text into a Value by recursive descent, in one pass over the bytes. parse checks the
 * encoding first and then runs a Reader, whose parse_value picks a method by the next character
 * and is called again by the array and object methods for their contents. All of them share the
 * position pos_, and each leaves it just behind what it has read. A syntax error is thrown from
 * any depth by fail and becomes a ParseResult in parse.
 */
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <locale.h>

#include "json/json.h"
#include "json/utf8.h"

namespace json {
namespace {

// strtod follows the process locale, which a GUI toolkit may have changed; numbers in JSON
// always use a full stop.
locale_t c_locale() {
    // Created on first use and kept for the life of the process, as each number with a fraction or
    // exponent needs it.
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return locale;
}

// Thrown by Reader::fail and caught in parse, so it does not reach callers.
struct SyntaxFailure {
    ParseError kind;
    std::string message;
};

class Reader {
public:
    // Holds only a view, so the text must outlive the reader.
    explicit Reader(std::string_view text) : text_(text) {}

    Value document() {
        skip_whitespace();
        Value value = parse_value(0);
        skip_whitespace();
        // Catches whatever a value leaves behind, such as the second digit of "01" or the x of
        // "nullx".
        if (pos_ != text_.size()) fail("unexpected text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& why, ParseError kind = ParseError::Syntax) {
        throw SyntaxFailure{kind, why + " at offset " + std::to_string(pos_)};
    }

    bool at_end() const { return pos_ >= text_.size(); }
    // Returning NUL at the end lets callers compare without a bounds check, since no token starts
    // with it. A real NUL byte in the text looks the same, so at_end() tells the two apart where
    // it matters.
    char peek() const { return at_end() ? '\0' : text_[pos_]; }

    void skip_whitespace() {
        while (!at_end()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++pos_;
        }
    }

    bool consume_word(std::string_view word) {
        // substr shortens itself at the end of the text, so a cut-off word simply does not match.
        // pos_ moves only on a match.
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    Value parse_value(int depth) {
        // The outermost value has depth 0 and each container adds 1, so this bounds the recursion
        // and with it the stack. 512 nested brackets pass when the innermost pair is empty; any
        // value inside it has depth 512 and fails.
        if (depth >= MAX_DEPTH) fail("nesting too deep", ParseError::TooDeep);
        switch (peek()) {
            case '{':
                return parse_object(depth + 1);
            case '[':
                return parse_array(depth + 1);
            case '"':
                return Value(parse_string());
            case 't':
                if (consume_word("true")) return Value(true);
                break;
            case 'f':
                if (consume_word("false")) return Value(false);
                break;
            case 'n':
                if (consume_word("null")) return Value();
                break;
            case 'N':
                if (consume_word("NaN")) return Value(std::numeric_limits<double>::quiet_NaN());
                break;
            case 'I':
                if (consume_word("Infinity")) return Value(std::numeric_limits<double>::infinity());
                break;
            default:
                if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return parse_number();
        }
        // Also reached by the breaks above, when a word starts right but is misspelt, such as
        // "nul".
        fail(at_end() ? "unexpected end of input" : "unexpected character");
    }

    // Expects pos_ on the opening brace, which parse_value has already seen.
    Value parse_object(int depth) {
        ++pos_;  // {
        Object object;
        skip_whitespace();
        if (peek() == '}') {
            ++pos_;
            return Value(std::move(object));
        }
        for (;;) {
            skip_whitespace();
            // Also rejects a trailing comma, since after a comma the loop insists on another name.
            if (peek() != '"') fail("expected a member name");
            std::string key = parse_string();
            skip_whitespace();
            if (peek() != ':') fail("expected ':'");
            ++pos_;
            skip_whitespace();
            // A repeated key keeps its first place and takes the last value: {"a":1,"b":2,"a":3}
            // becomes a 3, b 2.
            object.set(std::move(key), parse_value(depth));
            skip_whitespace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == '}') {
                ++pos_;
                return Value(std::move(object));
            }
            fail("expected ',' or '}'");
        }
    }

    Value parse_array(int depth) {
        ++pos_;  // [
        std::vector<Value> items;
        skip_whitespace();
        if (peek() == ']') {
            ++pos_;
            return Value(std::move(items));
        }
        for (;;) {
            skip_whitespace();
            // After a trailing comma parse_value meets the closing bracket and fails, so [1,] is
            // an error.
            items.push_back(parse_value(depth));
            skip_whitespace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == ']') {
                ++pos_;
                return Value(std::move(items));
            }
            fail("expected ',' or ']'");
        }
    }

    // Expects pos_ behind the u and takes exactly four digits of either case, so the result is at
    // most 0xFFFF.
    unsigned parse_hex4() {
        if (pos_ + 4 > text_.size()) fail("truncated \\u escape");
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<unsigned>(c - 'A' + 10);
            else
                fail("bad \\u escape");
        }
        return value;
    }

    std::string parse_string() {
        ++pos_;  // opening quote
        std::string out;
        for (;;) {
            if (at_end()) fail("unterminated string");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return out;
            }
            // The cast matters where char is signed: bytes of non-ASCII characters would be
            // negative there and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in string");
            if (c != '\\') {
                // Bytes are copied one by one. That keeps multi-byte characters whole, as in UTF-8
                // none of their bytes can equal a quote or a backslash.
                out += c;
                ++pos_;
                continue;
            }
            ++pos_;
            if (at_end()) fail("unterminated escape");
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    char32_t cp = parse_hex4();
                    // Join a surrogate pair; a lone surrogate is kept as it is.
                    if (cp >= 0xD800 && cp <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
                        const std::size_t save = pos_;
                        pos_ += 2;
                        const unsigned low = parse_hex4();
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            // The second escape was no low half, so the reader goes back and the
                            // loop reads it as a character of its own.
                            pos_ = save;
                        }
                    }
                    utf8::append(out, cp);
                    break;
                }
                default:
                    // Steps back so that the reported offset is that of the letter after the
                    // backslash.
                    --pos_;
                    fail("bad escape");
            }
        }
    }

    Value parse_number() {
        const std::size_t start = pos_;
        if (peek() == '-') {
            ++pos_;
            if (consume_word("Infinity")) return Value(-std::numeric_limits<double>::infinity());
        }
        // A leading zero stands alone: further digits are not taken, and the caller then rejects
        // them.
        if (peek() == '0') {
            ++pos_;
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9') ++pos_;
        } else {
            fail("bad number");
        }
        // Stays true only without fraction and exponent. 100 is then kept as its digits, with no
        // loss at any length, while 100.0 and 1e2 become doubles.
        bool integral = true;
        if (peek() == '.') {
            integral = false;
            ++pos_;
            if (!(peek() >= '0' && peek() <= '9')) fail("bad fraction");
            while (peek() >= '0' && peek() <= '9') ++pos_;
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (!(peek() >= '0' && peek() <= '9')) fail("bad exponent");
            while (peek() >= '0' && peek() <= '9') ++pos_;
        }
        // strtod_l needs a terminated string, which a view into the text does not offer.
        const std::string token(text_.substr(start, pos_ - start));
        if (integral) return Value::integer(token);
        // Out-of-range values become infinity or zero, as strtod rounds them.
        return Value(strtod_l(token.c_str(), nullptr, c_locale()));
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

ParseResult parse(std::string_view text) {
    ParseResult result;
    // Reader copies string bytes unchecked, so this test has to come first.
    if (!utf8::is_valid(text)) {
        result.error = ParseError::InvalidUtf8;
        result.message = "text is not valid UTF-8";
        return result;
    }
    try {
        // Assigned only when the whole document was read; after an error the value stays null,
        // with no partial result.
        result.value = Reader(text).document();
    } catch (const SyntaxFailure& failure) {
        result.error = failure.kind;
        result.message = failure.message;
    }
    return result;
}

}  // namespace json
