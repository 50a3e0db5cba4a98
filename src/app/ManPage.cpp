/*
 * Builds the page by copying a template line by line and swapping the marker lines for roff text
 * generated from the option table and the key bindings. The synopsis and the option list draw on
 * the same filtered options and the same name formatting, so they agree on what is shown. Literal
 * text goes through one escaping step before font codes are put round it; escaping afterwards
 * would break the codes.
 */
#include "app/ManPage.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <sstream>

#include "core/KeyBindings.h"

namespace ch {

namespace {

// Text for roff: minus signs and backslashes as such, never a request.
std::string roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    // Roff reads a line that starts with a dot or an apostrophe as a request; the zero-width \& in
    // front makes ".5" print as text.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// "run a scenario script" -> "Run a scenario script."
std::string sentence(std::string text) {
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    if (!text.empty() && text.back() != '.') text += '.';
    return roff(text);
}

std::vector<const CLI::Option*> shownOptions(const CLI::App& cli) {
    std::vector<const CLI::Option*> out;
    for (const CLI::Option* o : cli.get_options())
        if (!o->get_group().empty()) out.push_back(o);
    return out;
}

// "\fB\-h\fR, \fB\-\-help\fR" or "\fB\-\-script\fR \fIFILE\fR".
std::string usage(const CLI::Option& o) {
    std::string names;
    std::stringstream all(o.get_name(false, true));
    for (std::string n; std::getline(all, n, ',');)
        names += (names.empty() ? "" : ", ") + std::string("\\fB") + roff(n) + "\\fR";
    std::string arg = o.get_option_text();
    // Without a text of its own the option shows its type, cut at the colon where CLI11 appends
    // the validators: "TEXT:FILE" gives "TEXT".
    if (arg.empty() && o.get_type_size() != 0) arg = o.get_type_name().substr(0, o.get_type_name().find(':'));
    return arg.empty() ? names : names + " \\fI" + roff(arg) + "\\fR";  // a flag takes none
}

std::string synopsis(const CLI::App& cli) {
    std::string out = ".B crudehaul\n";
    for (const CLI::Option* o : shownOptions(cli)) {
        std::string u = usage(*o);
        // Cuts after the first comma: "-h, --help" leaves "--help", and a lone name stays whole.
        if (const auto comma = u.find(", "); comma != std::string::npos) u = u.substr(comma + 2);  // the long name
        out += "[" + u + "]\n";
    }
    return out;
}

std::string options(const CLI::App& cli) {
    std::string out;
    for (const CLI::Option* o : shownOptions(cli))
        out += ".TP\n" + usage(*o) + "\n" + sentence(o->get_description()) + "\n";
    return out;
}

std::string keys() {
    std::string out;
    for (const KeyBinding& k : Keys::all()) {
        std::string labels;
        for (const std::string& key : k.keys)
            labels += (labels.empty() ? "" : ", ") + ("\\fB" + roff(Keys::label(key)) + "\\fR");
        out += ".TP\n" + labels + "\n" + sentence(k.does) + "\n";
    }
    return out;
}

}  // namespace

std::string manPage(const CLI::App& cli, const std::string& templateText, const std::string& version) {
    std::string out;
    std::stringstream in(templateText);
    for (std::string line; std::getline(in, line);) {
        // The three block markers must fill the whole line; with even a trailing space the line is
        // copied as prose.
        if (line == "@SYNOPSIS@") out += synopsis(cli);
        else if (line == "@OPTIONS@") out += options(cli);
        else if (line == "@KEYS@") out += keys();
        else {
            // The 9 is the length of "@VERSION@". The search restarts from the line's beginning,
            // so the version must not contain the marker.
            for (size_t at; (at = line.find("@VERSION@")) != std::string::npos;) line.replace(at, 9, version);
            out += line + "\n";
        }
    }
    return out;
}

}  // namespace ch
