// Renders one golden case through a host session.
#pragma once
#include "golden_cases.h"

// Prepares the settings record of a case: defaults, the case's look, then the
// light angles derived from the directions.
void MakeGoldenSettings(const GoldenCase& c, FilterSettings* s);

// Runs the case through entry (a fresh host session each time) and returns
// the result code; out receives the filtered image.
int16 RenderGoldenCase(EntryPointProc entry, const GoldenCase& c, HostImage* out);
