// The pictures the user picks in the dialog's wells: a file chooser, the
// pictures folder learnt from the path, the picture loaded.
#pragma once
#include "../core/globals.h"

// False when there is no canvas or the user cancels.
bool ChooseEnvironmentPicture(FilterGlobals* g);
bool ChooseTexturePicture(FilterGlobals* g);
