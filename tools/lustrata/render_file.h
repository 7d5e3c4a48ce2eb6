// One input rendered into one output, as `lustrata render INPUT OUTPUT`
// does it and as each worker of a batch does it.
#pragma once
#include <stdint.h>

#include <string>

#include "look_options.h"
#include "output_options.h"

struct RenderFileOptions {
    std::string input;
    std::string output;
    std::string mask;  // "" (alpha when there is one), "alpha", "none" or a file
    std::string rect;  // "" for the whole image, else LEFT,TOP,RIGHT,BOTTOM
    bool autoMask = true;
    LookOptions look;  // preset, pictures and NAME=VALUE settings
    bool haveSeed = false;
    uint32_t seed = 0;
    bool quiet = false;
    OutputOptions write;  // --format, --quality, --compression, --background
};

// Reads, selects, renders and writes; reports its own errors and returns
// the exit code.
int RenderFile(const RenderFileOptions& options);
