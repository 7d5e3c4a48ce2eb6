// Marks the functions the module exports: the entry point, the clock fixer
// and the dialog procedure.
#pragma once

#if defined(_WIN32) && defined(LUSTRATA_BUILDING_DLL)
#define LUSTRATA_EXPORT __declspec(dllexport)
#else
#define LUSTRATA_EXPORT
#endif
