// The render without GIMP: a layer's pixels and its selection handed to the
// module through the host library, exactly as `lustrata render` hands an
// image file, so that the same pixels, settings and seed give the same bytes.
#pragma once
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "core/settings.h"

// A layer's pixels as the module takes them: colour planes interleaved
// (1 grey, 3 RGB), and the alpha apart (empty when the layer has none).
struct LayerPixels {
    int32_t width = 0;
    int32_t height = 0;
    int32_t planes = 0;
    std::vector<uint8_t> colour;
    std::vector<uint8_t> alpha;
};

// Renders the whole layer over the mask (width * height coverage bytes, or
// empty for everything). With blendByMask the result is blended with the
// original by the mask, as the command line does; without it the caller
// blends (GIMP merges its shadow buffer through the selection). progress
// gets fractions 0..1. On failure *error holds one line and layer is
// unchanged.
bool RenderLayer(LayerPixels* layer, const FilterSettings& s, const std::vector<uint8_t>& mask,
                 bool blendByMask, const std::function<void(double)>& progress, std::string* error);

// The part x, y, width x height of a layer (and of a mask of its size).
LayerPixels CropLayer(const LayerPixels& layer, int32_t x, int32_t y, int32_t width, int32_t height);
std::vector<uint8_t> CropMask(const std::vector<uint8_t>& mask, int32_t layerWidth, int32_t x, int32_t y,
                              int32_t width, int32_t height);
