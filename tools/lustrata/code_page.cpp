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

// Only 128..159 need the table; elsewhere a 1252 code equals its Unicode number. 0x80 gives
// U+20AC, while 0xE9 stays U+00E9.
uint32_t UnicodeOf(unsigned char c) {
    return c >= 128 && c < 160 ? kHighCodes[c - 128] : c;
}

// Three bytes are enough because the values come from UnicodeOf, whose table is 16 bits wide.
// U+20AC becomes E2 82 AC.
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

// The length of the well-formed UTF-8 sequence at text[i], or 0.
size_t Utf8SequenceLength(const std::string& text, size_t i) {
    const unsigned char c = (unsigned char)text[i];
    if (c < 0x80) return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xbf;  // the second byte's range
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (c >= 0xc2 && c <= 0xdf) {
        length = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        length = 3;
        if (c == 0xe0) low = 0xa0;   // no overlong forms
        if (c == 0xed) high = 0x9f;  // no surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
        length = 4;
        // A smaller second byte would encode a value below U+10000, which belongs in three bytes.
        if (c == 0xf0) low = 0x90;
        if (c == 0xf4) high = 0x8f;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed, and this test keeps the loop
    // below inside the string.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = (unsigned char)text[i + k];
        // Only the second byte has a narrowed range; later ones take the full 0x80..0xBF.
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) return 0;
    }
    return length;
}

}  // namespace

std::string WindowsNameToUtf8(const std::string& name) {
    std::string out;
    for (char c : name) AppendUtf8(&out, UnicodeOf((unsigned char)c));
    return out;
}

// Decodes one character at a time and looks for the byte that UnicodeOf maps to it. On false, *out
// may already hold the characters converted so far.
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
        // i + more is the index of the character's last byte, so it must be below the size.
        if (more > 0 && i + more >= name.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned char d = (unsigned char)name[i + k];
            if ((d & 0xC0) != 0x80) return false;
            u = (u << 6) | (d & 0x3F);
        }
        // For example, C1 81 decodes to 0x41, which one byte could hold, and is refused.
        if ((more == 1 && u < 0x80) || (more == 2 && u < 0x800)) return false;  // overlong
        i += 1 + more;
        int code = -1;
        // Searching through UnicodeOf keeps both directions in step with one table. U+20AC finds
        // 128; U+0080 finds nothing, since that slot holds another character, and the name is
        // refused.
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
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string ValidUtf8(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            // These three bytes are U+FFFD. Only one input byte is skipped, so E2 82 41 gives two
            // replacements and then keeps the 'A'.
            out += "\xef\xbf\xbd";
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}
