#include "core/DateTimeText.h"

#include <langinfo.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace ch {

namespace {

// The locale's general form: short date, a blank, long time.
constexpr const char* kGeneralForm = "%x %X";

// The same form with any two-digit year spelled out, for dates a two-digit year
// would read back in the wrong century (before 1969 or after 2068).
std::string fullYearForm() {
    std::string date = nl_langinfo(D_FMT);
    for (size_t i = 0; i + 1 < date.size(); ++i) {
        if (date[i] != '%') continue;
        size_t j = i + 1;
        while (j < date.size() && std::strchr("-_0^#EO", date[j])) ++j;
        if (j < date.size() && date[j] == 'y') date[j] = 'Y';
        i = j;
    }
    return date + " %X";
}

std::string format(std::time_t t, const char* form) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return {};
    std::vector<char> buf(128);
    for (;;) {
        size_t n = std::strftime(buf.data(), buf.size(), form, &tm);
        if (n > 0) return std::string(buf.data(), n);
        if (buf.size() > 4096) return {};
        buf.resize(buf.size() * 2);
    }
}

// Local wall-clock fields to a time. In the hour that repeats when clocks go back the
// text alone cannot tell the two apart: the earlier one is taken.
std::optional<std::time_t> toTime(const std::tm& fields) {
    std::optional<std::time_t> best;
    for (int dst : {0, 1}) {
        std::tm tm = fields;
        tm.tm_isdst = dst;
        std::time_t t = mktime(&tm);
        std::tm back{};
        if (t == std::time_t(-1) || !localtime_r(&t, &back)) continue;
        bool same = back.tm_year == fields.tm_year && back.tm_mon == fields.tm_mon &&
                    back.tm_mday == fields.tm_mday && back.tm_hour == fields.tm_hour &&
                    back.tm_min == fields.tm_min && back.tm_sec == fields.tm_sec;
        if (same && (!best || t < *best)) best = t;
    }
    if (best) return best;
    // Not a wall-clock time of its own: either a time skipped when clocks went
    // forward, which mktime moves on by the gap, or an impossible date (31 April).
    std::tm tm = fields;
    tm.tm_isdst = -1;
    std::time_t t = mktime(&tm);
    if (t == std::time_t(-1)) return std::nullopt;
    if (tm.tm_year != fields.tm_year || tm.tm_mon != fields.tm_mon || tm.tm_mday != fields.tm_mday)
        return std::nullopt;
    return t;
}

std::optional<std::time_t> parse(const std::string& text, const char* form) {
    std::tm fields{};
    const char* end = strptime(text.c_str(), form, &fields);
    if (!end || *end != '\0') return std::nullopt;
    auto t = toTime(fields);
    if (!t) return std::nullopt;
    // strptime is lenient (other locales' forms, missing zeros, blanks): only the exact
    // text this locale writes for those fields counts.
    std::tm zone{};
    if (!localtime_r(&*t, &zone)) return std::nullopt;
    fields.tm_isdst = zone.tm_isdst;
    fields.tm_gmtoff = zone.tm_gmtoff;
    fields.tm_zone = zone.tm_zone;
    char buf[512];
    size_t n = std::strftime(buf, sizeof buf, form, &fields);
    if (n == 0 || text != std::string_view(buf, n)) return std::nullopt;
    return t;
}

// ISO 8601 local time with its offset from UTC, "2024-10-27T02:30:00+01:00":
// written where the locale's own form would not read back to the second (a
// locale whose time has no seconds, or none that strptime reads, and the hour
// that repeats in autumn). Digits only, so every locale reads it alike.
std::string isoForm(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return {};
    const long off = tm.tm_gmtoff;
    const long mins = (off < 0 ? -off : off) / 60;
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", tm.tm_year + 1900,
                                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, off < 0 ? '-' : '+',
                                mins / 60, mins % 60);
    if (n <= 0 || size_t(n) >= sizeof buf || tm.tm_year + 1900 < 0 || tm.tm_year + 1900 > 9999) return {};
    return std::string(buf, size_t(n));
}

std::optional<std::time_t> parseIso(const std::string& text) {
    int y, mo, d, h, mi, sec, oh, om, used = 0;
    char sign;
    if (text.size() != 25 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%2d:%2d%n", &y, &mo, &d, &h, &mi, &sec, &sign, &oh, &om,
                    &used) != 9 ||
        used != 25 || (sign != '+' && sign != '-'))
        return std::nullopt;
    std::tm fields{};
    fields.tm_year = y - 1900;
    fields.tm_mon = mo - 1;
    fields.tm_mday = d;
    fields.tm_hour = h;
    fields.tm_min = mi;
    fields.tm_sec = sec;
    // The wall clock and its offset name one instant; timegm does the calendar.
    std::tm utc = fields;
    const std::time_t wall = timegm(&utc);
    if (wall == std::time_t(-1) && !(y == 1969 && mo == 12 && d == 31)) return std::nullopt;
    const std::time_t t = wall - (sign == '-' ? -1 : 1) * (oh * 3600L + om * 60L);
    // Only the exact text this time is written as (no 31 April, no 25 o'clock, the
    // offset the zone really had then).
    if (isoForm(t) != text) return std::nullopt;
    return t;
}

}  // namespace

std::string formatLocalDateTime(std::time_t t) {
    std::string text = format(t, kGeneralForm);
    if (!text.empty() && parseLocalDateTime(text) == t) return text;
    std::string full = format(t, fullYearForm().c_str());
    if (!full.empty() && parseLocalDateTime(full) == t) return full;
    return isoForm(t);
}

std::optional<std::time_t> parseLocalDateTime(const std::string& text) {
    // An embedded NUL would hide whatever follows it from strptime.
    if (text.empty() || text.find('\0') != std::string::npos) return std::nullopt;
    if (auto t = parse(text, kGeneralForm)) return t;
    std::string full = fullYearForm();
    if (full != std::string(nl_langinfo(D_FMT)) + " %X") {
        if (auto t = parse(text, full.c_str())) return t;
    }
    return parseIso(text);
}

}  // namespace ch
