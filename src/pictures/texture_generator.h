// Procedural textures drawn into the texture canvas.
#pragma once
#include "../core/globals.h"

void RegenerateTexture(FilterGlobals* g);
