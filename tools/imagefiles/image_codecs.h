// Inside the image-file layer: one decoder and one encoder per format, on
// interleaved 8-bit samples. Decoders report only what is wrong; the caller
// adds the file's name and format.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "image_files.h"

// A decoded picture before its alpha is split off.
struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    int channels = 0;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    std::vector<uint8_t> samples;
    bool wasSixteenBit = false;
    ImageMetadata metadata;
};

// What an encoder is given: samples prepared for the format (channels as
// above), and the options and metadata to write.
struct EncodeInput {
    int32_t width;
    int32_t height;
    int channels;
    const uint8_t* samples;
    const ImageMetadata* metadata;
    const ImageWriteOptions* options;
};

// Checks the limits and sizes out->samples for width x height x channels;
// false with *error set (limits, or memory refused).
bool AllocateSamples(int64_t width, int64_t height, int channels, DecodedImage* out, std::string* error);

bool DecodePng(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);
// The two ways DecodePng takes: the quick reader of the common 8-bit PNG
// (false: not such a file, or not exactly as expected; out is then as it
// was), and libpng for every PNG.
bool DecodePngQuickly(const uint8_t* data, size_t size, DecodedImage* out);
bool DecodePngWithLibpng(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);
bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);
bool DecodeTiff(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);
bool DecodeWebp(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);
bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);
// TGA through stb, built with that format only; PNM read here.
bool DecodeTga(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);
bool DecodePnm(const uint8_t* data, size_t size, DecodedImage* out, std::string* error);
// True when stb's TGA reader takes the header (TGA has no signature).
bool LooksLikeTga(const uint8_t* data, size_t size);

bool EncodePng(const EncodeInput& in, std::vector<uint8_t>* bytes, std::string* error);

// Rows for the default PNG writer (level 1): Sub-filtered, run-length
// deflated in bands on every thread.
struct BandedPngRows {
    int32_t width, height;
    int bitDepth, colourType, channels;
    const uint8_t* rows;
    size_t stride;
    const ImageMetadata* metadata;
};
bool WriteBandedPng(const BandedPngRows& in, std::vector<uint8_t>* bytes, std::string* error);
bool EncodeJpeg(const EncodeInput& in, std::vector<uint8_t>* bytes, std::string* error);
bool EncodeTiff(const EncodeInput& in, std::vector<uint8_t>* bytes, std::string* error);
bool EncodeWebp(const EncodeInput& in, std::vector<uint8_t>* bytes, std::string* error);
// BMP and TGA through stb's writer (grey and grey + alpha expanded first).
bool EncodeBmp(const EncodeInput& in, std::vector<uint8_t>* bytes, std::string* error);
bool EncodeTga(const EncodeInput& in, std::vector<uint8_t>* bytes, std::string* error);

// Set by the interrupt handler (output_file.h); decoders stop between rows.
bool DecodingInterrupted();
