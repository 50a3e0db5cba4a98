#pragma once
// Text quoted from a file, made safe to print on one line: valid UTF-8 stays
// as it is; control characters and bytes that are not UTF-8 become \xNN, so a
// message never carries raw bytes into a terminal, a log or the problem card.
#include <string>
#include <string_view>

namespace ch {

std::string printableText(std::string_view text);

// A text from a file as a message quotes it: printable, in double quotes, a
// long one cut after its start; a number written with many digits comes
// short, as %g prints it in the classic locale (1.79769e+308, no quotes).
std::string quotedText(std::string_view text);

}  // namespace ch
