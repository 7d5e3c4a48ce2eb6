// Opening a picture file for reading. Windows finds file names regardless of
// letter case, and presets name their pictures in lower case; the portable
// build gives the same result on a case-sensitive file system by looking the
// name up in its folder without regard to case when the exact name is absent.
#pragma once
#include <stdio.h>

// The opened file ("rb"), or null.
FILE* OpenPictureFile(const char* path);
