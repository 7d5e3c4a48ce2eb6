// The environment and texture canvases of a run: made at start from the
// built-in or remembered pictures, loaded from picture files, turned, reduced.
#pragma once
#include "../core/globals.h"

void MakeTextureCanvas(FilterGlobals* g);
void MakeEnvironmentCanvas(FilterGlobals* g);
void DeleteCanvases(FilterGlobals* g);
int32 LoadEnvironmentPicture(FilterGlobals* g, const char* path);  // 0 or 99
int32 LoadTexturePicture(FilterGlobals* g, const char* path);      // 0 or 99
void BuildReducedCopies(FilterGlobals* g);
void ApplyEnvironmentTurns(FilterGlobals* g);
void TurnEnvironmentOnce(FilterGlobals* g);
bool ChooseEnvironmentPicture(FilterGlobals* g);
bool ChooseTexturePicture(FilterGlobals* g);
