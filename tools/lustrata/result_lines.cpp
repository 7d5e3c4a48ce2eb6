// One JSON line per result.
#include "result_lines.h"

#include <stdio.h>

#include "settings_options.h"

namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0.
size_t Utf8SequenceLength(const std::string& text, size_t i) {
    const unsigned char c = (unsigned char)text[i];
    if (c < 0x80) return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xbf;  // the second byte's range
    if (c >= 0xc2 && c <= 0xdf) {
        length = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        length = 3;
        if (c == 0xe0) low = 0xa0;   // no overlong forms
        if (c == 0xed) high = 0x9f;  // no surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
        length = 4;
        if (c == 0xf0) low = 0x90;
        if (c == 0xf4) high = 0x8f;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = (unsigned char)text[i + k];
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) return 0;
    }
    return length;
}

}  // namespace

std::string ValidUtf8(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\xef\xbf\xbd";
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

std::string ResultJsonLine(const std::string& input, const std::string& output, bool ok,
                           const std::string& error, double seconds) {
    char number[32];
    snprintf(number, sizeof number, "%.3f", seconds < 0 ? 0.0 : seconds);
    std::string line = "{\"input\": " + JsonString(ValidUtf8(input)) +
                       ", \"output\": " + JsonString(ValidUtf8(output)) + ", \"status\": \"" +
                       (ok ? "ok" : "failed") + "\"";
    if (!ok) line += ", \"error\": " + JsonString(ValidUtf8(error));
    return line + ", \"seconds\": " + number + "}\n";
}
