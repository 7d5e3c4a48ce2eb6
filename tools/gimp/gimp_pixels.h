// Pixel exchange with GIMP 2.10: the drawable's pixels and the selection
// read from GEGL buffers, the result written through the shadow buffer as
// one undo step, and GIMP's progress bar.
#pragma once
#include <libgimp/gimp.h>

#include <string>
#include <vector>

#include "plugin_render.h"

struct DrawableTarget {
    gint32 image = -1;
    gint32 drawable = -1;
    gint offsetX = 0, offsetY = 0;             // the layer's place in the image
    gint x = 0, y = 0, width = 0, height = 0;  // the part to change, layer coordinates
    bool selection = false;                    // the image has a selection
};

// Finds the part of the drawable that the selection covers. Fails with a
// message when it is empty or the drawable is too large for the module.
bool FindTarget(gint32 image, gint32 drawable, DrawableTarget* target, std::string* error);

// Reads the whole layer (R'G'B' u8 or Y' u8, alpha apart) and its mask: the
// selection as linear coverage (Y u8) over the layer, or with no selection
// the layer's alpha (empty: everything). *blendByMask says whether the
// result must be blended by the mask here (no selection: GIMP does not), or
// is blended by GIMP through its selection when the shadow is merged.
void ReadTarget(const DrawableTarget& target, LayerPixels* layer, std::vector<uint8_t>* mask,
                bool* blendByMask);

// Reads the part x, y, width x height of the layer and of its mask as
// ReadTarget would (for the preview).
void ReadTargetPart(const DrawableTarget& target, gint x, gint y, gint width, gint height, LayerPixels* part,
                    std::vector<uint8_t>* mask);

// Writes the target's part of the rendered layer through the shadow buffer
// and merges it as one undo step.
void WriteTarget(const DrawableTarget& target, const LayerPixels& layer);

// Interleaves colour and alpha as GIMP's buffers hold them (for the preview).
std::vector<uint8_t> InterleavedPixels(const LayerPixels& layer);
