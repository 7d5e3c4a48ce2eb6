// Renders one golden case through a host session.
#pragma once
#include "golden_cases.h"

// Prepares the settings record of a case: defaults, the case's look, then the
// light angles derived from the directions.
void MakeGoldenSettings(const GoldenCase& c, FilterSettings* s);

// Makes the module find a picture path remembered under a value name
// ("ChromeFile", "TextureFile"); a null path removes the value.
typedef void (*RememberPictureProc)(const char* valueName, const char* path);

// Runs the case through entry (a fresh host session each time) and returns
// the result code; out receives the filtered image. The case's pictures are
// remembered as pictureFolder + file name before the run.
int16 RenderGoldenCase(EntryPointProc entry, const GoldenCase& c, const char* pictureFolder,
                       RememberPictureProc remember, HostImage* out);
