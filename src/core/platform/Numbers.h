#pragma once
// Locale-free number formatting and parsing. The GUI sets the user's locale at start, so
// printf("%f"), strtod and streams may write or expect a decimal comma; these never do.
#include <cstddef>
#include <string>
#include <string_view>

namespace zplat {

// Like strtod in the C locale: skips leading blanks (space, tab, CR, LF, VT, FF), takes one
// optional sign (a second sign, as in "--5" or "+-5", means no number), a decimal or exponent form, "inf"/"infinity"/"nan" (any case). Returns false
// when no number starts the text. `consumed`, when given, receives the characters used
// (blanks included), so the caller can see what follows.
bool ParseDouble(std::string_view text, double& value, std::size_t* consumed = nullptr);

// Leading integer in the manner of strtol base 10 (blanks, one optional sign). False when
// none or when it does not fit in an int.
bool ParseInt(std::string_view text, int& value, std::size_t* consumed = nullptr);

// Whole-text parse: blanks allowed around the number, nothing else.
bool ParseDoubleExact(std::string_view text, double& value);

// printf("%.*f") in the C locale: "1.500000", "-0.000100", "inf", "-inf", "nan".
std::string FormatFixed(double value, int decimals);
// printf("%g") in the C locale (six significant digits).
std::string FormatG(double value);
// Shortest text that reads back to the same double ("0.1", "1e+300").
std::string FormatShortest(double value);

// Truncates toward zero into an int as a cast does, but defined for every double: NaN gives
// `fallback`, values beyond the int range (infinities included) are pinned to INT_MIN or
// INT_MAX. Every double that becomes a pixel, a count or a displayed whole number goes
// through this.
int ClampToInt(double value, int fallback = 0);

}  // namespace zplat
