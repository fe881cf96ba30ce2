#pragma once
// The process-wide current culture: how numbers and dates are formatted and parsed.
// It starts as the system's (from the locale environment) and the game switches it to the
// invariant culture. Everything that formats "with the current culture" goes through here.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A local wall-clock date and time, to the millisecond.
struct DateTime {
  int year = 1;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
  int millisecond = 0;  // 0..999; dates written as text keep whole seconds
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// The local date and time now.
DateTime LocalNow();
// Seconds from a to b (negative when b is earlier); both are taken as local times.
double SecondsBetween(const DateTime& a, const DateTime& b);

class Culture {
 public:
  // The invariant culture: decimal point, "MM/dd/yyyy HH:mm:ss".
  static const Culture& Invariant();
  // The culture named by the locale environment (LC_ALL, LC_NUMERIC/LC_TIME, LANG);
  // the invariant one when none is set or the name is unknown.
  static const Culture& System();
  static Culture FromLocaleName(std::string_view localeName);
  static const Culture& Current();
  static void SetCurrent(const Culture& culture);

  const std::string& Name() const { return name_; }  // "" for the invariant culture, else "de-DE"
  char DecimalSeparator() const { return decimal_; }
  // What separates groups of three integer digits in "#,##0": "," or "." or a UTF-8 space.
  const std::string& GroupSeparator() const { return group_; }

  // General format with at most 7 significant digits: 125.5, 0.1, 1E-05, 1.234568E+08.
  std::string FormatFloat(float value) const;
  // Shortest text that reads back to the same double.
  std::string FormatDouble(double value) const;
  // Short date and long time, as the culture writes them ("12/22/2026 22:23:08").
  std::string FormatDateTime(const DateTime& value) const;
  // Parses what FormatDateTime writes (and the same with one-digit fields); nullopt otherwise.
  std::optional<DateTime> ParseDateTime(std::string_view text) const;
  std::optional<double> ParseDouble(std::string_view text) const;

 private:
  std::string name_;
  char decimal_ = '.';
  std::string group_ = ",";
  std::string datePattern_ = "MM/dd/yyyy";  // .NET-style custom pattern of the short date
  std::string timePattern_ = "HH:mm:ss";    // and of the long time
  std::string amDesignator_ = "AM";         // what "tt" writes before and after noon
  std::string pmDesignator_ = "PM";

  bool SameAs(const Culture& other) const;
  friend struct CultureTable;
};

}  // namespace engine
