// A look keeps its proportions on any selection. The looks are designed on
// lettering whose strokes are about 40 pixels wide (the example logo): a
// bevel as wide as half a stroke. On a thinner or thicker selection, and so
// on a larger picture of the same design, `--look` scales the bevel's width
// with the selection's thickness, up to the widest bevel the module draws
// (150 pixels), so that chrome keeps its reflections across a large shape
// instead of a thin rim around a flat slab. A radius given with --set or
// --set-raw stands as given; presets (--preset) are taken as they are.
#pragma once
#include <stdint.h>

#include <vector>

#include "core/settings.h"
#include "look_options.h"

// The half-thickness the looks are designed for, in pixels.
enum { kLookDesignThickness = 20 };

// The largest distance in pixels from a selected pixel to the nearest
// unselected one or the image's border (selected: mask value 128 or more;
// an empty mask selects everything), by a 3-4 chamfer distance.
int32_t SelectionThickness(const std::vector<uint8_t>& mask, int32_t width, int32_t height);

// The record's radius for a bevel of the given width in pixels, and back:
// the radius is the width up to 50 and (width + 50) / 2 above.
int32_t BevelWidthOfRadius(int32_t radius);
int32_t RadiusOfBevelWidth(int32_t width);

// Scales s->radius for a look (see above); does nothing for a command
// without --look or with a radius given.
void FitLookToSelection(const LookOptions& look, const std::vector<uint8_t>& mask, int32_t width,
                        int32_t height, FilterSettings* s);
