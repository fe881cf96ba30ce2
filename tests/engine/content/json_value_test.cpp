/*
 * Parses JSON text into a JsonDocument and checks both outcomes: the values reachable from the
 * root, or a syntax error with message, line and column. The accepted input includes comments, a
 * byte order mark and numbers beyond the range of a double. The refused input covers broken
 * syntax, duplicate keys, too deep nesting and bytes that are not UTF-8. Root() is read only after
 * Parse has returned true.
 */
#include "engine/content/json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

TEST(JsonValueTest, ReadsValuesInTextOrder) {
  JsonDocument doc;
  JsonSyntaxError error;
  // The raw string keeps its backslashes, so the parser sees the escapes themselves, and the text
  // starts with a line break and a comment before the root object.
  ASSERT_TRUE(doc.Parse(R"(
    // a comment
    {"z": [1, -2, 18446744073709551615, -9223372036854775808, 1.5e3, 1e999, 0],
     "s": "a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00", /* another */ "t": true, "f": false, "n": null, "o": {}})",
                        error))
      << error.message;
  const JsonValue& root = doc.Root();
  // The six members are z, s, t, f, n and o; the comments between them add none.
  ASSERT_EQ(root.Size(), 6u);
  EXPECT_EQ(root.Members()[0].key, "z");  // text order, not sorted
  const JsonValue& z = *root.Find("z");
  EXPECT_EQ(z[0].GetType(), JsonValue::Type::UInt);
  EXPECT_EQ(z[1].AsInt(), -2);
  // The largest unsigned 64-bit value, and below it the smallest signed one; a detour through
  // double would round the first up to 2 to the power 64.
  EXPECT_EQ(z[2].AsUInt(), 18446744073709551615u);
  EXPECT_EQ(z[3].AsInt(), INT64_MIN);
  EXPECT_EQ(z[4].AsDouble(), 1500.0);
  EXPECT_EQ(z[5].AsDouble(), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(z[6].IsInteger());
  EXPECT_EQ(root.Find("s")->AsString(), "a\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_TRUE(root.Find("t")->AsBool());
  EXPECT_TRUE(root.Find("n")->IsNull());
  EXPECT_EQ(root.Find("missing"), nullptr);
  EXPECT_EQ(root.Find("o")->Dump(), "{}");
  // 1e999 was read as infinity, which JSON cannot express, so the dump shows null in its place.
  EXPECT_EQ(root.Find("z")->ToNlohmann().dump(), "[1,-2,18446744073709551615,-9223372036854775808,1500.0,null,0]");
}

TEST(JsonValueTest, SyntaxErrorsNameTheLineAndColumn) {
  struct Case {
    std::string text;
    size_t line, column;
    std::string message;
  };
  // Errors point at the offending character, or just past the text when it ends too early: "abc
  // without its closing quote is four characters long and reports column 5. In the nesting case
  // the 513th bracket is one too many, and the column is the one after it.
  const Case cases[] = {
      {"", 1, 1, "expected a value, got the end of the file"},
      {"{\"a\": 1,\n \"b\": }", 2, 7, "expected a value, got '}'"},
      {"[1, 2,]", 1, 7, "expected a value, got ']'"},
      {"[1 2]", 1, 4, "expected ',' or ']' after an array element, got '2'"},
      {"{\"a\" 1}", 1, 6, "expected ':' after the key, got '1'"},
      {"{\"a\": 1} x", 1, 10, "expected the end of the file after the value, got 'x'"},
      {"\"abc", 1, 5, "unterminated string"},
      {"\"a\\qb\"", 1, 3, "invalid escape '\\q' in a string"},
      {"\"\\ud83d\"", 1, 8, "unpaired surrogate in a \\u escape"},
      {"\"a\tb\"", 1, 3, "control character in a string (escape it)"},
      {"01", 1, 1, "invalid number (leading zero)"},
      {"-", 1, 1, "invalid number"},
      {"tru", 1, 1, "expected a value, got 't'"},
      {"/* open", 1, 1, "unterminated comment"},
      {std::string(600, '[') + std::string(600, ']'), 1, 514, "nested deeper than 512 levels"},
  };
  for (const Case& c : cases) {
    JsonDocument doc;
    JsonSyntaxError error;
    EXPECT_FALSE(doc.Parse(c.text, error)) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.column, c.column) << c.text;
  }
}

// Going out of range is not a syntax error: the parse succeeds with the nearest zero or infinity,
// and the sign is kept.
TEST(JsonValueTest, NumbersTooSmallToRepresentReadAsZeroAndTooLargeAsInfinity) {
  struct Case {
    const char* text;
    double expected;
  };
  // The exponent alone does not decide: 123.5e-402 is 1.235e-400 and becomes zero, while 0.001e400
  // is 1e397 and still overflows. 4.9e-324 is the smallest positive double and must survive.
  const Case cases[] = {
      {"1e-400", 0.0},         {"-1e-400", -0.0},       {"123.5e-402", 0.0},
      {"0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001", 0.0},
      {"1e400", std::numeric_limits<double>::infinity()}, {"0.001e400", std::numeric_limits<double>::infinity()},
      {"-12e308", -std::numeric_limits<double>::infinity()}, {"4.9e-324", 4.9e-324},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JsonDocument doc;
    JsonSyntaxError error;
    ASSERT_TRUE(doc.Parse(c.text, error)) << error.message;
    EXPECT_EQ(doc.Root().AsDouble(), c.expected);
    // -0.0 compares equal to 0.0, so the check above cannot see a lost sign.
    EXPECT_EQ(std::signbit(doc.Root().AsDouble()), std::signbit(c.expected));
  }
}

TEST(JsonValueTest, DuplicateKeysAreFoundInLargeObjectsAndQuotedShort) {
  // Many keys: the check stays linear (80,000 keys took over a minute when each key was
  // compared with every earlier one).
  std::string text = "{";
  // Each entry ends with a comma, so the repeated k79999 can follow directly; it is the last key,
  // and the clash shows only after 80,000 distinct ones.
  for (int i = 0; i < 80000; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
  text += "\"k79999\": 0}";
  JsonDocument doc;
  JsonSyntaxError error;
  EXPECT_FALSE(doc.Parse(text, error));
  EXPECT_NE(error.message.find("duplicate key \"k79999\""), std::string::npos) << error.message;

  // A huge key is quoted cut, with its length, and a NUL in it does not cut the message.
  const std::string huge(1 << 20, 'a');
  const std::string twice = "{\"" + huge + "\\u0000\": 1, \"" + huge + "\\u0000\": 2}";
  ASSERT_FALSE(doc.Parse(twice, error));
  // The key is over a megabyte, so a message under 200 bytes proves that it was shortened.
  EXPECT_LT(error.message.size(), 200u) << error.message.substr(0, 300);
  EXPECT_NE(error.message.find("(1048577 bytes)"), std::string::npos) << error.message;
}

TEST(JsonValueTest, InvalidUtf8IsRefusedWhereItStands) {
  struct Case {
    std::string text;
    size_t line;
    size_t column;
  };
  // The column is that of the first byte of the bad sequence. In the first case the opening quote
  // of the value stands at column 10, C, a and f at 11 to 13, and the bad byte at 14.
  const Case cases[] = {
      {"{\"name\": \"Caf\xE9\"}", 1, 14},      // a Latin-1 byte
      {"{\"a\": 1,\n \"b\xC0\xAF\": 2}", 2, 4},  // an overlong '/'
      {"{\"t\": \"\xED\xA0\x80\"}", 1, 8},     // a surrogate
      {"// note \xFF\n{}", 1, 9},               // in a comment too
      {"{\"t\": \"\xF0\x9F\x98\"}", 1, 8},     // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JsonDocument doc;
    JsonSyntaxError error;
    ASSERT_FALSE(doc.Parse(c.text, error));
    EXPECT_NE(error.message.find("invalid UTF-8"), std::string::npos) << error.message;
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
  }
  JsonDocument doc;
  JsonSyntaxError error;
  // A leading byte order mark is skipped, and well-formed sequences of two and four bytes pass.
  EXPECT_TRUE(doc.Parse("\xEF\xBB\xBF{\"t\": \"Caf\xC3\xA9 \xF0\x9F\x98\x80\"}", error)) << error.message;
}

}  // namespace
}  // namespace engine
