// Numbers read the same in every locale, and only whole, finite numbers read.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/Numbers.h"

namespace {

struct LocaleGuard {
    std::string saved = std::setlocale(LC_ALL, nullptr);
    ~LocaleGuard() { std::setlocale(LC_ALL, saved.c_str()); }
};

TEST(Numbers, ReadWholeFiniteNumbersInEveryLocale) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"0.5", true, 0.5}, {".5", true, 0.5},  {"-3", true, -3}, {"1e3", true, 1000},
        {"0,5", false, 0}, {"", false, 0},     {" 1", false, 0},  {"1 ", false, 0},
        {"+1", false, 0},  {"inf", false, 0},  {"nan", false, 0}, {"1e999", false, 0},
    };
    LocaleGuard guard;
    // The browser build's fallback reads and writes the same, in the classic
    // locale (the only one its C library has).
    std::setlocale(LC_ALL, "C");
    for (const Case& c : cases) {
        const auto v = ch::portable::parseNumber(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << "\" read by the fallback";
        if (v && c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
    for (const char* text : {"0x10", "1e", "1e+", "--1", "1.2.3", "."})
        EXPECT_FALSE(ch::portable::parseNumber(text)) << '"' << text << "\" read by the fallback";
    for (double v : {0.25, 0.1, 1e300, -3.0, 123456.789, 5e-324})
        EXPECT_EQ(ch::portable::formatNumber(v, false), ch::formatNumber(v)) << v;
    for (float v : {0.1f, 1.0f / 3.0f, 1e38f, -2.5f})
        EXPECT_EQ(ch::portable::formatNumber(v, true), ch::formatNumber(v)) << v;
    for (const char* locale : {"C", "de_DE.UTF-8", "tr_TR.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale)) continue;  // locales-all may be missing off CI
        for (const Case& c : cases) {
            const auto v = ch::parseNumber(c.text);
            EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << "\" in " << locale;
            if (v && c.ok) {
                EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
            }
        }
        EXPECT_EQ(ch::formatNumber(0.25), "0.25") << locale;
        EXPECT_EQ(ch::formatNumber(0.1f), "0.1") << locale;
    }
}

TEST(Numbers, IntegersAreWholeAndInRange) {
    EXPECT_EQ(ch::parseInteger("2147483647"), 2147483647);
    EXPECT_EQ(ch::parseInteger("-12"), -12);
    EXPECT_FALSE(ch::parseInteger("1.5"));
    EXPECT_FALSE(ch::parseInteger("99999999999999999999"));
}

}  // namespace
