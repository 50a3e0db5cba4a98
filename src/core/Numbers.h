#pragma once
// Numbers in files, options and scenario lines, read and written the same in
// every locale (a German "0,5" locale must not break "0.5" in a scene file).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ch {

// The whole text as a finite number ("0.5", "-3", "1e3", ".5"); nothing else
// (no blanks, no "+", no "inf" or "nan", no trailing characters).
std::optional<double> parseNumber(std::string_view text);
std::optional<float> parseFloat(std::string_view text);
// The whole text as a base-10 integer in the 64-bit range.
std::optional<int64_t> parseInteger(std::string_view text);
// The shortest text that reads back to the same value ("0.5", "1e+300").
std::string formatNumber(double v);
std::string formatNumber(float v);
// `decimals` digits after the point ("12.50"), and at most `precision`
// significant digits as %g gives them ("0.333333", "1e+06").
std::string formatFixed(double v, int decimals);
std::string formatGeneral(double v, int precision);

// What the above fall back on where the standard library's <charconv> has no
// floating point (the browser build): the same grammar checked by hand, then
// the C library's strtod and printf, which there (musl) know only the classic
// locale. Here so both can be tested side by side; a glibc in another locale
// reads these differently.
namespace portable {
std::optional<double> parseNumber(std::string_view text);
std::string formatNumber(double v, bool asFloat);
}  // namespace portable

}  // namespace ch
