// The environment and texture canvases of a run: made at start from the
// built-in pictures, loaded from picture files, turned, reduced.
#pragma once
#include "../core/globals.h"

// The canvases with the built-in pictures (the filter's run puts the
// remembered ones in); false when there is no record or no memory.
bool NewTextureCanvas(FilterGlobals* g);
bool NewEnvironmentCanvas(FilterGlobals* g);
void DeleteCanvases(FilterGlobals* g);
int32 LoadEnvironmentPicture(FilterGlobals* g, const char* path);  // 0 or 99
int32 LoadTexturePicture(FilterGlobals* g, const char* path);      // 0 or 99
void BuildReducedCopies(FilterGlobals* g);
void ApplyEnvironmentTurns(FilterGlobals* g);
void TurnEnvironmentOnce(FilterGlobals* g);
// The texture preset that stands for a texture picture.
const int32 kTexturePresetPicture = 13;
