// The preset commands: show what a settings file gives, and write one.
#pragma once
#include <string>

#include "look_options.h"

// `lustrata preset show FILE`: the settings that reading the file over the
// defaults gives, as JSON: the user's settings, or with all every field.
int RunPresetShowCommand(const std::string& path, bool all);

// `lustrata preset write FILE`: a version-31 settings file of the look
// (defaults, --from JSON, --preset, --set, --environment, --texture). Its
// pictures are copied into the "environments and textures" folder that
// holds FILE, so that the preset loads whole.
int RunPresetWriteCommand(const std::string& path, const LookOptions& look, const std::string& from = "");
