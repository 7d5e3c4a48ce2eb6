// STUB: replaced by the render set-up.
#include "render_setup.h"
void RenderSetUp(FilterGlobals*) {}
void BuildLightKernel(FilterGlobals*, int32, LightKernel*) {}
void BuildOnceTables(FilterGlobals*) {}
void CopyEnvironment(FilterGlobals*) {}
void CopyTexture(FilterGlobals*) {}
