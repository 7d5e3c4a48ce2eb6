// The demo command: a built-in sample picture, rendered with the default look.
#pragma once
#include <string>

#include "image_files.h"

// The sample: a soft landscape-like gradient, and as its selection the word
// LUSTRATA in anti-aliased block letters (one coverage byte per pixel).
void MakeDemoPicture(Picture* picture, std::vector<uint8_t>* selection);

// `lustrata demo`; returns the exit code.
int RunDemoCommand(const std::string& output, bool quiet);
