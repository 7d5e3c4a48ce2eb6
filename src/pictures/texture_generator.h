// Procedural textures drawn into the texture canvas.
#pragma once
#include "../host/globals.h"

void RegenerateTexture(FilterGlobals* g);
