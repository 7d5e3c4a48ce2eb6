// The built-in pictures of the native build: the same DIB bytes as the
// Windows bitmap resources, compiled in from the generated arrays.
#include "builtin_picture_data.h"
#include "pictures/builtin_pictures.h"

const uint8_t* BuiltinPicture(int id, size_t* size) {
    switch (id) {
        case 204:
            *size = sizeof(kBuiltinPicture204);
            return kBuiltinPicture204;
        case 206:
            *size = sizeof(kBuiltinPicture206);
            return kBuiltinPicture206;
        case 207:
            *size = sizeof(kBuiltinPicture207);
            return kBuiltinPicture207;
        default:
            *size = 0;
            return nullptr;
    }
}
