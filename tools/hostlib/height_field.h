// The finished height field of the bevelled surface, computed in-process by
// the module's own render set-up and surface passes (passes 0 to 4): what
// the shading pass would read. Used by the command line's heightmap command
// and by the test programs of every build.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "core/settings.h"

// Runs over a width x height image of the given plane count with the
// selection mask (one byte per pixel; empty: all selected). *cells receives
// (W + 2) x (H + 2) heights, row by row. abortProc may be null.
bool ComputeHeightField(int32 width, int32 height, int32 planes, const FilterSettings& s,
                        const std::vector<uint8_t>& mask, TestAbortProc abortProc,
                        std::vector<int16_t>* cells, std::string* error);
