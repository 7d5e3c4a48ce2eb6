// The command line's image files: reading PNG, JPEG, TIFF, WebP, BMP, TGA
// and PNM (from a path or "-" for standard input) into 8-bit pixels with
// their ICC profile and resolution, and writing PNG, JPEG, TIFF, WebP, BMP
// and TGA with them. Sizes are checked from the header before any pixel is
// decoded (image_limits.h); every failure is one line naming the file, its
// format and what is wrong.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "image_limits.h"

enum class ImageFormat { Unknown, Png, Jpeg, Tiff, Webp, Bmp, Tga, Pnm };

// What a file carries besides its pixels.
struct ImageMetadata {
    std::vector<uint8_t> iccProfile;  // empty when none
    bool hasResolution = false;
    double xPixelsPerInch = 0;
    double yPixelsPerInch = 0;
};

// A picture in memory: interleaved planes, rows top to bottom, and an
// optional alpha channel kept apart from the planes.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t planes = 0;           // 1 greyscale, 3 RGB
    std::vector<uint8_t> pixels;  // width * height * planes
    std::vector<uint8_t> alpha;   // width * height, or empty when none
    ImageMetadata metadata;
};

// How a picture is written.
struct ImageWriteOptions {
    ImageFormat format = ImageFormat::Unknown;  // Unknown: by the file's extension
    int quality = 92;                           // JPEG and WebP, 1..100
    int compression = 1;                        // PNG and TIFF zlib level, 0..9
    uint8_t background[3] = {255, 255, 255};    // under alpha, for formats without it
};

// Reads an image file; "-" reads standard input. `what` names the file's
// role in messages ("input", "mask"). A 16-bit file is reduced to 8 bits
// with a note on standard error.
bool ReadImageFile(const std::string& path, const char* what, Picture* out, std::string* error);

// Decodes a whole file held in memory; `name` is used in messages.
bool DecodeImageBytes(const uint8_t* data, size_t size, const std::string& name, Picture* out,
                      std::string* error);

// Reads a selection file as one coverage byte per pixel (colour files are
// reduced to grey, alpha is ignored); it must be width x height.
bool ReadMaskFile(const std::string& path, int32_t width, int32_t height, std::vector<uint8_t>* mask,
                  std::string* error);
// The same for a picture already read from path (its samples are taken).
bool MaskFromPicture(Picture* picture, const std::string& path, int32_t width, int32_t height,
                     std::vector<uint8_t>* mask, std::string* error);

// The format of an output: --format's NAME when given, else the extension of
// path. "-" (standard output) needs a NAME.
bool ChooseOutputFormat(const std::string& path, const std::string& name, ImageFormat* format,
                        std::string* error);

// The formats ChooseOutputFormat takes, for help texts: "png, jpeg, ...".
const char* OutputFormatNames();
const char* FormatName(ImageFormat format);

// Parses --background: "white", "black", "#RRGGBB" or "R,G,B" (0..255).
bool ParseBackgroundColour(const std::string& text, uint8_t rgb[3], std::string* error);

// Encodes the picture in options.format. Alpha is kept where the format
// holds it (PNG, TIFF, WebP, BMP, TGA); for JPEG the picture is flattened
// over the background. The metadata goes where the format holds it.
bool EncodeImage(const Picture& picture, const ImageWriteOptions& options, std::vector<uint8_t>* bytes,
                 std::string* error);

// Encodes 16-bit greyscale samples (row by row, width * height) as PNG at
// the options' compression level.
bool EncodeGrey16Png(int32_t width, int32_t height, const std::vector<uint16_t>& samples,
                     const ImageWriteOptions& options, std::vector<uint8_t>* bytes, std::string* error);

// Short forms with the defaults: a picture read for any role, and encoded
// with the default options in a format.
using OutputFormat = ImageFormat;
bool LoadPicture(const std::string& path, Picture* out, std::string* error);
bool EncodePicture(const Picture& picture, ImageFormat format, std::vector<uint8_t>* bytes,
                   std::string* error);

// The bytes of a regular file (or of standard input for "-"), read as an
// image file is: a FIFO, device or folder is refused without waiting.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

// A file name for messages: in single quotes, control characters as \xNN.
std::string QuotedName(const std::string& name);
// The text with every control character (C1 ones included) and every byte
// that is not part of well-formed UTF-8 written as \xNN.
std::string EscapeControlCharacters(const std::string& text);
