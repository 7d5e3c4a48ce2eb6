// Binary PNM (P5 grey, P6 RGB) of any maximum value. Samples of 255 and
// 65535 are taken as they stand (16-bit ones keep their high byte, as in
// every 16-bit format); any other maximum is scaled exactly to 0..255,
// rounded to nearest, and values above it read as 255.
#include <string.h>

#include "image_codecs.h"

namespace {

bool IsSpace(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Skips white space and comments (from '#' to the end of the line).
void SkipSpace(const uint8_t* d, size_t n, size_t* pos) {
    while (*pos < n) {
        if (IsSpace(d[*pos])) {
            ++*pos;
        } else if (d[*pos] == '#') {
            while (*pos < n && d[*pos] != '\n' && d[*pos] != '\r') ++*pos;
        } else {
            return;
        }
    }
}

// A decimal number of at most 9 digits (larger values are refused later by
// the limits, so more digits are damage).
bool ReadNumber(const uint8_t* d, size_t n, size_t* pos, int64_t* value) {
    SkipSpace(d, n, pos);
    *value = 0;
    int digits = 0;
    while (*pos < n && d[*pos] >= '0' && d[*pos] <= '9') {
        if (++digits > 9) return false;
        *value = *value * 10 + (d[*pos] - '0');
        ++*pos;
    }
    return digits > 0;
}

}  // namespace

bool DecodePnm(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
    size_t pos = 2;
    int64_t width = 0, height = 0, maxValue = 0;
    if (!ReadNumber(data, size, &pos, &width) || !ReadNumber(data, size, &pos, &height) ||
        !ReadNumber(data, size, &pos, &maxValue) || pos >= size || !IsSpace(data[pos])) {
        *error = "damaged header";
        return false;
    }
    ++pos;  // the one white space character before the samples
    if (maxValue < 1 || maxValue > 65535) {
        *error = "the largest sample value " + std::to_string(maxValue) + " is outside 1..65535";
        return false;
    }
    const int channels = data[1] == '6' ? 3 : 1;
    const int bytesPerSample = maxValue > 255 ? 2 : 1;
    if (!CheckClaimFitsFile(width, height, 8 * channels * bytesPerSample, 1, size - pos, error) ||
        !AllocateSamples(width, height, channels, out, error))
        return false;
    const uint8_t* samples = data + pos;
    const size_t count = out->samples.size();
    if (maxValue == 255) {
        memcpy(out->samples.data(), samples, count);
    } else if (maxValue == 65535) {
        for (size_t i = 0; i < count; ++i) out->samples[i] = samples[2 * i];
    } else {
        for (size_t i = 0; i < count; ++i) {
            const uint32_t v =
                bytesPerSample == 1 ? samples[i] : (uint32_t)samples[2 * i] << 8 | samples[2 * i + 1];
            out->samples[i] = v >= (uint32_t)maxValue ? 255 : (uint8_t)((v * 255 + maxValue / 2) / maxValue);
        }
    }
    out->wasSixteenBit = bytesPerSample == 2;
    return true;
}
