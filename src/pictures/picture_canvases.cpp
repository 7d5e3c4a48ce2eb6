// STUB: replaced by the picture canvases.
#include "picture_canvases.h"
void MakeTextureCanvas(FilterGlobals*) {}
void MakeEnvironmentCanvas(FilterGlobals*) {}
void DeleteCanvases(FilterGlobals*) {}
int32 LoadEnvironmentPicture(FilterGlobals*, const char*) { return 99; }
int32 LoadTexturePicture(FilterGlobals*, const char*) { return 99; }
void BuildReducedCopies(FilterGlobals*) {}
void ApplyEnvironmentTurns(FilterGlobals*) {}
void TurnEnvironmentOnce(FilterGlobals*) {}
bool ChooseEnvironmentPicture(FilterGlobals*) { return false; }
bool ChooseTexturePicture(FilterGlobals*) { return false; }
