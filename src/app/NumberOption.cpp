/*
 * Checks an option's text against an inclusive range and answers with an empty string or a message
 * quoting the text.
 */
#include "app/NumberOption.h"

#include "core/Numbers.h"

namespace ch {

std::string numberOptionProblem(const std::string& text, double lo, double hi, bool whole) {
    const std::string range = formatGeneral(lo, 10) + " to " + formatGeneral(hi, 10);
    // 24 characters are quoted whole; 25 become the first 20 and three dots.
    const std::string shown = text.size() <= 24 ? text : text.substr(0, 20) + "...";
    if (whole) {
        const auto v = parseInteger(text);
        if (v && double(*v) >= lo && double(*v) <= hi) return "";
        return "expected a whole number from " + range + ", not \"" + shown + "\"";
    }
    const auto v = parseNumber(text);
    if (v && *v >= lo && *v <= hi) return "";
    return "expected a number from " + range + ", not \"" + shown + "\"";
}

}  // namespace ch
