#pragma once
// Numbers written in a number format, the way a hole of a composite format takes one
// ("x{0:0.00}", "{0:#,##0}", "{0:F2}"), with the decimal and group separators of a culture.
//
// Formats:
//   custom     digit placeholders '0' (a digit, or 0) and '#' (a digit, or nothing), one '.' for
//              the decimal separator, ',' between integer placeholders for groups of three,
//              '%' (multiplies by 100); literal text before and after the number, quoted ('x' or
//              "x"), escaped (\x) or plain punctuation and spaces: "0", "0.0", "0.00", "#,##0",
//              "0.##", "0.0%", "'x'0.00".
//   standard   F<n> fixed with n decimals, N<n> the same with groups (n defaults to 2),
//              D<n> an integer with at least n digits (integers only).
// Anything else (letters, a second '.', sections with ';', ',' outside the integer digits, text
// between digit placeholders) is refused: FormatNumber throws ScriptError naming the format.
//
// Rounding is half away from zero on the number's decimal digits: a float or double is first
// taken as its shortest round-trip text, so 2.675 (which a double holds as 2.67499999...)
// rounds to "2.68" as it reads, and 1.125 to "1.13". A result that rounds to zero has no sign.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Culture;

// A number as decimal digits: 125.5 is {false, "1255", 2}, zero is {false, "0", 0}.
// A NaN or infinity has no digits and its text in `special` ("NaN", "Infinity").
struct DecimalNumber {
  bool negative = false;
  std::string digits;  // significant digits without leading or trailing zeros
  int exponent = 0;    // the decimal exponent of the first digit
  std::string special;
  bool integer = false;  // made from an integer type (the D format takes only these)
};

// The shortest digits that read back to the same value (for a float: the same float).
DecimalNumber DecimalOf(float value);
DecimalNumber DecimalOf(double value);
DecimalNumber DecimalOf(int64_t value);
DecimalNumber DecimalOf(uint64_t value);
// Reads what std::to_chars writes in scientific form: "-1.2345e+07", "1e-05".
DecimalNumber ParseScientific(std::string_view text);

// Writes the number in `format` (see above). Throws ScriptError when the format is invalid.
std::string FormatNumber(const DecimalNumber& number, std::string_view format, const Culture& culture);

}  // namespace engine
