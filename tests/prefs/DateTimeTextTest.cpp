// The bonus claim time is kept as the locale's own date-time text; it must read back
// to the same second in every locale, and anything else must read as no time.
#include <gtest/gtest.h>
#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <filesystem>

#include "core/DateTimeText.h"

namespace ch {
namespace {

// Switches this thread's locale and the process's time zone for one test.
class LocaleAndZone {
public:
    LocaleAndZone(const char* locale, const char* zone) {
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (tz) oldTz_ = tz;
        setenv("TZ", zone, 1);
        tzset();
        loc_ = newlocale(LC_ALL_MASK, locale, nullptr);
        if (loc_) old_ = uselocale(loc_);
    }
    ~LocaleAndZone() {
        if (loc_) {
            uselocale(old_);
            freelocale(loc_);
        }
        if (hadTz_) setenv("TZ", oldTz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    bool ok() const { return loc_ != nullptr; }

private:
    locale_t loc_ = nullptr;
    locale_t old_ = nullptr;
    bool hadTz_ = false;
    std::string oldTz_;
};

const char* const kLocales[] = {"C", "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8"};

TEST(DateTimeText, TheLocalesGeneralFormWithoutFractions) {
    struct Case {
        const char* locale;
        const char* text;
    };
    // 2024-01-15 21:05:07 UTC
    const std::time_t t = 1705352707;
    const Case cases[] = {
        {"C", "01/15/24 21:05:07"},
        {"en_US.UTF-8", "01/15/2024 09:05:07 PM"},
        {"de_DE.UTF-8", "15.01.2024 21:05:07"},
        {"fr_FR.UTF-8", "15/01/2024 21:05:07"},
        {"ja_JP.UTF-8", "2024年01月15日 21時05分07秒"},
    };
    for (const Case& c : cases) {
        LocaleAndZone env(c.locale, "UTC");
        ASSERT_TRUE(env.ok()) << c.locale << " is not installed";
        EXPECT_EQ(formatLocalDateTime(t), c.text) << c.locale;
    }
}

TEST(DateTimeText, RoundTripsToTheSecondInEveryLocale) {
    ASSERT_TRUE(std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin"));
    const std::time_t instants[] = {
        1705352707,  // 2024-01-15, evening: PM in a 12-hour clock
        1720051200,  // 2024-07-04 00:00:00 UTC: midnight, "12 AM"
        1720094400,  // 2024-07-04 12:00:00 UTC: noon, "12 PM"
        1720094399,  // a second before noon
        946684799,   // 1999-12-31 23:59:59 UTC: a two-digit "99"
        951782400,   // 2000-02-29, a leap day
        3124137600,  // 2068-12-31: the last year a two-digit year reads as 20xx
        3155760000,  // 2070-01-01: past it
        -631152000,  // 1950-01-01: before it
        1711846799,  // 2024-03-31 00:59:59 UTC: last second before clocks go forward in Berlin
        1711846800,  // first second after
        1729989000,  // 2024-10-27 00:30 UTC: 02:30 summer time, the first of the repeated hour
    };
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Tokyo"}) {
        for (const char* locale : kLocales) {
            LocaleAndZone env(locale, zone);
            ASSERT_TRUE(env.ok()) << locale << " is not installed";
            for (std::time_t t : instants) {
                std::string text = formatLocalDateTime(t);
                auto back = parseLocalDateTime(text);
                ASSERT_TRUE(back.has_value()) << locale << " " << zone << " \"" << text << "\"";
                EXPECT_EQ(*back, t) << locale << " " << zone << " \"" << text << "\"";
            }
        }
    }
}

std::vector<std::string> installedLocales() {
    std::vector<std::string> out;
    std::FILE* p = popen("locale -a 2>/dev/null", "r");
    if (!p) return out;
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        if (!name.empty()) out.push_back(name);
    }
    pclose(p);
    return out;
}

TEST(DateTimeText, EveryInstalledLocaleReadsItsClaimTimeBackToTheSecond) {
    const std::vector<std::string> locales = installedLocales();
    // locales-all (tools/deps.sh) gives some five hundred.
    ASSERT_GT(locales.size(), 300u) << "install locales-all";
    const std::time_t instants[] = {
        1705352707,           // 2024-01-15 21:05:07 UTC, seconds that are not zero
        1720094399,           // a second before noon
        946684799,            // 1999-12-31 23:59:59 UTC
        3155760059,           // 2070-01-01, past the two-digit years' window
        1729989000 + 3600,    // 02:30 the second time round in Berlin's autumn
    };
    std::vector<std::string> failures;
    int ownForm = 0, isoForm = 0;
    for (const char* zone : {"UTC", "Europe/Berlin"}) {
        for (const std::string& name : locales) {
            LocaleAndZone env(name.c_str(), zone);
            if (!env.ok()) {
                failures.push_back(name + ": listed but cannot be used");
                continue;
            }
            for (std::time_t t : instants) {
                const std::string text = formatLocalDateTime(t);
                const auto back = parseLocalDateTime(text);
                if (back != t) failures.push_back(name + " " + zone + " \"" + text + "\"");
                (text.size() == 25 && text[10] == 'T' ? isoForm : ownForm)++;
            }
        }
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " did not read back, e.g. " << failures.front();
    RecordProperty("locales", int(locales.size()));
    RecordProperty("own_form_texts", ownForm);
    RecordProperty("iso_texts", isoForm);
}

TEST(DateTimeText, TheRepeatedHourOfAutumnReadsAsItsFirstOccurrence) {
    LocaleAndZone env("de_DE.UTF-8", "Europe/Berlin");
    ASSERT_TRUE(env.ok());
    const std::time_t summer = 1729989000;  // 02:30 CEST
    const std::time_t winter = summer + 3600;  // 02:30 CET, the same wall clock
    EXPECT_EQ(formatLocalDateTime(summer), "27.10.2024 02:30:00");
    // The second 02:30 cannot be told from the first in the locale's own text: it
    // is written with its offset instead, and reads back as itself.
    EXPECT_EQ(formatLocalDateTime(winter), "2024-10-27T02:30:00+01:00");
    EXPECT_EQ(parseLocalDateTime("2024-10-27T02:30:00+01:00"), winter);
    EXPECT_EQ(parseLocalDateTime("27.10.2024 02:30:00"), summer);
    // A wall-clock time skipped in spring still reads as a time, an hour on.
    EXPECT_EQ(parseLocalDateTime("31.03.2024 02:30:00"), std::time_t(1711846800 + 1800));
}

TEST(DateTimeText, TextThatIsNotADateTimeOfTheLocaleReadsAsNone) {
    struct Case {
        const char* locale;
        std::string text;
    };
    const Case cases[] = {
        {"C", ""},
        {"C", "garbage"},
        {"C", "01/15/24"},                   // date only
        {"C", "01/15/24 21:05:07 junk"},     // trailing junk
        {"C", "01/15/24 21:05:07 "},         // even a trailing blank
        {"C", "13/45/24 21:05:07"},          // no such month or day
        {"C", "02/30/24 10:00:00"},          // no such date
        {"C", "01/15/24 25:05:07"},
        {"C", std::string("01/15/24 21:05:07\0 1", 20)},
        {"C", " 01/15/24 21:05:07"},         // a leading blank
        {"C", "1/15/24 21:05:07"},           // not as the locale writes it
        {"en_US.UTF-8", "01/15/2024 09:05:07"},     // no AM/PM
        {"en_US.UTF-8", "01/15/2024 09:05:07 pm"},
        {"en_US.UTF-8", "01/15/24 21:05:07"},       // the C form
        {"en_US.UTF-8", "01/15/2024 13:05:07 PM"},
        {"de_DE.UTF-8", "01/15/24 21:05:07"},       // another locale's form
        {"fr_FR.UTF-8", "15.01.2024 21:05:07"},
        {"ja_JP.UTF-8", "2024年01月15日"},
        {"C", "2024-01-15T21:05:07"},              // ISO without its offset
        {"C", "2024-01-15T21:05:07+05:00"},        // an offset the zone did not have
        {"C", "2024-02-30T10:00:00+00:00"},        // no such date
        {"C", "2024-01-15T21:05:07+00:00 "},
        {"C", "2024-1-15T21:05:07+00:00"},
    };
    for (const Case& c : cases) {
        LocaleAndZone env(c.locale, "UTC");
        ASSERT_TRUE(env.ok());
        EXPECT_EQ(parseLocalDateTime(c.text), std::nullopt) << c.locale << " \"" << c.text << "\"";
    }
}

}  // namespace
}  // namespace ch
