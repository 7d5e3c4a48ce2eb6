// The run's pictures at its start: the canvases with the remembered
// environment and texture pictures, or the built-in ones.
#pragma once
#include "../core/globals.h"

// The texture canvas: the remembered texture picture when the texture is a
// picture, else the generated texture.
void MakeTextureCanvas(FilterGlobals* g);
// The environment canvas: the remembered environment picture, turned by the
// record's turns.
void MakeEnvironmentCanvas(FilterGlobals* g);
