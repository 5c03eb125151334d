#include "platform/Numbers.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>
#include <system_error>

namespace zplat {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool IsSign(char c) { return c == '+' || c == '-'; }

// The start of a number as strtod reads it: leading blanks, then at most one sign. `i` is set
// past them; false for a second sign, which from_chars would take as its own ("--5" as 5).
bool ReadLeadingSign(std::string_view text, std::size_t& i, bool& negative)
{
    i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    negative = false;
    if (i < text.size() && IsSign(text[i])) {
        negative = text[i] == '-';
        ++i;
    }
    return !(i < text.size() && IsSign(text[i]));
}

bool StartsWithNoCase(std::string_view text, std::string_view word)
{
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

}  // namespace

bool ParseDouble(std::string_view text, double& value, std::size_t* consumed)
{
    std::size_t i = 0;
    bool negative = false;
    if (!ReadLeadingSign(text, i, negative)) return false;
    std::string_view rest = text.substr(i);
    // from_chars takes no '+' sign and no leading '.' issues; handle inf/nan ourselves so the
    // forms strtod accepts are accepted here.
    if (StartsWithNoCase(rest, "inf")) {
        std::size_t n = StartsWithNoCase(rest, "infinity") ? 8 : 3;
        value = negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
        if (consumed) *consumed = i + n;
        return true;
    }
    if (StartsWithNoCase(rest, "nan")) {
        value = std::numeric_limits<double>::quiet_NaN();
        if (consumed) *consumed = i + 3;
        return true;
    }
    // Only decimal forms: a hex prefix ("0x") is read as the number 0, like a plain "0".
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v, std::chars_format::general);
    if (ptr == rest.data()) return false;
    if (ec == std::errc::result_out_of_range) {
        // strtod gives ±HUGE_VAL on overflow and 0 on underflow; decide by the exponent's sign.
        std::string_view digits(rest.data(), static_cast<std::size_t>(ptr - rest.data()));
        std::size_t e = digits.find_first_of("eE");
        bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    value = negative ? -v : v;
    if (consumed) *consumed = i + static_cast<std::size_t>(ptr - rest.data());
    return true;
}

bool ParseInt(std::string_view text, int& value, std::size_t* consumed)
{
    std::size_t i = 0;
    bool negative = false;
    if (!ReadLeadingSign(text, i, negative)) return false;
    long long v = 0;
    std::string_view rest = text.substr(i);
    auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v, 10);
    if (ptr == rest.data() || ec != std::errc()) return false;
    if (negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(v);
    if (consumed) *consumed = i + static_cast<std::size_t>(ptr - rest.data());
    return true;
}

bool ParseDoubleExact(std::string_view text, double& value)
{
    std::size_t used = 0;
    double v = 0.0;
    if (!ParseDouble(text, v, &used)) return false;
    for (std::size_t i = used; i < text.size(); ++i)
        if (!IsBlank(text[i])) return false;
    value = v;
    return true;
}

std::string FormatFixed(double value, int decimals)
{
    if (decimals < 0) decimals = 0;
    return fmt::format("{:.{}f}", value, decimals);
}

std::string FormatG(double value) { return fmt::format("{:g}", value); }

std::string FormatShortest(double value) { return fmt::format("{}", value); }

int ClampToInt(double value, int fallback)
{
    if (std::isnan(value)) return fallback;
    // INT_MAX + 1 is exact in a double; anything at or above it cannot be cast.
    constexpr double kUpper = 2147483648.0;
    constexpr double kLower = -2147483648.0;
    if (value >= kUpper) return std::numeric_limits<int>::max();
    if (value <= kLower) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace zplat
