// The module's clock as the command line gives it. The module seeds its
// random generator (procedural textures) from the clock, so the command line
// fixes the clock: by default at kDefaultSeed, so that the same file and
// options always give the same bytes; --seed N fixes it at N seconds, and
// --seed clock leaves it running as in a host editor.
#pragma once
#include <stdint.h>

#include <string>

enum : uint32_t { kDefaultSeed = 1 };

// Parses a --seed value ("" for none given) and sets the clock. Fails with
// one line in *error.
bool ApplySeedOption(const std::string& text, std::string* error);
