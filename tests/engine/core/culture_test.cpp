/*
 * Checks how a culture turns numbers and date-times into text and back, and how the current and
 * system cultures are chosen. Most tests are tables of inputs with the exact text or value
 * expected, run through the invariant culture or through cultures that a helper caches by locale
 * name. Formatting and parsing are also run back to back, so a change on one side has to be
 * matched on the other. The later tests touch process-wide state, namely the locale environment
 * variables and the current culture, and restore it so that other tests are not affected.
 */
#include "engine/core/culture.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_environment.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string>

namespace engine {
namespace {

// The map key is the spelling as given, so "de_DE" and "de_DE.UTF-8" become two entries. Map nodes
// do not move on insertion, so a returned reference stays valid while more locales are added.
// FromLocaleName runs on each call, but its result is kept only the first time a name is seen.
const Culture& Named(const char* localeName) {
  static std::map<std::string, Culture> cultures;
  return cultures.try_emplace(localeName, Culture::FromLocaleName(localeName)).first->second;
}

// Pins rounding to seven significant digits and the switch to an exponent. 0.0001 stays plain
// while 1e-5 becomes "1E-05"; 9999999 has seven digits and stays plain, while 12345678 has eight
// and rounds to "1.234568E+07". Trailing zeros are dropped, the exponent has at least two digits,
// and the sign of negative zero is kept.
TEST(CultureFormatTest, FloatsUseTheGeneralFormatWithSevenDigits) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {125.5f, "125.5"},
      {0.1f, "0.1"},
      {1e-5f, "1E-05"},
      {0.0001f, "0.0001"},
      {0.00012345678f, "0.0001234568"},
      {30.f, "30"},
      {0.f, "0"},
      {-0.f, "-0"},
      {-2.5f, "-2.5"},
      {1.f / 3.f, "0.3333333"},
      {1234567.f, "1234567"},
      {9999999.f, "9999999"},
      {12345678.f, "1.234568E+07"},
      {123456789.f, "1.234568E+08"},
      {1e7f, "1E+07"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      {inf, "Infinity"},
      {-inf, "-Infinity"},
      {std::nanf(""), "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Culture::Invariant().FormatFloat(c.value), c.text) << "for " << c.text;
  }
}

// The text carries as many digits as are needed to read back the same double: 0.1 needs one, but
// 0.1 + 0.2 needs seventeen to stay distinct from 0.3. The exponent form starts later than for
// floats: fifteen digits stay plain and 1e15 becomes "1E+15".
TEST(CultureFormatTest, DoublesUseTheShortestRoundTripText) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {1e-5, "1E-05"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3.0, "0.3333333333333333"},
      {30.0, "30"},
      {-1.5, "-1.5"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {1234567890123456789.0, "1.2345678901234568E+18"},
      {5e-324, "5E-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
      {0.0, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Culture::Invariant().FormatDouble(c.value), c.text) << "for " << c.text;
  }
}

TEST(CultureFormatTest, NumbersUseTheCulturesDecimalSeparator) {
  EXPECT_EQ(Named("de_DE").FormatFloat(125.5f), "125,5");
  // The separator is replaced inside the exponent form as well, not just in plain numbers.
  EXPECT_EQ(Named("de_DE").FormatFloat(1.5e-7f), "1,5E-07");
  EXPECT_EQ(Named("ru_RU").FormatDouble(0.25), "0,25");
  EXPECT_EQ(Named("en_US").FormatFloat(125.5f), "125.5");
  EXPECT_EQ(Named("fr_FR").ParseDouble("-12,5"), -12.5);
  // Parsing takes the culture's own separator alone; a point is an error in French rather than a
  // fallback.
  EXPECT_EQ(Named("fr_FR").ParseDouble("12.5"), std::nullopt);
}

TEST(CultureParseTest, DoublesReadBackWhatIsWritten) {
  for (const char* locale : {"C", "de_DE", "tr_TR"}) {
    const Culture& culture = Named(locale);
    for (double value : {0.1, -1e-5, 1.0 / 3.0, 1e300, 123456789012345.0, 5e-324}) {
      // The comparison is exact, with no tolerance, and a failed parse also fails it because an
      // empty optional never equals a value.
      EXPECT_EQ(culture.ParseDouble(culture.FormatDouble(value)), value) << locale << " " << value;
    }
  }
  const Culture& invariant = Culture::Invariant();
  EXPECT_EQ(invariant.ParseDouble("+7"), 7.0);
  EXPECT_EQ(invariant.ParseDouble(".5"), 0.5);
  EXPECT_EQ(invariant.ParseDouble("2e3"), 2000.0);
  EXPECT_EQ(invariant.ParseDouble("-Infinity"), -std::numeric_limits<double>::infinity());
  // NaN is unequal to itself, so EXPECT_EQ cannot be used here. The fallback of 0 makes a failed
  // parse fail the test too.
  EXPECT_TRUE(std::isnan(invariant.ParseDouble("NaN").value_or(0)));
}

// The whole text has to be one number: surrounding spaces, a bare sign, an unfinished exponent,
// hex and group separators all give no value. "1e400" is well formed but beyond the range of a
// double, and it is refused instead of turning into infinity.
TEST(CultureParseTest, DoublesRejectAnythingElse) {
  for (const char* text : {"", " 1", "1 ", "1,5", "1.2.3", "1e", "1e+", "--1", "+", ".", "e5", "0x10", "1.5x",
                           "1,000", "inf", "-NaN", "1e400"}) {
    EXPECT_EQ(Culture::Invariant().ParseDouble(text), std::nullopt) << '"' << text << '"';
  }
}

// Two moments are enough to tell the patterns apart. The evening hour is past twelve, which shows
// a 12-hour clock, and the morning has a one-digit day and month and hour zero, which shows the
// padding: midnight is "12:07:09 AM" in en_US, "0:07:09" in ru_RU and "00:07:09" in de_DE.
struct DateCase {
  const char* locale;
  const char* evening;  // 2026-12-22 22:23:08
  const char* morning;  // 2026-03-05 00:07:09
};

// Padding is set per field, not per culture: tr_TR writes the day as "5" but the month as "03".
// Each text is also parsed back, so both directions must agree on the pattern.
TEST(CultureDateTest, EachCultureWritesItsShortDateAndLongTime) {
  const DateTime evening{2026, 12, 22, 22, 23, 8};
  const DateTime morning{2026, 3, 5, 0, 7, 9};
  const DateCase cases[] = {
      {"C", "12/22/2026 22:23:08", "03/05/2026 00:07:09"},
      {"en_US.UTF-8", "12/22/2026 10:23:08 PM", "3/5/2026 12:07:09 AM"},
      {"en_GB.UTF-8", "22/12/2026 22:23:08", "05/03/2026 00:07:09"},
      {"de_DE.UTF-8", "22.12.2026 22:23:08", "05.03.2026 00:07:09"},
      {"fr_FR.UTF-8", "22/12/2026 22:23:08", "05/03/2026 00:07:09"},
      {"tr_TR.UTF-8", "22.12.2026 22:23:08", "5.03.2026 00:07:09"},
      {"ru_RU.UTF-8", "22.12.2026 22:23:08", "05.03.2026 0:07:09"},
      {"ja_JP.UTF-8", "2026/12/22 22:23:08", "2026/03/05 0:07:09"},
  };
  for (const auto& c : cases) {
    const Culture& culture = Named(c.locale);
    EXPECT_EQ(culture.FormatDateTime(evening), c.evening) << c.locale;
    EXPECT_EQ(culture.FormatDateTime(morning), c.morning) << c.locale;
    EXPECT_EQ(culture.ParseDateTime(c.evening), evening) << c.locale;
    EXPECT_EQ(culture.ParseDateTime(c.morning), morning) << c.locale;
  }
}

// Hours 0 and 12 both print as 12, and only AM or PM tells them apart, while 13 prints as 1 PM.
// These are the hours where a conversion is easily off by twelve.
TEST(CultureDateTest, TwelveHourClockAroundMidnightAndNoon) {
  const Culture& us = Named("en_US");
  for (int hour : {0, 1, 11, 12, 13, 23}) {
    const DateTime value{2024, 2, 29, hour, 0, 0};
    EXPECT_EQ(us.ParseDateTime(us.FormatDateTime(value)), value) << hour;
  }
  EXPECT_EQ(us.FormatDateTime({2024, 2, 29, 12, 0, 0}), "2/29/2024 12:00:00 PM");
  // Reading is looser than writing: a padded month and a lower-case marker are accepted, though
  // en_US writes neither.
  EXPECT_EQ(us.ParseDateTime("02/29/2024 12:00:00 am"), (DateTime{2024, 2, 29, 0, 0, 0}));
}

// The invariant culture writes "03/05/2026 00:07:09" for the first value, yet reads it without the
// padding. Field order and separators still have to match the culture.
TEST(CultureDateTest, OneDigitFieldsAreAccepted) {
  EXPECT_EQ(Culture::Invariant().ParseDateTime("3/5/2026 0:7:9"), (DateTime{2026, 3, 5, 0, 7, 9}));
  EXPECT_EQ(Named("de_DE").ParseDateTime("5.3.2026 8:07:09"), (DateTime{2026, 3, 5, 8, 7, 9}));
}

// Each row breaks one rule. Days are checked against the month and year, so February 29 fails in
// 2025 and February 30 fails even in leap year 2024. Years need four digits and other fields at
// most two, the time needs its seconds, and nothing may come before or after. With a 12-hour clock
// the marker is required and the hour runs from 1 to 12, so both 13 and 0 are refused.
TEST(CultureDateTest, ParsingIsStrict) {
  const struct {
    const char* locale;
    const char* text;
  } cases[] = {
      {"C", ""},
      {"C", "13/01/2026 10:00:00"},
      {"C", "00/01/2026 10:00:00"},
      {"C", "02/30/2024 10:00:00"},
      {"C", "02/29/2025 10:00:00"},
      {"C", "04/31/2026 10:00:00"},
      {"C", "01/01/2026 24:00:00"},
      {"C", "01/01/2026 10:60:00"},
      {"C", "01/01/2026 10:00:60"},
      {"C", "01/01/0000 10:00:00"},
      {"C", "01/01/26 10:00:00"},
      {"C", "001/01/2026 10:00:00"},
      {"C", "01/01/2026"},
      {"C", "01/01/2026 10:00"},
      {"C", " 01/01/2026 10:00:00"},
      {"C", "01/01/2026 10:00:00 "},
      {"C", "01/01/2026 10:00:00x"},
      {"C", "01/01/2026  10:00:00"},
      {"C", "22.12.2026 22:23:08"},
      {"C", "12/22/2026 10:23:08 PM"},
      {"C", "not a date"},
      {"en_US", "12/22/2026 10:23:08"},
      {"en_US", "12/22/2026 13:00:00 PM"},
      {"en_US", "12/22/2026 0:00:00 AM"},
      {"en_US", "12/22/2026 10:00:00 XM"},
      {"de_DE", "12/22/2026 22:23:08"},
      {"de_DE", "31.02.2026 22:23:08"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Named(c.locale).ParseDateTime(c.text), std::nullopt) << c.locale << " \"" << c.text << '"';
  }
}

// The result is the second argument minus the first, so swapping them flips the sign. The dates
// cross a month end and a leap day: from February 28 to March 1, 2024 is two days, or 172800
// seconds.
TEST(CultureClockTest, SecondsBetweenLocalTimes) {
  const DateTime a{2026, 1, 31, 23, 59, 30};
  EXPECT_EQ(SecondsBetween(a, {2026, 2, 1, 0, 0, 0}), 30.0);
  EXPECT_EQ(SecondsBetween({2026, 2, 1, 0, 0, 0}, a), -30.0);
  EXPECT_EQ(SecondsBetween({2024, 2, 28, 12, 0, 0}, {2024, 3, 1, 12, 0, 0}), 2 * 86400.0);
  EXPECT_EQ(SecondsBetween(a, a), 0.0);
}

TEST(CultureClockTest, LocalNowIsAValidDateTime) {
  const DateTime now = LocalNow();
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LT(now.millisecond, 1000);
  // The text keeps whole seconds.
  DateTime wholeSeconds = now;
  // Milliseconds are cleared before comparing because they do not survive the trip through text.
  // The last check then gets them back as a fraction, for example 250 ms as 0.25 s.
  wholeSeconds.millisecond = 0;
  EXPECT_EQ(Culture::Invariant().ParseDateTime(Culture::Invariant().FormatDateTime(now)), wholeSeconds);
  EXPECT_DOUBLE_EQ(SecondsBetween(wholeSeconds, now), now.millisecond / 1000.0);
}

// Clears the locale variables for one test and puts the old values back.
class SystemCultureTest : public ::testing::Test {
 protected:
  // Starting from unset variables keeps the results independent of the machine's own locale. The
  // fixture is built anew for each test, so the restore happens between tests.
  tests::ScopedEnvironment environment_{{"LC_ALL", "LC_TIME", "LC_NUMERIC", "LANG"}, /*unsetNow=*/true};
};

TEST_F(SystemCultureTest, ComesFromLang) {
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(Culture::System().Name(), "de-DE");
  EXPECT_EQ(Culture::System().DecimalSeparator(), ',');
  EXPECT_EQ(Culture::System().FormatDateTime({2026, 12, 22, 22, 23, 8}), "22.12.2026 22:23:08");
}

// The order is LC_ALL, then LC_TIME, then LANG. An empty value counts as unset, so the second row
// falls through to Japanese, but "C" is a real choice and hides the German LANG. Unknown locales,
// "POSIX" and no variable at all give the invariant culture, whose name is empty, and a suffix
// such as "@latin" is ignored.
TEST_F(SystemCultureTest, FirstSetVariableDecides) {
  const struct {
    const char* lcAll;
    const char* lcTime;
    const char* lang;
    const char* expected;
  } cases[] = {
      {"C", nullptr, "de_DE.UTF-8", ""},
      {"", "ja_JP.UTF-8", "de_DE.UTF-8", "ja-JP"},
      {"ru_RU.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8", "ru-RU"},
      {nullptr, nullptr, "xx_YY.UTF-8", ""},
      {nullptr, nullptr, "POSIX", ""},
      {nullptr, nullptr, "tr_TR@latin", "tr-TR"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    // A null entry unsets the variable, so no row inherits a value from the one before it.
    const auto set = [](const char* name, const char* value) {
      if (value) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    };
    set("LC_ALL", c.lcAll);
    set("LC_TIME", c.lcTime);
    set("LANG", c.lang);
    // System has to follow the environment as it is at this call, since the rows expect different
    // cultures within one process.
    EXPECT_EQ(Culture::System().Name(), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcTime ? c.lcTime : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST(CultureCurrentTest, SetCurrentSwitchesTheProcessAndKeepsOldReferencesValid) {
  // Taken by value so that the starting culture can be put back at the end, after two switches.
  const Culture before = Culture::Current();
  Culture::SetCurrent(Culture::FromLocaleName("fr_FR.UTF-8"));
  const Culture& french = Culture::Current();
  EXPECT_EQ(french.Name(), "fr-FR");
  Culture::SetCurrent(Culture::Invariant());
  EXPECT_EQ(Culture::Current().Name(), "");
  EXPECT_EQ(Culture::Current().FormatFloat(0.5f), "0.5");
  EXPECT_EQ(french.FormatFloat(0.5f), "0,5");  // a reference taken earlier stays usable
  // The checks above are nonfatal, so this restore runs even when one of them fails.
  Culture::SetCurrent(before);
}

}  // namespace
}  // namespace engine
