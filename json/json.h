// The project's JSON codec: an order-keeping value type, a strict reader and the writer of the
// settings-file form (2-space indentation, pure ASCII, Python-style number spelling).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace json {

class Value;

// An object that keeps its members in insertion order. Setting an existing key replaces the
// value at the key's first place.
class Object {
public:
    using Member = std::pair<std::string, Value>;

    Object();
    Object(const Object&);
    Object(Object&&) noexcept;
    Object& operator=(const Object&);
    Object& operator=(Object&&) noexcept;
    ~Object();

    const Value* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    void set(std::string key, Value value);
    // Removes the key's members; the others keep their order.
    void remove(std::string_view key);

    const std::vector<Member>& members() const { return members_; }
    std::size_t size() const { return members_.size(); }
    bool empty() const { return members_.empty(); }

    bool operator==(const Object& other) const;
    bool operator!=(const Object& other) const { return !(*this == other); }

private:
    std::vector<Member> members_;
};

class Value {
public:
    enum class Type { Null, Boolean, Integer, Number, String, Array, Object };

    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool b) : type_(Type::Boolean), boolean_(b) {}
    Value(double d) : type_(Type::Number), number_(d) {}
    Value(int i) : Value(static_cast<long long>(i)) {}
    Value(long long i);
    Value(const char* s) : Value(std::string(s)) {}
    Value(std::string s) : type_(Type::String), text_(std::move(s)) {}
    Value(std::vector<Value> items) : type_(Type::Array), items_(std::move(items)) {}
    Value(Object object) : type_(Type::Object), object_(std::move(object)) {}

    // An integer of any size, from its decimal text (an optional '-' and digits).
    static Value integer(std::string_view digits);

    Type type() const { return type_; }
    bool is_string() const { return type_ == Type::String; }
    bool is_object() const { return type_ == Type::Object; }

    bool as_bool() const { return boolean_; }
    double as_number() const { return number_; }
    const std::string& integer_text() const { return text_; }
    const std::string& as_string() const { return text_; }
    const std::vector<Value>& as_array() const { return items_; }
    const Object& as_object() const { return object_; }

    // JSON truth: false, null, zero, "", [] and {} are false; everything else is true.
    bool truthy() const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    Type type_ = Type::Null;
    bool boolean_ = false;
    double number_ = 0.0;
    std::string text_;  // string content, or an integer's canonical digits
    std::vector<Value> items_;
    Object object_;
};

enum class ParseError { None, InvalidUtf8, Syntax, TooDeep };

struct ParseResult {
    Value value;
    ParseError error = ParseError::None;
    std::string message;  // where and why, for diagnostics

    bool ok() const { return error == ParseError::None; }
};

// Nesting deeper than this is rejected instead of recursing further.
inline constexpr int MAX_DEPTH = 512;

// Reads one JSON value with optional whitespace around it. Besides standard JSON it accepts
// the words NaN, Infinity and -Infinity as numbers. A byte-order mark is a syntax error.
ParseResult parse(std::string_view text);

// Writes the value in the settings-file form, ending with one line feed.
std::string write(const Value& value);

// A double in its shortest round-trip spelling, as the writer prints it (1.0, 1e+16, NaN).
std::string format_number(double value);

}  // namespace json
