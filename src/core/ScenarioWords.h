#pragma once
// The words of a scenario line: numbers in the classic form, quoted texts,
// and the ways a line names a component or an object.
#include <optional>
#include <string>

namespace ch::scenario {

// A finite number; a leading "+" is allowed (for "clock +S").
std::optional<double> number(const std::string& w);
std::optional<long> integer(const std::string& w);
// The line splitter marks a quoted word with a leading '\x01'.
bool quoted(const std::string& w);
std::string unquoted(const std::string& w);
// "Class.member", or "Class[Path/To/Object].member" to name the one on that
// object when a scene holds several.
bool splitDotted(const std::string& w, std::string& cls, std::string& member);
// "Class" or "Class[Path]" alone: the object that component sits on.
bool bareComponent(const std::string& w);
// "/Path/To/Object": an object by its path, whatever it carries.
bool objectPath(const std::string& w);
// Any of the three.
bool namesObject(const std::string& w);

}  // namespace ch::scenario
