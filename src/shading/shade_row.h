// Pass 5: shading of one image row from the finished height field.
#pragma once
#include "../core/globals.h"

void StartShadingPass(FilterGlobals* g);
// Reads the source row in the record's inData and writes the row in outData.
void ShadeRow(FilterGlobals* g, int32 y);
