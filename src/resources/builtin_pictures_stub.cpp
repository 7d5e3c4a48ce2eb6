// STUB: replaced by the generated built-in pictures.
#include "../pictures/builtin_pictures.h"
const uint8_t* BuiltinPicture(int, size_t* size) {
    *size = 0;
    return nullptr;
}
