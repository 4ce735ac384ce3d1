/*
 * Implements the member operations of Object and the building, truth test and equality of Value.
 * An object keeps its members in one sequence that is searched front to back, so insertion order
 * is kept and counts when objects are compared. Integers are held as decimal text, so truth and
 * equality work on the spelling and rely on zero having one form. The equality operators of Object
 * and Value call each other down through nested containers.
 */
#include "json/json.h"

#include <algorithm>

namespace json {

Object::Object() = default;
Object::Object(const Object&) = default;
Object::Object(Object&&) noexcept = default;
Object& Object::operator=(const Object&) = default;
Object& Object::operator=(Object&&) noexcept = default;
Object::~Object() = default;

// The result points into members_, so a later set or remove can invalidate it.
const Value* Object::find(std::string_view key) const {
    for (const auto& member : members_) {
        if (member.first == key) return &member.second;
    }
    return nullptr;
}

// A key already present keeps its place: setting a, b and then a again leaves a first, with the
// new value.
void Object::set(std::string key, Value value) {
    for (auto& member : members_) {
        if (member.first == key) {
            member.second = std::move(value);
            return;
        }
    }
    members_.emplace_back(std::move(key), std::move(value));
}

void Object::remove(std::string_view key) {
    members_.erase(std::remove_if(members_.begin(), members_.end(),
                                  [key](const Member& member) { return member.first == key; }),
                   members_.end());
}

// Order matters here: {"a":1,"b":2} and {"b":2,"a":1} are unequal.
bool Object::operator==(const Object& other) const {
    return members_ == other.members_;
}

Value::Value(long long i) : type_(Type::Integer), text_(std::to_string(i)) {}

// The digits are kept as given, so integers beyond the range of long long lose nothing.
Value Value::integer(std::string_view digits) {
    Value v;
    v.type_ = Type::Integer;
    // -0 is the integer zero; keep one canonical spelling so that truth and equality agree.
    v.text_ = (digits == "-0") ? "0" : std::string(digits);
    return v;
}

bool Value::truthy() const {
    switch (type_) {
        case Type::Null:
            return false;
        case Type::Boolean:
            return boolean_;
        case Type::Integer:
            return text_ != "0";
        case Type::Number:
            return number_ != 0.0;  // NaN compares unequal, so it is true
        case Type::String:
            return !text_.empty();
        case Type::Array:
            return !items_.empty();
        case Type::Object:
            return !object_.empty();
    }
    return false;
}

// Types are compared first, so integer 1 and number 1.0 differ. A NaN is unequal even to itself.
bool Value::operator==(const Value& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::Null:
            return true;
        case Type::Boolean:
            return boolean_ == other.boolean_;
        case Type::Number:
            return number_ == other.number_;
        case Type::Integer:
        case Type::String:
            return text_ == other.text_;
        case Type::Array:
            return items_ == other.items_;
        case Type::Object:
            return object_ == other.object_;
    }
    return false;
}

}  // namespace json
