// GEGL buffers in and out, and the selection as the module's mask.
#include "gimp_pixels.h"

#include <string.h>

namespace {

// The module's rectangles hold 16-bit coordinates.
enum { kLargestSide = 32767 };

// The 8-bit gamma-encoded format in the drawable's own colour space. For an
// 8-bit perceptual layer, the usual kind, it is the layer's own format, so
// pixels travel as they are stored: no babl conversion, whose path babl
// picks by timing its candidates, and no change of colour space.
const Babl* PixelFormat(gint32 drawable) {
    const bool alpha = gimp_drawable_has_alpha(drawable);
    const char* name =
        gimp_drawable_is_rgb(drawable) ? (alpha ? "R'G'B'A u8" : "R'G'B' u8") : (alpha ? "Y'A u8" : "Y' u8");
    return babl_format_with_space(name, gimp_drawable_get_format(drawable));
}

// Splits pixels read in the drawable's format into colour planes and alpha.
void SplitPixels(const std::vector<uint8_t>& packed, int planes, bool alpha, LayerPixels* layer) {
    const size_t count = (size_t)layer->width * layer->height;
    layer->colour.resize(count * planes);
    if (!alpha) {
        layer->colour = packed;
        layer->alpha.clear();
        return;
    }
    layer->alpha.resize(count);
    const uint8_t* p = packed.data();
    uint8_t* c = layer->colour.data();
    for (size_t i = 0; i < count; ++i) {
        for (int k = 0; k < planes; ++k) *c++ = *p++;
        layer->alpha[i] = *p++;
    }
}

// Reads a rectangle of the layer in layer coordinates.
void ReadPixels(const DrawableTarget& t, gint x, gint y, gint width, gint height, LayerPixels* layer) {
    layer->width = width;
    layer->height = height;
    layer->planes = gimp_drawable_is_rgb(t.drawable) ? 3 : 1;
    const bool alpha = gimp_drawable_has_alpha(t.drawable);
    const int bytes = layer->planes + (alpha ? 1 : 0);
    std::vector<uint8_t> packed((size_t)width * height * bytes);
    GeglBuffer* buffer = gimp_drawable_get_buffer(t.drawable);
    const GeglRectangle rect = {x, y, width, height};
    gegl_buffer_get(buffer, &rect, 1.0, PixelFormat(t.drawable), packed.data(), GEGL_AUTO_ROWSTRIDE,
                    GEGL_ABYSS_NONE);
    g_object_unref(buffer);
    SplitPixels(packed, layer->planes, alpha, layer);
}

// Reads the selection's coverage under a rectangle of the layer: linear
// coverage, not gamma encoded, as the module's mask is.
std::vector<uint8_t> ReadSelection(const DrawableTarget& t, gint x, gint y, gint width, gint height) {
    std::vector<uint8_t> mask((size_t)width * height, 0);
    GeglBuffer* buffer = gimp_drawable_get_buffer(gimp_image_get_selection(t.image));
    const GeglRectangle rect = {t.offsetX + x, t.offsetY + y, width, height};
    gegl_buffer_get(buffer, &rect, 1.0, babl_format("Y u8"), mask.data(), GEGL_AUTO_ROWSTRIDE,
                    GEGL_ABYSS_NONE);
    g_object_unref(buffer);
    return mask;
}

}  // namespace

bool FindTarget(gint32 image, gint32 drawable, DrawableTarget* t, std::string* error) {
    t->image = image;
    t->drawable = drawable;
    if (!gimp_drawable_is_rgb(drawable) && !gimp_drawable_is_gray(drawable)) {
        *error = "Lustrata works on RGB and greyscale layers only";
        return false;
    }
    gimp_drawable_offsets(drawable, &t->offsetX, &t->offsetY);
    const gint width = gimp_drawable_width(drawable), height = gimp_drawable_height(drawable);
    if (width > kLargestSide || height > kLargestSide) {
        *error = "Lustrata works on layers up to " + std::to_string((int)kLargestSide) +
                 " pixels a side; this one is " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    t->selection = !gimp_selection_is_empty(image);
    if (!gimp_drawable_mask_intersect(drawable, &t->x, &t->y, &t->width, &t->height) || t->width <= 0 ||
        t->height <= 0) {
        *error = "The selection does not cover any part of the layer: nothing to do";
        return false;
    }
    return true;
}

void ReadTarget(const DrawableTarget& t, LayerPixels* layer, std::vector<uint8_t>* mask, bool* blendByMask) {
    ReadTargetPart(t, 0, 0, gimp_drawable_width(t.drawable), gimp_drawable_height(t.drawable), layer, mask);
    *blendByMask = !t.selection;
}

void ReadTargetPart(const DrawableTarget& t, gint x, gint y, gint width, gint height, LayerPixels* part,
                    std::vector<uint8_t>* mask) {
    ReadPixels(t, x, y, width, height, part);
    // Without a selection a layer's alpha selects, as on the command line.
    *mask = t.selection ? ReadSelection(t, x, y, width, height) : part->alpha;
}

std::vector<uint8_t> InterleavedPixels(const LayerPixels& layer) {
    if (layer.alpha.empty()) return layer.colour;
    const size_t count = (size_t)layer.width * layer.height;
    std::vector<uint8_t> packed(count * (layer.planes + 1));
    uint8_t* p = packed.data();
    const uint8_t* c = layer.colour.data();
    for (size_t i = 0; i < count; ++i) {
        for (int k = 0; k < layer.planes; ++k) *p++ = *c++;
        *p++ = layer.alpha[i];
    }
    return packed;
}

void WriteTarget(const DrawableTarget& t, const LayerPixels& layer) {
    const std::vector<uint8_t> packed = InterleavedPixels(layer);
    const int bytes = layer.planes + (layer.alpha.empty() ? 0 : 1);
    GeglBuffer* shadow = gimp_drawable_get_shadow_buffer(t.drawable);
    const GeglRectangle rect = {t.x, t.y, t.width, t.height};
    const size_t from = ((size_t)t.y * layer.width + t.x) * bytes;
    gegl_buffer_set(shadow, &rect, 0, PixelFormat(t.drawable), packed.data() + from, layer.width * bytes);
    g_object_unref(shadow);
    // GIMP blends the shadow through the selection and records one undo step.
    gimp_drawable_merge_shadow(t.drawable, TRUE);
    gimp_drawable_update(t.drawable, t.x, t.y, t.width, t.height);
}
