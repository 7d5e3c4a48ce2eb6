// Writing a settings file of a look, shared by `preset write` and the
// looks' generator.
#pragma once
#include <string>

#include "look_options.h"

// Writes a version-31 settings file of the look (defaults, --from JSON,
// --preset, --set, --environment, --texture). Its pictures are copied into
// the "environments and textures" folder that holds path, so that the
// preset loads whole. Reports its own errors; returns the exit code.
int WritePresetFile(const std::string& path, const LookOptions& look, const std::string& from = "");
