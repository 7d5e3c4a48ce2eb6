// Feeds arbitrary bytes to the picture loader, both as a whole file and as a
// bare DIB, and scales whatever decodes the way environment pictures are.
#include <stddef.h>
#include <stdint.h>

#include "pictures/bitmap_decoder.h"
#include "pictures/picture_scaling.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Canvas* base = NewCanvas(64, 64);
    Canvas* picture = DecodePicture(data, size);
    if (picture != nullptr) DrawScaledPicture(picture, base, 64, 64);
    DeleteCanvas(picture);
    picture = DecodeDib(data, size);
    if (picture != nullptr) DrawScaledPicture(picture, base, 64, 64);
    DeleteCanvas(picture);
    DeleteCanvas(base);
    return 0;
}
