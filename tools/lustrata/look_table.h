// The looks that ship with the program, as data: designed presets, each a settings
// file in the looks' "environments and textures" folder (presets/NAME.q9q)
// beside the environment and texture pictures it names, so that the plug-in
// loads the same files in its dialog. `--look NAME` renders from that file
// exactly as the dialog's Load button reads it.
#pragma once
#include <string>
#include <vector>

struct Look {
    const char* name;
    const char* description;
    const char* environment;        // picture in the looks folder, or ""
    const char* texture;            // texture picture in the looks folder (texturePreset 13), or ""
    std::vector<std::string> sets;  // --set values over the defaults
};

// The table, in the order `lustrata looks` lists it.
const std::vector<Look>& Looks();
const Look* FindLook(const std::string& name);

// The looks' "environments and textures" folder, ending in '/': $LUSTRATA_LOOKS,
// else the installed one beside the program (../share/lustrata/...), else
// the one in the source tree.
std::string LooksFolder();

// The preset file of a look in LooksFolder() (exists or not).
std::string LookPresetPath(const Look& look);
