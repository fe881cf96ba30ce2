/*
 * Formats and parses numbers and dates by the rules of a small built-in table of cultures, and
 * holds the process-wide current one. Numbers are turned into plain decimal digits first and then
 * laid out with the culture's separator; dates are written and read by walking the same tokenized
 * pattern, so the two directions stay in step. The current culture is an atomic pointer, and what
 * goes into it comes from Keep, whose results outlive every reader.
 */
#include "engine/core/culture.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/core/number_format.h"

namespace engine {

// The cultures the engine knows, built once. A friend of Culture so that it can fill the
// private fields; every Culture handed out is a copy of one of these.
struct CultureTable {
  std::vector<Culture> cultures;  // [0] is the invariant culture

  static const CultureTable& Get() {
    // Built on the first call, which the language makes thread-safe, and unchanged afterwards, so
    // it is read without a lock.
    static const CultureTable table;
    return table;
  }

  CultureTable() {
    // Group separators as the cultures write them: fr-FR a narrow no-break space (U+202F),
    // ru-RU a no-break space (U+00A0).
    cultures.push_back(Make("", '.', ",", "MM/dd/yyyy", "HH:mm:ss"));
    // The only entry with a 12-hour clock, so it needs "tt" to tell morning from afternoon.
    cultures.push_back(Make("en-US", '.', ",", "M/d/yyyy", "h:mm:ss tt"));
    cultures.push_back(Make("en-GB", '.', ",", "dd/MM/yyyy", "HH:mm:ss"));
    cultures.push_back(Make("de-DE", ',', ".", "dd.MM.yyyy", "HH:mm:ss"));
    cultures.push_back(Make("fr-FR", ',', "\u202F", "dd/MM/yyyy", "HH:mm:ss"));
    cultures.push_back(Make("tr-TR", ',', ".", "d.MM.yyyy", "HH:mm:ss"));
    cultures.push_back(Make("ru-RU", ',', "\u00A0", "dd.MM.yyyy", "H:mm:ss"));
    cultures.push_back(Make("ja-JP", '.', ",", "yyyy/MM/dd", "H:mm:ss"));
  }

  // Leaves the AM and PM designators at the defaults declared in the class.
  static Culture Make(std::string name, char decimal, std::string group, std::string date, std::string time) {
    Culture c;
    c.name_ = std::move(name);
    c.decimal_ = decimal;
    c.group_ = std::move(group);
    c.datePattern_ = std::move(date);
    c.timePattern_ = std::move(time);
    return c;
  }

  const Culture& Invariant() const { return cultures.front(); }

  // The table entry named `name` ("de-DE", compared without regard to case), or null.
  const Culture* Find(std::string_view name) const {
    for (const auto& c : cultures) {
      if (EqualsIgnoringCase(c.name_, name)) return &c;
    }
    return nullptr;
  }

  // A copy that lives as long as the process, so Current() can hand out a reference to it.
  // Cultures are few and small: each distinct one is kept once.
  static const Culture* Keep(const Culture& culture) {
    // A culture equal to a table entry needs no copy and no lock.
    for (const auto& c : Get().cultures) {
      if (c.SameAs(culture)) return &c;
    }
    static std::mutex mutex;
    // A deque keeps its elements in place when it grows at the end; a vector would move them and
    // leave earlier returned pointers dangling.
    static std::deque<Culture> kept;
    // Held over both the search and the insertion, so two threads cannot add the same culture
    // twice.
    std::lock_guard lock(mutex);
    for (const auto& c : kept) {
      if (c.SameAs(culture)) return &c;
    }
    return &kept.emplace_back(culture);
  }

  static bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (ToLower(a[i]) != ToLower(b[i])) return false;
    }
    return true;
  }

  // Folds ASCII letters only, whatever the C locale is; other bytes have to match exactly.
  static char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
};

namespace {

// ---- numbers -----------------------------------------------------------------------------

// The general format: fixed notation when the exponent is in [-5, scientificFrom), else
// "d.dddE+XX" with a signed exponent of at least two digits.
std::string WriteGeneral(const DecimalNumber& d, int scientificFrom, char separator) {
  std::string out;
  if (d.negative) out += '-';
  const std::string& g = d.digits;
  const int e = d.exponent;
  // Exponent -4 is still written fixed, as in 0.0001, while -5 turns scientific, as in 1E-05. The
  // digits must not be empty, since g[0] is read unconditionally.
  if (e < -4 || e >= scientificFrom) {
    out += g[0];
    if (g.size() > 1) {
      out += separator;
      out.append(g, 1, std::string::npos);
    }
    out += 'E';
    out += e < 0 ? '-' : '+';
    const int magnitude = std::abs(e);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  } else if (e >= 0) {
    // The exponent is the place of the first digit, so exponent 2 means three digits before the
    // separator.
    const auto integerDigits = static_cast<size_t>(e) + 1;
    // Digits "12" with exponent 3 are filled up with zeros to "1200", without a separator.
    if (g.size() <= integerDigits) {
      out += g;
      out.append(integerDigits - g.size(), '0');
    } else {
      // Digits "1255" with exponent 2 are split into "125" and "5".
      out.append(g, 0, integerDigits);
      out += separator;
      out.append(g, integerDigits, std::string::npos);
    }
  } else {
    out += '0';
    out += separator;
    // Zeros between the separator and the first digit: exponent -3 needs two, so "5" becomes
    // 0.005.
    out.append(static_cast<size_t>(-e - 1), '0');
    out += g;
  }
  return out;
}

// These words ignore the culture and are the ones ParseDouble reads back. NaN is tested first
// because it compares false with 0 and would otherwise come out as "Infinity".
std::string NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ---- dates -------------------------------------------------------------------------------

// One piece of a .NET-style custom pattern: a run of a field letter ("dd", "yyyy", "tt"),
// or a literal character (field == 0).
struct Token {
  char field = 0;
  int count = 0;
  char literal = 0;
};

bool IsFieldLetter(char c) {
  return c == 'd' || c == 'M' || c == 'y' || c == 'H' || c == 'h' || c == 'm' || c == 's' || c == 't';
}

// Splits "dd/MM" into a run of two d, a literal slash and a run of two M. Literals are stored byte
// by byte.
std::vector<Token> Tokenize(std::string_view pattern) {
  std::vector<Token> tokens;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (!IsFieldLetter(c)) {
      tokens.push_back({0, 0, c});
      ++i;
      continue;
    }
    size_t j = i;
    while (j < pattern.size() && pattern[j] == c) ++j;
    tokens.push_back({c, static_cast<int>(j - i), 0});
    i = j;
  }
  return tokens;
}

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, because it indexes the table directly.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[month - 1];
}

// Pads but never cuts: 7 with two digits gives "07", while 123 stays "123".
void AppendNumber(std::string& out, int value, int minDigits) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < minDigits) {
    out.append(static_cast<size_t>(minDigits) - digits.size(), '0');
  }
  out += digits;
}

// Reads between minDigits and maxDigits decimal digits (as many as there are) at `pos`.
std::optional<int> ReadNumber(std::string_view text, size_t& pos, int minDigits, int maxDigits) {
  int value = 0;
  int read = 0;
  while (read < maxDigits && pos < text.size() && IsDigit(text[pos])) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++read;
  }
  // The position has already moved past the digits read, so after a failure the caller has to give
  // up rather than retry from it.
  if (read < minDigits) return std::nullopt;
  return value;
}

// Needs pos to be at most the text's size, or the unsigned subtraction wraps around. ParseDateTime
// keeps to this by advancing only over characters it has matched.
bool MatchesAt(std::string_view text, size_t pos, std::string_view word) {
  return !word.empty() && text.size() - pos >= word.size() &&
         CultureTable::EqualsIgnoringCase(text.substr(pos, word.size()), word);
}

// The C structure counts years from 1900 and months from 0. It has no milliseconds, so
// SecondsBetween adds them itself.
std::tm ToTm(const DateTime& value) {
  std::tm tm{};
  tm.tm_year = value.year - 1900;
  tm.tm_mon = value.month - 1;
  tm.tm_mday = value.day;
  tm.tm_hour = value.hour;
  tm.tm_min = value.minute;
  tm.tm_sec = value.second;
  tm.tm_isdst = -1;  // let the time zone rules decide whether daylight saving applies
  return tm;
}

// Starts with the system culture on first use; SetCurrent replaces the pointer, never the culture
// behind it.
std::atomic<const Culture*>& CurrentSlot() {
  static std::atomic<const Culture*> slot{&Culture::System()};
  return slot;
}

}  // namespace

// ---- clock -------------------------------------------------------------------------------

DateTime LocalNow() {
  // One clock reading supplies both the seconds and the milliseconds, so they cannot come from
  // different seconds.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto sinceEpoch = now.time_since_epoch();
  // Taking away the whole seconds leaves the remainder: 1234 ms gives 234.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch) -
                  std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
  std::tm tm{};
  // Fills the caller's structure, unlike localtime, whose shared buffer another thread could
  // overwrite.
  localtime_r(&seconds, &tm);
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min,         tm.tm_sec,     static_cast<int>(ms.count())};
}

// Works on copies because mktime may normalize its argument. From 10.900 s to 11.100 s, the whole
// seconds give 1 and the milliseconds -0.8, together 0.2.
double SecondsBetween(const DateTime& a, const DateTime& b) {
  std::tm ta = ToTm(a);
  std::tm tb = ToTm(b);
  return std::difftime(std::mktime(&tb), std::mktime(&ta)) + (b.millisecond - a.millisecond) / 1000.0;
}

// ---- cultures ----------------------------------------------------------------------------

const Culture& Culture::Invariant() { return CultureTable::Get().Invariant(); }

const Culture& Culture::System() {
  // The first variable that is set decides, as the C library does: LC_ALL overrides the
  // rest, and an unknown name means the invariant culture rather than a later variable.
  for (const char* variable : {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to an empty string counts as unset, and the next one is tried.
    if (value != nullptr && *value != '\0') {
      // The parsed culture is a temporary; Keep gives it a lasting address, which the returned
      // reference needs.
      return *CultureTable::Keep(FromLocaleName(value));
    }
  }
  return Invariant();
}

Culture Culture::FromLocaleName(std::string_view localeName) {
  // "de_DE.UTF-8", "de_DE@euro", "de-DE": the language and region decide.
  const size_t end = localeName.find_first_of(".@");
  // Without a suffix, end is npos and the whole name is taken.
  std::string name(localeName.substr(0, end));
  for (char& c : name) {
    if (c == '_') c = '-';
  }
  const auto& table = CultureTable::Get();
  // The suffix is gone by now, so "C.UTF-8" is caught here as "C".
  if (name.empty() || name == "C" || name == "POSIX") return table.Invariant();
  const Culture* found = table.Find(name);
  return found != nullptr ? *found : table.Invariant();
}

// Pairs with the release in SetCurrent, so a culture just added by another thread is seen fully
// built.
const Culture& Culture::Current() { return *CurrentSlot().load(std::memory_order_acquire); }

// Stores a kept copy, so the caller's culture may be destroyed afterwards.
void Culture::SetCurrent(const Culture& culture) {
  CurrentSlot().store(CultureTable::Keep(culture), std::memory_order_release);
}

// Has to cover every field: Keep treats equal cultures as one, so a field left out here would let
// SetCurrent pick an earlier culture that differs in it.
bool Culture::SameAs(const Culture& other) const {
  return name_ == other.name_ && decimal_ == other.decimal_ && group_ == other.group_ &&
         datePattern_ == other.datePattern_ &&
         timePattern_ == other.timePattern_ && amDesignator_ == other.amDesignator_ &&
         pmDesignator_ == other.pmDesignator_;
}

std::string Culture::FormatFloat(float value) const {
  if (!std::isfinite(value)) return NonFinite(value);
  // Seven significant digits, rounded from the float's exact value.
  char buffer[32];
  // The precision counts digits after the point, so 6 plus the leading digit makes seven: 12345678
  // becomes 1.234568e+07.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::scientific, 6);
  return WriteGeneral(ParseScientific(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer))), 7,
                      decimal_);
}

std::string Culture::FormatDouble(double value) const {
  if (!std::isfinite(value)) return NonFinite(value);
  // The longest shortest form takes 24 characters: sign, 17 digits, point and a three-digit
  // exponent with its sign.
  char buffer[40];
  // Without a precision, to_chars writes the fewest digits that read back to the same double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return WriteGeneral(ParseScientific(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer))), 15,
                      decimal_);
}

// Checks the grammar while copying the text into the form from_chars expects, with '.' as
// separator whatever the culture.
std::optional<double> Culture::ParseDouble(std::string_view text) const {
  // [sign] digits [separator digits] [e|E [sign] digits], or NaN / [sign]Infinity; nothing else,
  // not even surrounding spaces or group separators.
  std::string normalized;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    // A leading plus is accepted but not copied, because from_chars rejects it.
    if (text[i] == '-') normalized += '-';
    ++i;
  }
  const std::string_view rest = text.substr(i);
  if (rest == "Infinity") {
    // Only a minus can be in normalized at this point, so an empty string means positive.
    return normalized.empty() ? HUGE_VAL : -HUGE_VAL;
  }
  // Compares the whole text, so a signed NaN is refused.
  if (text == "NaN") return std::nan("");

  int mantissaDigits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) normalized += text[i];
  // In de-DE "1,5" is rewritten to "1.5", whereas "1.5" stops at the point and is refused below.
  if (i < text.size() && text[i] == decimal_) {
    normalized += '.';
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) normalized += text[i];
  }
  // Digits on both sides were counted together, so "5." and ".5" pass but a lone separator does
  // not.
  if (mantissaDigits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    normalized += 'e';
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) normalized += text[i++];
    int exponentDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++exponentDigits) normalized += text[i];
    // An exponent mark needs digits after it: "1e" is refused.
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;

  double value = 0;
  const char* first = normalized.data();
  const char* last = first + normalized.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // Also refuses values out of a double's range, such as 1e999.
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

std::string Culture::FormatDateTime(const DateTime& value) const {
  std::string out;
  const std::string pattern = datePattern_ + " " + timePattern_;
  for (const Token& token : Tokenize(pattern)) {
    const int width = token.count >= 2 ? 2 : 1;
    switch (token.field) {
      case 0: out += token.literal; break;
      case 'd': AppendNumber(out, value.day, width); break;
      case 'M': AppendNumber(out, value.month, width); break;
      // The year is padded to the full run length, so year 33 under "yyyy" is written "0033".
      case 'y': AppendNumber(out, value.year, token.count); break;
      case 'H': AppendNumber(out, value.hour, width); break;
      // On the 12-hour clock hour 0 and hour 12 both show 12, and 13 shows 1.
      case 'h': AppendNumber(out, value.hour % 12 == 0 ? 12 : value.hour % 12, width); break;
      case 'm': AppendNumber(out, value.minute, width); break;
      case 's': AppendNumber(out, value.second, width); break;
      case 't': {
        const std::string& designator = value.hour < 12 ? amDesignator_ : pmDesignator_;
        out += token.count >= 2 ? designator : designator.substr(0, 1);
        break;
      }
      default: break;
    }
  }
  return out;
}

std::optional<DateTime> Culture::ParseDateTime(std::string_view text) const {
  DateTime result;
  // Both hour forms are held back until the pattern is finished, because the AM or PM that changes
  // the hour comes after it.
  std::optional<int> hour24;
  std::optional<int> hour12;
  bool afterNoon = false;
  size_t pos = 0;
  const std::string pattern = datePattern_ + " " + timePattern_;
  for (const Token& token : Tokenize(pattern)) {
    if (token.field == 0) {
      // Literals must match byte for byte, including the space between date and time.
      if (pos >= text.size() || text[pos] != token.literal) return std::nullopt;
      ++pos;
      continue;
    }
    if (token.field == 't') {
      if (MatchesAt(text, pos, amDesignator_)) {
        pos += amDesignator_.size();
      } else if (MatchesAt(text, pos, pmDesignator_)) {
        pos += pmDesignator_.size();
        afterNoon = true;
      } else {
        return std::nullopt;
      }
      continue;
    }
    // Years take exactly the pattern's digits ("yyyy": four); every other field one or two.
    const bool year = token.field == 'y';
    const auto number = year ? ReadNumber(text, pos, token.count, token.count) : ReadNumber(text, pos, 1, 2);
    if (!number) return std::nullopt;
    switch (token.field) {
      case 'd': result.day = *number; break;
      case 'M': result.month = *number; break;
      case 'y': result.year = *number; break;
      case 'H': hour24 = *number; break;
      case 'h': hour12 = *number; break;
      case 'm': result.minute = *number; break;
      case 's': result.second = *number; break;
      default: break;
    }
  }
  // Text left over after the last field makes the whole input invalid.
  if (pos != text.size()) return std::nullopt;

  if (hour12) {
    if (*hour12 < 1 || *hour12 > 12) return std::nullopt;
    // 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
    result.hour = *hour12 % 12 + (afterNoon ? 12 : 0);
  } else if (hour24) {
    result.hour = *hour24;
  }
  if (result.year < 1 || result.year > 9999) return std::nullopt;
  if (result.month < 1 || result.month > 12) return std::nullopt;
  // Relies on the month check above, since DaysInMonth does not test its index.
  if (result.day < 1 || result.day > DaysInMonth(result.year, result.month)) return std::nullopt;
  // No lower bounds are needed: ReadNumber takes no sign, so these fields cannot be negative.
  if (result.hour > 23 || result.minute > 59 || result.second > 59) return std::nullopt;
  return result;
}

}  // namespace engine
