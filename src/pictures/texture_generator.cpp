// STUB: replaced by the texture generator.
#include "texture_generator.h"
void RegenerateTexture(FilterGlobals*) {}
