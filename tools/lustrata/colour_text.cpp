// Parsing and printing colours.
#include "colour_text.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <cctype>

// Reads the accepted colour forms into three 16-bit channels and prints such channels back as hex.
// ParseColourText picks the form by keyword, length or prefix, and leaves comma lists to
// ParseTriple. 8-bit channels are multiplied by 256, and ColourText relies on that to choose the
// short form.
const char kColourForms[] =
    "#RRGGBB, R,G,B (each 0..255), #RRRRGGGGBBBB, 16bit:R,G,B (each 0..65535), white or black";

namespace {

bool IsHex(const std::string& text) {
    return !text.empty() && strspn(text.c_str(), "0123456789abcdefABCDEF") == text.size();
}

// Three whole numbers 0..top separated by commas, nothing else.
bool ParseTriple(const std::string& text, long top, long v[3]) {
    const char* p = text.c_str();
    for (int k = 0; k < 3; ++k) {
        // strtol would accept leading spaces and a sign, so the first character must be a digit.
        if (*p < '0' || *p > '9') return false;
        char* end = nullptr;
        v[k] = strtol(p, &end, 10);
        // The length limit refuses long runs of leading zeros such as "000255". The last number
        // must end the text, the others must end at a comma.
        if (v[k] > top || end - p > 5 || *end != (k < 2 ? ',' : '\0')) return false;
        p = end + 1;
    }
    return true;
}

}  // namespace

bool ParseColourText(const std::string& text, uint16_t rgb[3], std::string* error) {
    long v[3] = {0, 0, 0};
    bool ok = true;
    if (strcasecmp(text.c_str(), "white") == 0 || strcasecmp(text.c_str(), "black") == 0) {
        const long c = std::tolower((unsigned char)text[0]) == 'w' ? 255 * 256 : 0;
        v[0] = v[1] = v[2] = c;
    } else if (text.size() == 7 && text[0] == '#' && IsHex(text.substr(1))) {
        const unsigned long x = strtoul(text.c_str() + 1, nullptr, 16);
        // The shifts are 16, 8 and 0, so #FF8000 gives 65280, 32768 and 0.
        for (int k = 0; k < 3; ++k) v[k] = (long)((x >> (16 - 8 * k)) & 0xFF) * 256;
    } else if (text.size() == 13 && text[0] == '#' && IsHex(text.substr(1))) {
        for (int k = 0; k < 3; ++k) v[k] = strtol(text.substr(1 + 4 * k, 4).c_str(), nullptr, 16);
    } else if (text.compare(0, 6, "16bit:") == 0) {
        ok = ParseTriple(text.substr(6), 65535, v);
    } else {
        ok = ParseTriple(text, 255, v);
        for (long& c : v) c *= 256;
    }
    if (!ok) {
        *error = std::string("expected a colour: ") + kColourForms;
        return false;
    }
    // rgb is written only once the whole text has parsed, so a failure leaves it unchanged.
    for (int k = 0; k < 3; ++k) rgb[k] = (uint16_t)v[k];
    return true;
}

std::string ColourText(const uint16_t rgb[3]) {
    char text[16];
    // With all low bytes zero, two digits a channel lose nothing: 65280, 32768, 0 prints as
    // #ff8000, which parses back to the same values.
    if ((rgb[0] & 0xFF) == 0 && (rgb[1] & 0xFF) == 0 && (rgb[2] & 0xFF) == 0) {
        snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0] >> 8, rgb[1] >> 8, rgb[2] >> 8);
    } else {
        snprintf(text, sizeof text, "#%04x%04x%04x", rgb[0], rgb[1], rgb[2]);
    }
    return text;
}
