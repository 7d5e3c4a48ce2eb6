// Code page 1252 <-> UTF-8 for picture names.
#include "code_page.h"

#include <stdint.h>

namespace {

// Unicode of the codes 128..159 of code page 1252; the unassigned five
// keep their own number.
const uint16_t kHighCodes[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

uint32_t UnicodeOf(unsigned char c) {
    return c >= 128 && c < 160 ? kHighCodes[c - 128] : c;
}

void AppendUtf8(std::string* out, uint32_t u) {
    if (u < 0x80) {
        *out += (char)u;
    } else if (u < 0x800) {
        *out += (char)(0xC0 | (u >> 6));
        *out += (char)(0x80 | (u & 0x3F));
    } else {
        *out += (char)(0xE0 | (u >> 12));
        *out += (char)(0x80 | ((u >> 6) & 0x3F));
        *out += (char)(0x80 | (u & 0x3F));
    }
}

}  // namespace

std::string WindowsNameToUtf8(const std::string& name) {
    std::string out;
    for (char c : name) AppendUtf8(&out, UnicodeOf((unsigned char)c));
    return out;
}

bool Utf8NameToWindows(const std::string& name, std::string* out) {
    out->clear();
    for (size_t i = 0; i < name.size();) {
        const unsigned char c = (unsigned char)name[i];
        uint32_t u = 0;
        int more = 0;
        if (c < 0x80) {
            u = c;
        } else if ((c & 0xE0) == 0xC0) {
            u = c & 0x1F;
            more = 1;
        } else if ((c & 0xF0) == 0xE0) {
            u = c & 0x0F;
            more = 2;
        } else {
            return false;  // four-byte characters are beyond code page 1252 anyway
        }
        if (more > 0 && i + more >= name.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned char d = (unsigned char)name[i + k];
            if ((d & 0xC0) != 0x80) return false;
            u = (u << 6) | (d & 0x3F);
        }
        if ((more == 1 && u < 0x80) || (more == 2 && u < 0x800)) return false;  // overlong
        i += 1 + more;
        int code = -1;
        for (int b = 0; b < 256 && code < 0; ++b) {
            if (UnicodeOf((unsigned char)b) == u) code = b;
        }
        if (code < 0) return false;
        *out += (char)code;
    }
    return true;
}

bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = (unsigned char)text[i];
        const int more = c < 0x80             ? 0
                         : (c & 0xE0) == 0xC0 ? 1
                         : (c & 0xF0) == 0xE0 ? 2
                         : (c & 0xF8) == 0xF0 ? 3
                                              : -1;
        if (more < 0 || (more > 0 && i + more >= text.size())) return false;
        for (int k = 1; k <= more; ++k) {
            if (((unsigned char)text[i + k] & 0xC0) != 0x80) return false;
        }
        i += 1 + more;
    }
    return true;
}
