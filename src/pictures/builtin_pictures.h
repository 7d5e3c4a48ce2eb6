// The module's built-in pictures (bitmap resources 204, 206 and 207), as
// device-independent bitmaps: a BITMAPINFOHEADER, the colour table if any,
// then the pixel rows. The Windows build reads them from its resources, the
// native build from the same bytes compiled in.
#pragma once
#include <stddef.h>
#include <stdint.h>

const uint8_t* BuiltinPicture(int id, size_t* size);
