// Folding names for comparison.
#include "cli_names.h"

#include <ctype.h>

// A separator only sets a flag, and its space waits for the next kept character, so "-Brushed_,
// Steel " gives "brushed steel".
std::string FoldedName(const std::string& name) {
    std::string out;
    bool gap = false;
    for (char c : name) {
        if (c == ' ' || c == '-' || c == '_' || c == ',' || c == '\t') {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += ' ';
        gap = false;
        out += (char)tolower((unsigned char)c);
    }
    return out;
}
