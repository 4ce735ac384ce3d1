/*
 * Checks the JSON reader and writer against each other and against fixed texts: what json::parse
 * refuses and with which error, what an accepted text becomes as a Value, and how json::write and
 * json::format_number spell values. The reader is strict about grammar and encoding but accepts
 * NaN, Infinity and -Infinity. Each test parses its own input, so none depends on another.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "json/json.h"

namespace {

using json::ParseError;

TEST(JsonReader, RejectsWhatIsNotOneStandardValue) {
    struct Case {
        std::string text;
        ParseError error;
    };
    // The kind of error matters too: broken bytes are InvalidUtf8, broken grammar is Syntax. The
    // byte-order mark is valid UTF-8 in the wrong place, hence Syntax. "{} {}" fails because one
    // value has to be the whole text.
    const Case cases[] = {
        {"", ParseError::Syntax},
        {"   ", ParseError::Syntax},
        {"{} {}", ParseError::Syntax},
        {"{\"a\": 1", ParseError::Syntax},
        {"\xEF\xBB\xBF{}", ParseError::Syntax},  // a byte-order mark is not whitespace
        {"{\"a\": \"\xFF\"}", ParseError::InvalidUtf8},
        {"\"\xC0\xAF\"", ParseError::InvalidUtf8},      // overlong
        {"\"\xED\xA0\x80\"", ParseError::InvalidUtf8},  // encoded surrogate
        {"[1,]", ParseError::Syntax},
        {"{\"a\" 1}", ParseError::Syntax},
        {"01", ParseError::Syntax},
        {"1.", ParseError::Syntax},
        {"+1", ParseError::Syntax},
        {"'x'", ParseError::Syntax},
        {"\"tab\there\"", ParseError::Syntax},
        {"\"\\x\"", ParseError::Syntax},
        {"nan", ParseError::Syntax},
        {"True", ParseError::Syntax},
    };
    for (const auto& c : cases) {
        const auto result = json::parse(c.text);
        EXPECT_EQ(result.error, c.error) << "input: " << c.text;
    }
}

TEST(JsonReader, DeepNestingIsAnErrorNotACrash) {
    // The brackets are never closed, but the depth limit must be hit before the end of the text
    // is, so the error is TooDeep and not Syntax. A hundred levels must still be accepted.
    const std::string deep(100000, '[');
    EXPECT_EQ(json::parse(deep).error, ParseError::TooDeep);
    std::string fine = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(json::parse(fine).ok());
}

TEST(JsonReader, KeepsOrderBigIntegersAndLastDuplicateAtFirstPlace) {
    // "b" comes twice: it keeps its first place, before "a", but takes the later value, the array.
    // The integer is too large for 64 bits and a double would round it, so it is compared as text.
    const auto result =
        json::parse(R"({"b": 1, "a": 123456789012345678901234567890, "b": [true, null]})");
    ASSERT_TRUE(result.ok());
    const auto& members = result.value.as_object().members();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].first, "b");
    EXPECT_EQ(members[0].second, json::Value(std::vector<json::Value>{true, nullptr}));
    EXPECT_EQ(members[1].second.integer_text(), "123456789012345678901234567890");
}

TEST(JsonReader, ReadsNonFiniteWordsAndEscapes) {
    const auto result = json::parse(R"([NaN, Infinity, -Infinity, "\u00e9\ud83d\ude00\ud800"])");
    ASSERT_TRUE(result.ok());
    const auto& items = result.value.as_array();
    // NaN is not equal even to itself, so only isnan can check it.
    EXPECT_TRUE(std::isnan(items[0].as_number()));
    EXPECT_EQ(items[1].as_number(), INFINITY);
    EXPECT_EQ(items[2].as_number(), -INFINITY);
    // A lone surrogate survives a round trip through the writer.
    EXPECT_EQ(json::write(result.value),
              "[\n  NaN,\n  Infinity,\n  -Infinity,\n  \"\\u00e9\\ud83d\\ude00\\ud800\"\n]\n");
}

TEST(JsonWriter, SpellsNumbersInShortestRoundTripForm) {
    // A whole number keeps ".0", so it does not read as an integer. Fixed notation covers 0.0001
    // and 1e15, the exponent form starts at 1e16 and is back at 1e-5, and the exponent has at
    // least two digits. 5e-324 is the smallest positive double, and negative zero keeps its sign.
    const std::pair<double, const char*> cases[] = {
        {1.0, "1.0"},          {0.1, "0.1"},
        {1e16, "1e+16"},       {1e15, "1000000000000000.0"},
        {1e-5, "1e-05"},       {0.0001, "0.0001"},
        {-0.0, "-0.0"},        {2.5, "2.5"},
        {1.5e300, "1.5e+300"}, {123.456, "123.456"},
        {5e-324, "5e-324"},    {-1e22, "-1e+22"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(json::format_number(value), text);
}

TEST(JsonReader, TruthOfValues) {
    // Zero is false however it is spelled, and so are empty containers. Content does not count
    // otherwise: "[0]" and the string "false" are true, as is NaN, and 1e-300 must not be rounded
    // to zero.
    const std::pair<const char*, bool> cases[] = {
        {"false", false},    {"null", false},  {"0", false},    {"-0", false},
        {"0.0", false},      {"-0.0", false},  {"\"\"", false}, {"[]", false},
        {"{}", false},       {"true", true},   {"NaN", true},   {"-Infinity", true},
        {"\"false\"", true}, {"\"0\"", true},  {"\" \"", true}, {"[0]", true},
        {"{\"a\":0}", true}, {"1e-300", true},
    };
    for (const auto& [text, truth] : cases) {
        const auto parsed = json::parse(text);
        ASSERT_TRUE(parsed.ok()) << text;
        EXPECT_EQ(parsed.value.truthy(), truth) << text;
    }
}

}  // namespace
