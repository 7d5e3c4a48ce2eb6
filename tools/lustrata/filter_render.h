// The pieces of a render that render, heightmap and demo share: settings
// from --set, the selection from --mask, the filter rectangle, and a render
// through the host library.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "image_files.h"

// Defaults, then each NAME=VALUE in order, then the derived light fields.
bool BuildSettings(const std::vector<std::string>& sets, FilterSettings* s, std::string* error);

// The selection of the picture for a --mask value. *mask stays empty when
// the whole image is selected.
bool ChooseSelection(const std::string& maskOption, const Picture& picture, std::vector<uint8_t>* mask,
                     std::string* error);

// The note for an input with neither alpha nor --mask, whose whole image
// is the selection; "" when the selection was given.
std::string WholeImageNote(const std::string& maskOption, const Picture& picture, const std::string& input);

// Parses LEFT,TOP,RIGHT,BOTTOM (right and bottom exclusive) and checks that
// it is non-empty and inside a width x height image.
bool ParseFilterRect(const std::string& text, int32_t width, int32_t height, Rect* rect, std::string* error);

// Runs the filter over the picture through the host library. The alpha
// channel passes to *out unchanged.
bool RenderPicture(Picture in, const FilterSettings& s, const std::vector<uint8_t>& mask, Rect rect,
                   bool autoMask, bool quiet, Picture* out, std::string* error);

class OutputFile;

// Opens the output aside, then readies the module for the render: the clock
// fixed at the seed when one is given, and the look's pictures stored.
// Fails with one line in *error when the output cannot be opened.
bool OpenOutputForRender(const std::string& output, bool haveSeed, uint32_t seed, const FilterSettings& s,
                         OutputFile* file, std::string* error);

// Encodes and writes a picture through an already opened output file.
bool WritePicture(OutputFile* file, const Picture& picture, const ImageWriteOptions& options,
                  std::string* error);
