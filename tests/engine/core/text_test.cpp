/*
 * Pins down the text Format makes from a pattern with numbered holes: digit patterns, rounding,
 * alignment, brace escapes, vectors, and the messages of the ScriptErrors that bad patterns raise.
 * Separators depend on the current culture, which is shared state, so the fixture sets the
 * invariant culture around each test body and puts the earlier one back afterwards. The culture
 * test nests further scopes inside that one. The larger sets of cases are tables run through a
 * single loop, with the pattern added to the failure text.
 */
#include "engine/core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/culture.h"
#include "engine/core/error.h"

namespace engine {
namespace {

// Runs a test body under a culture and puts the previous one back.
class ScopedCulture {
 public:
  // The initializer list runs before the body, so saved_ takes the old culture before SetCurrent
  // replaces it. Nested scopes must end in reverse order to restore correctly, which local blocks
  // guarantee.
  explicit ScopedCulture(const Culture& culture) : saved_(Culture::Current()) { Culture::SetCurrent(culture); }
  ~ScopedCulture() { Culture::SetCurrent(saved_); }

 private:
  Culture saved_;
};

class FormatTest : public testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so the culture is set before the body and
  // restored after it, even when an assertion ends the body early.
  ScopedCulture culture_{Culture::Invariant()};
};

// A '0' prints a digit even where the number has none, a '#' only where one is needed: 3.0 under
// 0.0# gives 3.0, 2.0 under 0.## gives 2, and 0.5 under #.## gives .5. A percent sign scales by
// 100 before rounding, so 0.256 becomes 25.6 and then 26%.
TEST_F(FormatTest, CustomNumberFormatsPadRoundAndGroup) {
  const struct {
    const char* pattern;
    // The field's type turns entries such as 7 and 1234567 into doubles, so true integer arguments
    // need the separate integer test below.
    double value;
    const char* text;
  } cases[] = {
      {"x{0:0.00}", 1.2, "x1.20"},
      {"{0:0.00}", 1.125, "1.13"},    // exact in binary: half away from zero
      {"{0:0.00}", 2.675, "2.68"},    // held as 2.67499999...: rounded as it reads
      {"{0:0.00}", 1.005, "1.01"},
      {"{0:0.00}", -1.125, "-1.13"},  // away from zero on the negative side too
      {"{0:0.00}", -0.001, "0.00"},   // no sign on a result that rounds to zero
      {"{0:0.00}", 0.0, "0.00"},
      {"{0:0}", 0.5, "1"},
      {"{0:0}", 2.5, "3"},
      {"{0:0}", -2.5, "-3"},
      {"{0:0}", 1234.4, "1234"},
      {"{0:0.0}", 9.96, "10.0"},      // a carry through every digit
      {"{0:0.0}", 0.05, "0.1"},
      {"{0:0.0}", 0.04, "0.0"},
      {"{0:000}", 7, "007"},
      {"{0:00}", 12345, "12345"},     // more digits than placeholders all show
      {"{0:#,##0}", 1234567, "1,234,567"},
      {"{0:#,##0}", 999, "999"},
      {"{0:#,##0}", -1234, "-1,234"},
      {"{0:#,##0}", 0, "0"},
      {"{0:#,##0.00}", 1234.5, "1,234.50"},
      {"{0:0.##}", 1.5, "1.5"},
      {"{0:0.##}", 2.0, "2"},
      {"{0:0.##}", 0.125, "0.13"},
      {"{0:#.##}", 0.5, ".5"},
      {"{0:#}", 0.0, ""},
      {"{0:0.0#}", 3.0, "3.0"},
      {"{0:0.00}", 1e-30, "0.00"},
      {"{0:0}", 1e20, "100000000000000000000"},
      {"{0:0%}", 0.256, "26%"},
      {"{0:0.0 %}", 0.5, "50.0 %"},
      {"{0:'x'0.00}", 1.5, "x1.50"},
      {"{0:\\#0}", 3.0, "#3"},
      {"{0:(0.0)}", -2.0, "-(2.0)"},
      {"{0:F2}", 3.14159, "3.14"},
      {"{0:F0}", 2.5, "3"},
      {"{0:N1}", 12345.67, "12,345.7"},
      {"{0:N}", 1000.0, "1,000.00"},
      {"{0:G}", 0.1, "0.1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Format(c.pattern, c.value), c.text) << c.pattern << " with " << c.value;
  }
}

TEST_F(FormatTest, FloatsRoundTheirOwnShortestText) {
  // 1.005f is 1.00499999523... and 2.675f is 2.67499995232...; both read as their text.
  EXPECT_EQ(Format("{0:0.00}", 1.005f), "1.01");
  // Widened to double first, the argument would read as 2.6749999523... and round to 2.67. Getting
  // 2.68 needs the shortest text of the float itself, 2.675.
  EXPECT_EQ(Format("{0:0.00}", 2.675f), "2.68");
  EXPECT_EQ(Format("{0:0.00}", 1.125f), "1.13");
  EXPECT_EQ(Format("x{0:0.00}", 1.0f + 0.25f * 3), "x1.75");
  EXPECT_EQ(Format("{0:0.0}", 0.1f), "0.1");
}

TEST_F(FormatTest, IntegersFormatExactlyAcrossTheirRange) {
  // The magnitude is one more than int64_t can hold, so negating the value in its own type would
  // overflow.
  EXPECT_EQ(Format("{0:#,##0}", std::numeric_limits<int64_t>::min()), "-9,223,372,036,854,775,808");
  // A double cannot hold this value and would round it to 18446744073709551616; the final 5 shows
  // that the integer's digits are used directly.
  EXPECT_EQ(Format("{0:0}", std::numeric_limits<uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(Format("{0:D5}", 42), "00042");
  // The width counts digits and not the sign: 7 is padded to 07 and the minus goes in front.
  EXPECT_EQ(Format("{0:D2}", -7), "-07");
  EXPECT_EQ(Format("{0:0.00}", 3u), "3.00");
}

TEST_F(FormatTest, NonFiniteNumbersKeepTheirNames) {
  EXPECT_EQ(Format("{0:0.00}", std::nan("")), "NaN");
  EXPECT_EQ(Format("{0:#,##0}", -std::numeric_limits<float>::infinity()), "-Infinity");
}

TEST_F(FormatTest, SeparatorsComeFromTheCurrentCulture) {
  {
    ScopedCulture german(Culture::FromLocaleName("de_DE"));
    EXPECT_EQ(Format("x{0:0.00}", 1.2f), "x1,20");
    // Both separators swap roles here: dots group the digits and a comma marks the decimals. The
    // dropped 5 of .25 rounds away from zero to ,3.
    EXPECT_EQ(Format("{0:#,##0.0}", 1234567.25), "1.234.567,3");
    EXPECT_EQ(Format("{0}", glm::vec2(1.5f, -2.0f)), "(1,50, -2,00)");
  }
  {
    ScopedCulture french(Culture::FromLocaleName("fr_FR.UTF-8"));
    // U+202F is the narrow no-break space, which French uses between groups of digits.
    EXPECT_EQ(Format("{0:#,##0}", 1234), "1\u202F234");
  }
  // The inner scopes have ended, so this also checks that their destructors brought the invariant
  // culture back.
  EXPECT_EQ(Format("{0:#,##0.0}", 1234567.25), "1,234,567.3");
}

TEST_F(FormatTest, VectorsPrintTwoDecimalsOrTheHolesFormat) {
  EXPECT_EQ(ToText(glm::vec3(1.0f, 2.0f, 3.0f)), "(1.00, 2.00, 3.00)");
  EXPECT_EQ(Format("at {0}", glm::vec3(1.0f, -0.005f, 2.675f)), "at (1.00, -0.01, 2.68)");
  EXPECT_EQ(Format("{0}", glm::vec4(0.0f, 1.0f, 2.0f, 3.0f)), "(0.00, 1.00, 2.00, 3.00)");
  // glm's constructor takes w first, so the 1 passed first is printed last.
  EXPECT_EQ(Format("{0}", glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), "(0.00, 0.00, 0.00, 1.00)");  // x, y, z, w
  EXPECT_EQ(Format("{0:0.0}", glm::vec2(0.25f, 10.0f)), "(0.3, 10.0)");
  EXPECT_EQ(Format("{0:G}", glm::vec2(0.25f, 10.0f)), "(0.25, 10)");
}

TEST_F(FormatTest, HolesTakeArgumentsInAnyOrderWithAlignmentAndBraces) {
  EXPECT_EQ(Format("[HOLE] Stage: {0}", 3), "[HOLE] Stage: 3");
  EXPECT_EQ(Format("{1} {0} {1}", "a", true), "True a True");
  // The outer pairs are escaped braces and the innermost pair is the hole, so one brace is left on
  // each side of the value.
  EXPECT_EQ(Format("{{{0}}}", 1.5f), "{1.5}");
  // A positive width pads on the left, a negative one on the right. The number format is applied
  // before the padding: 2.25 becomes 2.3, then three spaces bring it to six characters.
  EXPECT_EQ(Format("[{0,5}] [{0,-5}] [{1,6:0.0}]", "ab", 2.25), "[   ab] [ab   ] [   2.3]");
  EXPECT_EQ(Format("{0,3}", "\u00e9"), "  \u00e9");  // aligned by characters, not bytes
  EXPECT_EQ(Format("no holes"), "no holes");
}

TEST_F(FormatTest, ABadPatternIsAScriptErrorNamingIt) {
  const struct {
    const char* pattern;
    const char* message;
  } cases[] = {
      {"x{0:0.0q}", "Invalid number format \"0.0q\": unexpected 'q' (quote literal text)"},
      {"{0:0.0.0}", "Invalid number format \"0.0.0\": more than one '.'"},
      {"{0:0;-0}", "Invalid number format \"0;-0\": sections (';') are not supported"},
      {"{0:#,}", "Invalid number format \"#,\": ',' must stand between digit placeholders"},
      {"{0:,0}", "Invalid number format \",0\": ',' must stand between digit placeholders"},
      {"{0:0x0}", "Invalid number format \"0x0\": unexpected 'x' (quote literal text)"},
      {"{0:0'x'0}", "Invalid number format \"0'x'0\": text between digit placeholders is not supported"},
      {"{0:'x}", "Invalid number format \"'x\": the quote ' is never closed"},
      {"{0:--}", "Invalid number format \"--\": no digit placeholder ('0' or '#')"},
      {"{0:E2}", "Invalid number format \"E2\": 'E' is no supported standard format (F, N, D)"},
      {"{0:D2}", "Invalid number format \"D2\": the D format takes integers only"},
      {"{1}", "Invalid format \"{1}\": the hole {1} has no argument (1 given)"},
      {"{0", "Invalid format \"{0\": the hole at 0 is not closed with '}'"},
      {"a}b", "Invalid format \"a}b\": the '}' at 1 closes no hole (write '}}' for a brace)"},
      {"{x}", "Invalid format \"{x}\": a '{' must be followed by an argument number"},
      {"{0,x}", "Invalid format \"{0,x}\": the alignment after ',' must be a number"},
  };
  for (const auto& c : cases) {
    try {
      // The argument is a double, which is what makes the D2 row fail with the integers-only
      // message; it is also the single argument that the {1} row counts.
      Format(c.pattern, 1.5);
      // Reached only when Format did not throw. ADD_FAILURE records the failure without leaving
      // the loop, so the remaining patterns are still tried.
      ADD_FAILURE() << c.pattern << " was accepted";
    } catch (const ScriptError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.pattern;
    }
  }
  EXPECT_THROW(Format("{0:0.00}", "text"), ScriptError);  // a number format on a text
  EXPECT_THROW(Format("{0:D2}", 1.0f), ScriptError);
}

}  // namespace
}  // namespace engine
