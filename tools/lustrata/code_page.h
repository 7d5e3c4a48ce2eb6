// Picture names between the settings files' 8-bit Windows code page (1252,
// in which the module holds them after reading either character set) and
// UTF-8, in which the command line prints and reads them.
#pragma once
#include <string>

// Each byte of a code page 1252 name as UTF-8; the five codes 1252 leaves
// unassigned pass as the control characters of the same number.
std::string WindowsNameToUtf8(const std::string& name);

// The UTF-8 name in code page 1252; false when it is not valid UTF-8 or
// holds a character that code page 1252 cannot store.
bool Utf8NameToWindows(const std::string& name, std::string* out);

// True when the text is well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool IsUtf8(const std::string& text);

// text with every byte that does not begin or continue a well-formed UTF-8
// sequence replaced by U+FFFD.
std::string ValidUtf8(const std::string& text);
