#include "core/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

// Floating-point <charconv> is missing from older standard libraries (the
// browser build's libc++ 13). Their C library is then musl, whose strtod and
// printf know no locale but the classic one, so those stand in for it.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define CH_FLOAT_CHARCONV 1
#else
#define CH_FLOAT_CHARCONV 0
#endif

namespace ch {

namespace {

// What from_chars takes: an optional '-', digits with at most one point, an
// optional exponent; strtod alone would also take blanks, '+', hex and "inf".
bool plainDecimal(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            digits = true;
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        if (i == t.size()) return false;
        for (; i < t.size(); ++i)
            if (t[i] < '0' || t[i] > '9') return false;
    }
    return i == t.size();
}

template <class T>
std::optional<T> parseWhole(std::string_view text) {
    if (text.empty()) return std::nullopt;
    T v{};
#if !CH_FLOAT_CHARCONV
    if constexpr (std::is_floating_point_v<T>) {
        const auto d = portable::parseNumber(text);
        if (!d || !std::isfinite(T(*d))) return std::nullopt;
        return T(*d);
    } else
#endif
    {
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, v);
        if (ec != std::errc() || ptr != end) return std::nullopt;
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(v)) return std::nullopt;
        }
        return v;
    }
}

template <class T>
std::string shortest(T v) {
#if CH_FLOAT_CHARCONV
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
#else
    return portable::formatNumber(double(v), std::is_same_v<T, float>);
#endif
}

// `precision` digits after the point (fixed) or significant ones (general).
std::string formatPrecise(double v, std::chars_format how, int precision) {
    char buf[64];
#if CH_FLOAT_CHARCONV
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v, how, precision);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("?");
#else
    const int n = std::snprintf(buf, sizeof buf, how == std::chars_format::fixed ? "%.*f" : "%.*g", precision, v);
    return n < int(sizeof buf) ? std::string(buf) : std::string("?");
#endif
}

}  // namespace

namespace portable {

std::optional<double> parseNumber(std::string_view text) {
    if (!plainDecimal(text)) return std::nullopt;
    const double d = std::strtod(std::string(text).c_str(), nullptr);
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::string formatNumber(double v, bool asFloat) {
    // The fewest digits that read back to the same value, as to_chars gives.
    char buf[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        const double back = std::strtod(buf, nullptr);
        if (asFloat ? float(back) == float(v) : back == v) break;
    }
    return buf;
}

}  // namespace portable

std::optional<double> parseNumber(std::string_view text) { return parseWhole<double>(text); }
std::optional<float> parseFloat(std::string_view text) { return parseWhole<float>(text); }
std::optional<int64_t> parseInteger(std::string_view text) { return parseWhole<int64_t>(text); }

std::string formatNumber(double v) { return shortest(v); }
std::string formatNumber(float v) { return shortest(v); }

std::string formatFixed(double v, int decimals) { return formatPrecise(v, std::chars_format::fixed, decimals); }
std::string formatGeneral(double v, int precision) { return formatPrecise(v, std::chars_format::general, precision); }

}  // namespace ch
