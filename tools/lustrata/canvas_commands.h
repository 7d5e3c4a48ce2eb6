// The environment and texture commands: the module's two picture canvases,
// made in-process by its own code as at filter start, written as PNG.
#pragma once
#include <stdint.h>

#include <string>

#include "look_options.h"

struct CanvasCommandOptions {
    std::string output;
    LookOptions look;  // --environment or --texture, and --set
    bool haveSeed = false;
    uint32_t seed = 0;
};

// `lustrata environment`: the 128 x 128 environment canvas, the base picture
// and its reduced copies.
int RunEnvironmentCommand(const CanvasCommandOptions& options);

// `lustrata texture`: the 256 x 256 texture canvas; prints its texture size.
int RunTextureCommand(const CanvasCommandOptions& options);
