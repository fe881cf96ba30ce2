/*
 * Writes a number by bringing two reduced forms together in FormatNumber. DecimalOf turns a float,
 * double or integer into significant digits and a decimal exponent, while Parse turns the format
 * into placeholder counts, literal text and flags. Split then rounds and lays out the digits as
 * characters, without floating-point arithmetic, so no new binary error creeps in. Padding,
 * grouping and trimming follow in that order before the parts are joined. A format that cannot be
 * read ends in Refuse, which throws, so the writer only sees a complete Pattern.
 */
#include "engine/core/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/culture.h"
#include "engine/core/error.h"

namespace engine {

namespace {

// A format read into the parts the writer needs.
struct Pattern {
  std::string prefix;
  std::string suffix;
  int integerPlaceholders = 0;
  int minIntegerDigits = 0;  // from the first '0' of the integer part
  // The most decimals written, and so the place where rounding happens; zeros beyond
  // minFractionDigits are trimmed. "0.0#" gives 2 here and 1 there.
  int fractionPlaceholders = 0;
  int minFractionDigits = 0;  // up to the last '0' of the fraction
  bool grouping = false;
  bool percent = false;
  bool integersOnly = false;
};

[[noreturn]] void Refuse(std::string_view format, std::string_view why) {
  throw ScriptError(fmt::format("Invalid number format \"{}\": {}", format, why));
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "F2", "N0", "D3": one letter and up to two digits.
bool IsStandard(std::string_view format) {
  // A longer text such as "F100" is left to ParseCustom, which refuses it for its unquoted letter.
  if (format.empty() || format.size() > 3 || !IsAsciiLetter(format[0])) return false;
  for (char c : format.substr(1)) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

Pattern ParseStandard(std::string_view format) {
  int precision = 2;
  if (format.size() > 1) std::from_chars(format.data() + 1, format.data() + format.size(), precision);
  Pattern p;
  switch (format[0]) {
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      p.integerPlaceholders = 1;
      p.minIntegerDigits = 1;
      p.fractionPlaceholders = precision;
      p.minFractionDigits = precision;
      p.grouping = format[0] == 'N' || format[0] == 'n';
      return p;
    case 'D':
    case 'd':
      // A bare D asks for one digit, not the two that F and N default to; D0 is raised to one as
      // well.
      precision = format.size() > 1 ? precision : 1;
      p.integerPlaceholders = std::max(precision, 1);
      p.minIntegerDigits = p.integerPlaceholders;
      p.integersOnly = true;
      return p;
    default: Refuse(format, fmt::format("'{}' is no supported standard format (F, N, D)", format[0]));
  }
}

// Where the reader is: before the number, inside it, or in the text after it.
enum class Place { Before, Number, After };

// Reads the format in one pass in which `place` only moves forward, from Before through Number to
// After. "#,##0.00" ends with 4 integer placeholders, the first '0' at index 3 and so at least 1
// integer digit, grouping on, and 2 required decimals.
Pattern ParseCustom(std::string_view format) {
  Pattern p;
  Place place = Place::Before;
  bool point = false;
  bool commaPending = false;  // a ',' that a later integer placeholder must confirm
  int firstZero = -1;
  auto literal = [&](std::string_view text) {
    if (commaPending) Refuse(format, "',' must stand between digit placeholders");
    // Any literal after a placeholder closes the number, so a later placeholder is refused.
    if (place == Place::Number) place = Place::After;
    (place == Place::Before ? p.prefix : p.suffix) += text;
  };
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '0' || c == '#') {
      if (place == Place::After) Refuse(format, "text between digit placeholders is not supported");
      place = Place::Number;
      if (point) {
        ++p.fractionPlaceholders;
        // A '0' makes the placeholders before it required too: "0.#0" needs two decimals.
        if (c == '0') p.minFractionDigits = p.fractionPlaceholders;
      } else {
        if (c == '0' && firstZero < 0) firstZero = p.integerPlaceholders;
        ++p.integerPlaceholders;
        if (commaPending) p.grouping = true;
        commaPending = false;
      }
    } else if (c == '.') {
      if (point) Refuse(format, "more than one '.'");
      if (place == Place::After) Refuse(format, "text between digit placeholders is not supported");
      if (commaPending) Refuse(format, "',' must stand between digit placeholders");
      point = true;
      place = Place::Number;
    } else if (c == ',') {
      if (place != Place::Number || point || p.integerPlaceholders == 0) {
        Refuse(format, "',' must stand between digit placeholders");
      }
      commaPending = true;
    } else if (c == '%') {
      if (p.percent) Refuse(format, "more than one '%'");
      p.percent = true;
      // The sign is also literal text, so it appears where the format has it. A quoted or escaped
      // '%' goes straight to literal() and does not scale the number.
      literal("%");
    } else if (c == '\\') {
      if (i + 1 == format.size()) Refuse(format, "'\\' at the end escapes nothing");
      literal(format.substr(++i, 1));
    } else if (c == '\'' || c == '"') {
      const size_t end = format.find(c, i + 1);
      if (end == std::string_view::npos) Refuse(format, fmt::format("the quote {} is never closed", c));
      literal(format.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == ';') {
      Refuse(format, "sections (';') are not supported");
    } else if (IsAsciiLetter(c) || IsDigit(c)) {
      Refuse(format, fmt::format("unexpected '{}' (quote literal text)", c));
    } else {
      literal(format.substr(i, 1));  // punctuation, spaces and the bytes of UTF-8 characters
    }
  }
  if (commaPending) Refuse(format, "',' must stand between digit placeholders");
  if (p.integerPlaceholders + p.fractionPlaceholders == 0) Refuse(format, "no digit placeholder ('0' or '#')");
  // Without a '0' in the integer part nothing is required there, so 0.5 in "#.00" comes out as
  // ".50".
  p.minIntegerDigits = firstZero < 0 ? 0 : p.integerPlaceholders - firstZero;
  return p;
}

Pattern Parse(std::string_view format) {
  if (format.empty()) Refuse(format, "the format is empty");
  return IsStandard(format) ? ParseStandard(format) : ParseCustom(format);
}

// Rounds half away from zero to `fractionDigits` decimals and splits the result into integer and
// fraction digits (the fraction exactly `fractionDigits` long). Returns false when it is zero.
bool Split(const DecimalNumber& number, int exponentShift, int fractionDigits, std::string& integer,
           std::string& fraction) {
  std::string digits = number.digits;
  int exponent = number.exponent + exponentShift;
  const bool zero = digits.empty() || digits == "0";
  // For 2.675 with two decimals the digits are "2675" and the exponent 0, so 3 stay; the next
  // digit, '5', rounds "267" up to "268".
  const int keep = zero ? -1 : exponent + 1 + fractionDigits;  // significant digits that stay
  // Below 0 the first digit lies too far right to round into the last decimal. At exactly 0 it
  // still decides: 0.006 with two decimals becomes 0.01.
  if (keep < 0) {
    digits.clear();
  } else if (static_cast<size_t>(keep) < digits.size()) {
    const bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (up) {
      size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      // The carry ran through every kept digit, so the number gains a place: 9.99 with one decimal
      // goes from "99" to "00" to "100", with the exponent raised to 1.
      if (i == 0) {
        digits.insert(digits.begin(), '1');
        ++exponent;
      } else {
        ++digits[i - 1];
      }
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();

  integer.clear();
  fraction.assign(static_cast<size_t>(fractionDigits), '0');
  if (digits.empty()) return false;
  for (int power = exponent; power >= 0; --power) {
    const int index = exponent - power;
    integer += index < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(index)] : '0';
  }
  for (int k = 1; k <= fractionDigits; ++k) {
    const int index = exponent + k;
    // A negative index is a zero between the point and the first digit: 0.05 has exponent -2, so
    // its first decimal stays '0' and its second takes digit 0.
    if (index >= 0 && index < static_cast<int>(digits.size())) {
      fraction[static_cast<size_t>(k - 1)] = digits[static_cast<size_t>(index)];
    }
  }
  return true;
}

std::string Grouped(const std::string& digits, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // Counts from the right: "1234567" gets a separator where 6 and 3 digits remain.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

DecimalNumber FromChars(const char* first, const char* last) {
  return ParseScientific(std::string_view(first, static_cast<size_t>(last - first)));
}

// Instantiated for each type so that a float gets its own shortest digits: 0.1f gives "1", where
// widening it to double first would bring out its binary error.
template <typename F>
DecimalNumber FloatingDecimal(F value) {
  if (!std::isfinite(value)) {
    DecimalNumber d;
    d.negative = value < 0;
    // The text carries its own sign, because FormatNumber returns it as it stands.
    d.special = std::isnan(value) ? "NaN" : value < 0 ? "-Infinity" : "Infinity";
    return d;
  }
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return FromChars(buffer, result.ptr);
}

DecimalNumber IntegerDecimal(bool negative, uint64_t magnitude) {
  DecimalNumber d;
  d.negative = negative && magnitude != 0;
  d.integer = true;
  d.digits = std::to_string(magnitude);
  // Taken before the trailing zeros go, since they count towards the size: 1200 becomes "12" with
  // exponent 3.
  d.exponent = static_cast<int>(d.digits.size()) - 1;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

}  // namespace

DecimalNumber ParseScientific(std::string_view text) {
  DecimalNumber d;
  size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    d.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') d.digits += text[i];
  }
  if (i < text.size()) {
    const char* first = text.data() + i + 1;
    // std::from_chars does not accept a leading '+'.
    if (*first == '+') ++first;
    std::from_chars(first, text.data() + text.size(), d.exponent);
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits == "0") d.exponent = 0;
  return d;
}

DecimalNumber DecimalOf(float value) { return FloatingDecimal(value); }
DecimalNumber DecimalOf(double value) { return FloatingDecimal(value); }
DecimalNumber DecimalOf(int64_t value) {
  // Negating in unsigned arithmetic also covers the lowest int64_t, whose magnitude does not fit
  // in the signed type.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return IntegerDecimal(value < 0, magnitude);
}
DecimalNumber DecimalOf(uint64_t value) { return IntegerDecimal(false, value); }

std::string FormatNumber(const DecimalNumber& number, std::string_view format, const Culture& culture) {
  // Parsed before the check for special values, so a bad format throws for a NaN too.
  const Pattern p = Parse(format);
  if (p.integersOnly && !number.integer) {
    Refuse(format, "the D format takes integers only");
  }
  if (!number.special.empty()) return number.special;

  std::string integer;
  std::string fraction;
  // Percent moves the exponent by 2 instead of multiplying: 0.125 in "0.0%" gives "12.5%" exactly.
  const bool nonZero = Split(number, p.percent ? 2 : 0, p.fractionPlaceholders, integer, fraction);
  if (static_cast<int>(integer.size()) < p.minIntegerDigits) {
    integer.insert(0, static_cast<size_t>(p.minIntegerDigits) - integer.size(), '0');
  }
  if (p.grouping) integer = Grouped(integer, culture.GroupSeparator());
  while (static_cast<int>(fraction.size()) > p.minFractionDigits && fraction.back() == '0') fraction.pop_back();

  std::string out;
  // The sign stands before the prefix, so -5 in "'x'0" is "-x5"; -0.001 in "0.00" has rounded to
  // zero and gets none.
  if (number.negative && nonZero) out += '-';
  out += p.prefix;
  out += integer;
  // With all decimals trimmed the separator goes too: 2 in "0.##" is "2".
  if (!fraction.empty()) {
    out += culture.DecimalSeparator();
    out += fraction;
  }
  out += p.suffix;
  return out;
}

}  // namespace engine
