// The demo command: a built-in sample picture, rendered with the default look
// or with the look given by the same options as render.
#pragma once
#include <stdint.h>

#include <string>

#include "image_files.h"
#include "look_options.h"
#include "output_options.h"

constexpr int kDemoWidth = 720, kDemoHeight = 240;

struct DemoCommandOptions {
    std::string output = "lustrata-demo.png";
    std::string size;  // "WxH", or "" for the full 720 x 240
    LookOptions look;
    bool haveSeed = false;
    uint32_t seed = 0;
    bool quiet = false;
    OutputOptions write;  // --format, --quality, --compression, --background
};

// The sample: a soft landscape-like gradient, and as its selection the word
// LUSTRATA in anti-aliased block letters (one coverage byte per pixel). The
// word is scaled with the picture and stays centred.
void MakeDemoPicture(Picture* picture, std::vector<uint8_t>* selection, int width = kDemoWidth,
                     int height = kDemoHeight);

// Parses "WxH" (each side 16..4096); "" gives the full size.
bool ParseDemoSize(const std::string& text, int* width, int* height, std::string* error);

// `lustrata demo`; returns the exit code.
int RunDemoCommand(const DemoCommandOptions& options);
