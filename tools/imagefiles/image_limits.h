// The limits every image file is held to, checked from its header before
// any pixel is decoded. The host takes pictures up to 30000 pixels a side;
// the largest such picture, with alpha, still fits the memory limit.
#pragma once
#include <stdint.h>

#include <string>

enum : int64_t {
    kMaxImageSide = 30000,                            // pixels on either side
    kMaxImagePixels = kMaxImageSide * kMaxImageSide,  // width x height
    kMaxImageBytes = (int64_t)4 << 30,                // decoded samples, 8 bits each
    kMaxImageFileBytes = (int64_t)4 << 30,            // a file read whole into memory
};

// Checks a header's size against the limits: channels is the number of
// 8-bit samples per pixel the decoder will produce. On failure *error says
// which limit and the picture's size.
bool CheckImageLimits(int64_t width, int64_t height, int channels, std::string* error);

// Checks that a file of fileBytes can hold the pixels its header claims:
// bitsPerPixel of raw data each, which its compression can expand at most
// maxExpansion times. A tiny file claiming a huge picture is refused before
// anything is allocated for it.
bool CheckClaimFitsFile(int64_t width, int64_t height, int bitsPerPixel, int64_t maxExpansion,
                        size_t fileBytes, std::string* error);

// The limits in one sentence, for the help text.
const char* ImageLimitsText();
