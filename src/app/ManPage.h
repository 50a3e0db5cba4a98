#pragma once
// The man page, made from the option table that --help prints and the key
// rows the game reads its keys by, so the page cannot part from either. The
// prose is a hand-written template (packaging/crudehaul.6.in) with a line
// "@SYNOPSIS@", "@OPTIONS@" and "@KEYS@" for the made parts; "@VERSION@"
// anywhere. Options in the nameless group (hidden from --help) are left out.
#include "app/Layer.h"

#include <string>

namespace CLI {
class App;
}

namespace ch {

std::string manPage(const CLI::App& cli, const std::string& templateText, const std::string& version);

}  // namespace ch
