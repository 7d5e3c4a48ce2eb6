// A batch's report of each result as one JSON line on standard output, for
// scripts and for GNU parallel to gather across machines.
#pragma once
#include <string>

// {"input": ..., "output": ..., "status": "ok" or "failed", ["error": ...,]
// "seconds": N} and a newline. Text that is not UTF-8 (a path's bytes in
// another encoding) has each bad byte written as U+FFFD, so that the line
// is always valid UTF-8 JSON.
std::string ResultJsonLine(const std::string& input, const std::string& output, bool ok,
                           const std::string& error, double seconds);
