// The preview services: displayPixels, which checks the pixel map, records
// what it was asked to show and draws it where there is a window system, and
// the colour services' choose-colour request, answered with the colour a
// test or the host program set.
#include <string.h>

#include "host_internal.h"

OSErr PI_CALL HostDisplayPixels(const PSPixelMap* source, const VRect* srcRect, int32 dstRow, int32 dstCol,
                                void* platformContext) {
    HostSession* s = activeSession;
    if (CheckingModule(s) && s->selector != filterSelectorStart)
        AddViolation(s, "displayPixels was called during selector " + std::to_string(s->selector));
    if (s == nullptr || source == nullptr || srcRect == nullptr || source->version != 1 ||
        source->baseAddr == nullptr)
        return kHostParamErr;
    const VRect& b = source->bounds;
    const VRect& r = *srcRect;
    int32 planes = 0;
    if (source->imageMode == plugInModeRGBColor) planes = 3;
    if (source->imageMode == plugInModeGrayScale) planes = 1;
    if (planes == 0 || r.top < b.top || r.left < b.left || r.bottom > b.bottom || r.right > b.right ||
        r.bottom <= r.top || r.right <= r.left || source->colBytes < 1 || source->planeBytes < 1 ||
        (planes - 1) * source->planeBytes >= source->colBytes || source->rowBytes < 1)
        return kHostParamErr;

    HostDisplay shown;
    shown.srcRect = r;
    shown.bounds = b;
    shown.imageMode = source->imageMode;
    shown.dstRow = dstRow;
    shown.dstCol = dstCol;
    shown.platformContext = (intptr_t)platformContext;
    shown.image.width = r.right - r.left;
    shown.image.height = r.bottom - r.top;
    shown.image.planes = planes;
    shown.image.pixels.resize((size_t)shown.image.width * shown.image.height * planes);
    const uint8* base = (const uint8*)source->baseAddr;
    uint8* to = shown.image.pixels.data();
    for (int32 y = r.top; y < r.bottom; ++y) {
        const uint8* row = base + (intptr_t)(y - b.top) * source->rowBytes;
        for (int32 x = r.left; x < r.right; ++x) {
            const uint8* pixel = row + (intptr_t)(x - b.left) * source->colBytes;
            for (int32 k = 0; k < planes; ++k) *to++ = pixel[k * source->planeBytes];
        }
    }
    DrawHostPixels(shown.image.pixels.data(), shown.image.height, shown.image.width, planes, dstRow, dstCol,
                   platformContext);
    s->lastDisplay = shown;
    ++s->displayCount;
    return noErr;
}

OSErr PI_CALL HostColorServices(ColorServicesInfo* info) {
    HostSession* s = activeSession;
    if (s == nullptr || info == nullptr) return kHostParamErr;
    HostColourRequest request;
    request.infoSize = info->infoSize;
    request.selector = info->selector;
    request.sourceSpace = info->sourceSpace;
    request.resultSpace = info->resultSpace;
    for (int k = 0; k < 4; ++k) request.components[k] = info->colorComponents[k];
    if (info->selector == plugIncolorServicesChooseColor && info->selectorParameter.pickerPrompt != nullptr) {
        const uint8* prompt = info->selectorParameter.pickerPrompt;
        request.prompt.assign((const char*)prompt + 1, prompt[0]);
    }
    s->colourRequests.push_back(request);
    // The block is 36 bytes in 32-bit builds; a 64-bit module may give that
    // size or its own (wider pointers), both are read through the same record.
    if (info->infoSize < 36 || info->selector != plugIncolorServicesChooseColor) return kHostParamErr;
    // A refusal leaves the block as it came.
    if (s->options.colourPickError != noErr) return s->options.colourPickError;
    for (int k = 0; k < 3; ++k) info->colorComponents[k] = s->options.pickedColour[k];
    info->resultSpace = plugIncolorServicesRGBSpace;
    return noErr;
}
