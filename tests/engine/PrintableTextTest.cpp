#include <gtest/gtest.h>

#include "core/PrintableText.h"

namespace ch::test {
namespace {

// Well-formed UTF-8 is a player's language and stays; every other byte a
// terminal could act on, or that is no character at all, is shown as \xNN.
TEST(PrintableText, KeepsCharactersAndShowsEveryOtherByteAsHex) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Ölwagen ĉe ŝoseo 油罐车 🚚", "Ölwagen ĉe ŝoseo 油罐车 🚚"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\there\nline\x7f", "tab\\x09here\\x0aline\\x7f"},
        {"\x1b[2J", "\\x1b[2J"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xc3", "\\xc3"},                           // cut short at the end
        {"\xc3(", "\\xc3("},                         // cut short by a plain byte
        {"\xc0\xaf", "\\xc0\\xaf"},                  // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},         // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
        {"\xc2\x9b", "\\xc2\\x9b"},                  // C1 control (CSI)
    };
    for (const Case& c : cases) EXPECT_EQ(printableText(c.in), c.out) << c.out;
}

TEST(PrintableText, QuotesTextsCutLongOnesAndShowsLongNumbersShort) {
    EXPECT_EQ(quotedText("x\xff"), "\"x\\xff\"");
    EXPECT_EQ(quotedText("12.5"), "\"12.5\"");
    EXPECT_EQ(quotedText("1797693134862315" + std::string(293, '0')), "1.79769e+308");
    EXPECT_EQ(quotedText("-0.00000000000000000000000125"), "-1.25e-24");
    EXPECT_EQ(quotedText("0.30000000000000004"), "\"0.30000000000000004\"");
    // Past a double's range it is no number, and a long text is cut at a character's start.
    const std::string huge = "1" + std::string(400, '0');
    EXPECT_EQ(quotedText(huge), "\"" + huge.substr(0, 80) + "...\" (401 bytes)");
    EXPECT_EQ(quotedText(std::string(79, 'a') + "é" + "bc"), "\"" + std::string(79, 'a') + "...\" (83 bytes)");
}

}  // namespace
}  // namespace ch::test
