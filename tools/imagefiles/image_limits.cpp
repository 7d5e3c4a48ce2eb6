// The size limits, checked from a file's header before its pixels.
#include "image_limits.h"

#include <new>

#include "image_codecs.h"

// Decides from the claimed size alone whether a picture may be decoded, and puts the reason for a
// refusal in *error as a phrase about "it", ready to follow a file's name. The sides are tested
// first, which bounds the products tested after them. The file-size check and the allocation both
// start with this same test, so neither does its own arithmetic on an unbounded size.
bool CheckImageLimits(int64_t width, int64_t height, int channels, std::string* error) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    const std::string prefix = "it ";
    if (width < 1 || height < 1) {
        *error = prefix + "has no pixels (" + size + ")";
        return false;
    }
    if (width > kMaxImageSide || height > kMaxImageSide) {
        *error =
            prefix + "is " + size + " pixels; the largest side taken is " + std::to_string(kMaxImageSide);
        return false;
    }
    if (width * height > kMaxImagePixels) {
        *error = prefix + "is " + size + " pixels; at most " + std::to_string(kMaxImagePixels) + " are taken";
        return false;
    }
    // Four channels at 30000 x 30000 take 3600000000 bytes and pass; five would take 4500000000
    // and be refused.
    if (width * height * channels > kMaxImageBytes) {
        *error = prefix + "would take " + std::to_string(width * height * channels >> 20) +
                 " MiB to decode; at most " + std::to_string(kMaxImageBytes >> 20) + " MiB are taken";
        return false;
    }
    return true;
}

bool CheckClaimFitsFile(int64_t width, int64_t height, int bitsPerPixel, int64_t maxExpansion,
                        size_t fileBytes, std::string* error) {
    // Limits first, so that the products below stay small.
    if (!CheckImageLimits(width, height, 1, error)) return false;
    // Rounds up to whole bytes: 10 x 1 pixels at 1 bit give 17 / 8 = 2.
    const int64_t rawBytes = (width * height * bitsPerPixel + 7) / 8;
    // The division rounds down, in the file's favour; maxExpansion must not be zero.
    if (rawBytes / maxExpansion <= (int64_t)fileBytes) return true;
    *error = "it claims " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels, more than its " + std::to_string(fileBytes) +
             " bytes can hold: the file is truncated or damaged";
    return false;
}

const char* ImageLimitsText() {
    return "Pictures may have up to 30000 pixels a side and 900000000 pixels, decode to at most 4 GiB, "
           "and files are read up to 4 GiB";
}

bool AllocateSamples(int64_t width, int64_t height, int channels, DecodedImage* out, std::string* error) {
    if (!CheckImageLimits(width, height, channels, error)) return false;
    try {
        out->samples.assign((size_t)width * (size_t)height * (size_t)channels, 0);
    } catch (const std::bad_alloc&) {
        *error = "out of memory for " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    // Set only once the buffer exists, so a refusal leaves the old size in place.
    out->width = (int32_t)width;
    out->height = (int32_t)height;
    out->channels = channels;
    return true;
}
