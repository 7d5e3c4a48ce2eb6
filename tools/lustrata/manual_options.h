// The manual page's OPTIONS section, made from the same option table as
// the help, so that the two cannot drift (scripts/make-manual.sh puts it
// into docs/lustrata.1; a ctest checks that the page holds it).
#pragma once
#include <string>

namespace CLI {
class App;
}

// Every command's arguments and options (hidden ones left out) as roff: a
// subsection per command with its description, then an entry per option.
std::string ManualOptions(const CLI::App& app);
