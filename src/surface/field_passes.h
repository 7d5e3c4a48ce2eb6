// The passes over the height field alone (70, 2 and 4), each done whole and
// split among the run's threads: the two smoothing passes in bands of
// columns that follow each other down (or up) the field, the profile mapping
// and texture relief in bands of rows. Every band count gives the cells of
// the row-by-row passes.
#pragma once
#include "../core/globals.h"

// Bands the field passes of this run are split into: 1 when the field is
// small or the run has one thread (the row-pass machine then does these
// passes row by row), otherwise at most one per thread of the crew.
int32 FieldPassBands(FilterGlobals* g);

// The whole downward (pass 70) or upward (pass 2) smoothing in bands of
// columns; bands is at most FieldPassBands(g) (1 runs on this thread).
void SmoothFieldDown(FilterGlobals* g, int32 bands);
void SmoothFieldUp(FilterGlobals* g, int32 bands);

// Pass 4 over field rows 0 .. H: profile mapping, then texture relief, in
// bands of rows.
void ProfileAndTextureField(FilterGlobals* g, int32 bands);
