// The command line's base: names of choices as users type them.
#pragma once
#include <string>

// A name folded for comparison: lower case, with every run of spaces,
// hyphens, underscores and commas one space, and none at either end, so
// that "Brushed Steel", "brushed-steel" and "brushed steel" are one name.
std::string FoldedName(const std::string& name);
