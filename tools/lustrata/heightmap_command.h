// The heightmap command: the finished height field of the bevelled surface,
// computed in-process by the module's own set-up and surface passes.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "image_files.h"
#include "look_options.h"
#include "output_options.h"

struct HeightmapCommandOptions {
    std::string input;
    std::string output;
    std::string mask;       // as for render
    LookOptions look;       // --look, --preset, --set: what shapes the surface
    bool normalize = true;  // the image's size, stretched to 0..65535 (else --raw)
    bool haveSeed = false;
    uint32_t seed = 0;
    OutputOptions write;  // --compression
};

// Runs the render set-up and passes 0 to 4 over the whole picture with the
// given selection (empty: all selected). *cells receives (W + 2) x (H + 2)
// heights, row by row.
bool ComputeHeightField(const Picture& picture, const FilterSettings& s, const std::vector<uint8_t>& mask,
                        std::vector<int16_t>* cells, std::string* error);

// The image's own width x height cells of a (W + 2) x (H + 2) field,
// flipped and stretched so that the surface's highest point (the smallest
// cell) becomes 65535 and its lowest 0 (all 0 when the field is flat).
void NormalizeHeights(const std::vector<int16_t>& cells, int32_t width, int32_t height,
                      std::vector<uint16_t>* samples);

// `lustrata heightmap`; returns the exit code.
int RunHeightmapCommand(const HeightmapCommandOptions& options);
