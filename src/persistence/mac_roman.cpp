#include "mac_roman.h"

namespace {

// Codes 128..255; codes below 128 map to themselves.
const uint8 kUpperHalf[128] = {
    1,   1,   44,  196, 44,  201, 160, 160, 94,  228, 1,   1,   206, 1,   1,   1,    // 128
    1,   212, 213, 210, 211, 165, 1,   1,   126, 170, 1,   62,  207, 1,   1,   1,    // 144
    1,   193, 162, 163, 219, 180, 124, 164, 172, 169, 187, 199, 194, 173, 168, 1,    // 160
    161, 177, 1,   1,   1,   181, 166, 165, 252, 1,   188, 200, 1,   1,   1,   192,  // 176
    203, 231, 229, 204, 128, 129, 174, 130, 233, 131, 230, 232, 237, 234, 235, 236,  // 192
    1,   132, 241, 238, 239, 205, 133, 215, 175, 244, 242, 243, 134, 1,   1,   167,  // 208
    136, 135, 137, 139, 138, 140, 190, 141, 143, 142, 144, 145, 147, 146, 148, 149,  // 224
    182, 150, 152, 151, 153, 155, 154, 214, 191, 157, 156, 158, 159, 1,   1,   216,  // 240
};

// A Mac code becomes the lowest Windows code that maps to it; a Mac code that
// no Windows code maps to passes unchanged.
uint8 MacRomanToWindows(uint8 mac) {
    for (int code = 0; code < 256; ++code) {
        if (WindowsToMacRoman((uint8)code) == mac) return (uint8)code;
    }
    return mac;
}

}  // namespace

uint8 WindowsToMacRoman(uint8 code) {
    return code < 128 ? code : kUpperHalf[code - 128];
}

void MacRomanNameToWindows(char* name) {
    for (char* p = name; *p != '\0'; ++p) *p = (char)MacRomanToWindows((uint8)*p);
}
