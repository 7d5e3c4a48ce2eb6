// The options of the commands that write a picture: --format, --quality,
// --compression and --background.
#pragma once
#include <string>

#include "image_files.h"

namespace CLI {
class App;
}

struct OutputOptions {
    std::string format;  // "" for the output's extension
    int quality = 92;
    int compression = 1;
    std::string background = "white";
};

// Adds the options to a command; with picture false only --compression
// (the height map is always 16-bit PNG).
void AddOutputOptions(CLI::App* command, OutputOptions* options, bool picture);

// Checks --format and --background before anything is read (a usage
// error when they are wrong).
bool CheckOutputOptions(const OutputOptions& options, std::string* error);

// The write options for an output path ("-" for standard output).
bool ResolveOutputOptions(const OutputOptions& options, const std::string& path, ImageWriteOptions* out,
                          std::string* error);
