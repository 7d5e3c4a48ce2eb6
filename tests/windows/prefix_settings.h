// Runs of the test program with settings of the Wine prefix that a process
// reads only when it starts (the screen's logical pixels per inch, font
// replacements): the values are written into the prefix's registry, one
// disabled case of this program runs in a child process that starts with
// them, and the old values are put back.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A registry value under HKEY_CURRENT_USER: a number, or a text when text is
// not empty.
struct PrefixValue {
    const char* key;
    const char* name;
    DWORD number;
    std::string text;
};

// The screen's logical pixels per inch, for every process started after.
PrefixValue LogPixelsValue(int dpi);
// The font drawn when a program asks for Arial.
PrefixValue ArialReplacement(const char* family);

// Runs the case named testName (a DISABLED_ case of this program) in a child
// process with values set; returns the child's exit code (0: it passed).
int RunChildCase(const std::vector<PrefixValue>& values, const std::string& testName);
