// Reading and writing picture files: PNG, JPEG, BMP, TGA and PNM in; PNG,
// BMP, TGA and JPEG out; 16-bit greyscale PNG for height fields.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

// The largest side the host interface can address (16-bit rectangles).
enum { kMaxPictureSide = 32767 };

// A picture in memory: interleaved planes, rows top to bottom, and an
// optional alpha channel kept apart from the planes.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    int32_t planes = 0;           // 1 greyscale, 3 RGB
    std::vector<uint8_t> pixels;  // width * height * planes
    std::vector<uint8_t> alpha;   // width * height, or empty when none
};

enum class OutputFormat { Png, Bmp, Tga, Jpeg };

// Loads a picture file. Fails with one line in *error on a missing,
// unreadable or unsupported file, or a side above kMaxPictureSide.
bool LoadPicture(const std::string& path, Picture* out, std::string* error);

// Loads a selection file as one coverage byte per pixel (colour files are
// reduced to grey); it must be width x height.
bool LoadMaskFile(const std::string& path, int32_t width, int32_t height, std::vector<uint8_t>* mask,
                  std::string* error);

// The output format named by the file's extension (case-insensitive).
bool OutputFormatFor(const std::string& path, OutputFormat* format, std::string* error);

// Encodes the picture; the alpha channel is kept when the format has one
// (PNG, BMP, TGA) and dropped for JPEG.
bool EncodePicture(const Picture& picture, OutputFormat format, std::vector<uint8_t>* bytes,
                   std::string* error);

// Encodes 16-bit greyscale samples (row by row, width * height) as PNG.
bool EncodePng16(int32_t width, int32_t height, const std::vector<uint16_t>& samples,
                 std::vector<uint8_t>* bytes, std::string* error);
