// The render set-up that precedes every render, full size or preview.
#pragma once
#include "../core/globals.h"

void RenderSetUp(FilterGlobals* g);
void BuildLightKernel(FilterGlobals* g, int32 angle, LightKernel* slot);
void BuildOnceTables(FilterGlobals* g);
void CopyEnvironment(FilterGlobals* g);
void CopyTexture(FilterGlobals* g);
