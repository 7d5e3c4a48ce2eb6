// The plug-in's render through the host library.
#include "plugin_render.h"

#include <string.h>

#include <utility>

#include "hostlib/host.h"
#include "filter/entry.h"
#include "filter/run.h"
#include "look_options.h"

// Runs the module over a layer held in memory and cuts rectangles out of layers and masks.
// RenderLayer moves the colour planes into a host image instead of copying them, so each failure
// path must move them back to leave the layer as it was. Alpha is never passed to the host image
// and stays in the layer. The 16-bit rectangle relies on the side limit that FindTarget enforces.
bool RenderLayer(LayerPixels* layer, const FilterSettings& s, const std::vector<uint8_t>& mask,
                 bool blendByMask, const std::function<void(double)>& progress, std::string* error) {
    HostImage image;
    image.width = layer->width;
    image.height = layer->height;
    image.planes = layer->planes;
    image.pixels = std::move(layer->colour);
    HostOptions options;
    options.filterRect = Rect{0, 0, (int16)layer->height, (int16)layer->width};
    options.mask = mask.empty() ? nullptr : mask.data();
    options.autoMask = blendByMask;
    if (progress) {
        options.onProgress = [&](int32 done, int32 total) {
            // A total of zero would make the fraction meaningless, so such a report is dropped.
            if (total > 0) progress((double)done / (double)total);
        };
    }
    HostSession* session = NewHostSession(ENTRYPOINT);
    if (session == nullptr) {
        layer->colour = std::move(image.pixels);
        *error = "out of memory while starting the filter";
        return false;
    }
    // The module makes its canvases from the pictures the record names.
    StoreLookPictures(s);
    SetHostParameters(session, &s, (int32)sizeof s);
    HostImage result;
    const int16 code = RunHostFilter(session, image, options, &result);
    DeleteHostSession(session);
    const size_t expected = (size_t)layer->width * (size_t)layer->height * (size_t)layer->planes;
    // The size is checked as well as the code, because later steps index the colour planes by
    // width, height and planes without testing their length.
    if (code != 0 || result.pixels.size() != expected) {
        layer->colour = std::move(image.pixels);
        if (code == memFullErr || code == kBuffersRefusedCode) {
            *error = "out of memory while rendering (result code " + std::to_string(code) + ")";
        } else {
            *error = "the filter failed with result code " + std::to_string(code);
        }
        return false;
    }
    layer->colour = std::move(result.pixels);
    return true;
}

// The rectangle must lie inside the layer, as nothing is clipped here. In a layer 100 pixels wide
// with 3 planes, a part at x 10, y 2 starts at byte (2 * 100 + 10) * 3 = 630.
LayerPixels CropLayer(const LayerPixels& layer, int32_t x, int32_t y, int32_t width, int32_t height) {
    LayerPixels part;
    part.width = width;
    part.height = height;
    part.planes = layer.planes;
    part.colour.resize((size_t)width * height * layer.planes);
    if (!layer.alpha.empty()) part.alpha = CropMask(layer.alpha, layer.width, x, y, width, height);
    const size_t rowBytes = (size_t)width * layer.planes;
    for (int32_t row = 0; row < height; ++row) {
        const size_t from = ((size_t)(y + row) * layer.width + x) * layer.planes;
        memcpy(&part.colour[(size_t)row * rowBytes], &layer.colour[from], rowBytes);
    }
    return part;
}

std::vector<uint8_t> CropMask(const std::vector<uint8_t>& mask, int32_t layerWidth, int32_t x, int32_t y,
                              int32_t width, int32_t height) {
    // An empty mask means everything is covered, so it stays empty instead of becoming a block of
    // zeros, which would cover nothing.
    if (mask.empty()) return mask;
    std::vector<uint8_t> part((size_t)width * height);
    for (int32_t row = 0; row < height; ++row)
        memcpy(&part[(size_t)row * width], &mask[(size_t)(y + row) * layerWidth + x], (size_t)width);
    return part;
}
