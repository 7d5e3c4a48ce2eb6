// The module's own instance handle (HMODULE in the Windows build), for its
// resources and dialogs.
#pragma once

void* ModuleInstance();
