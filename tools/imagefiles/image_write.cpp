// Writing image files: the format from --format or the extension, the
// samples prepared for what the format holds, and names for messages.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <strings.h>

#include <new>

#include "image_codecs.h"

namespace {

// Settles the output format, repacks a Picture into the channels that format holds and has the
// matching encoder fill a byte vector; storing those bytes is left to the caller. A format has to
// be chosen before EncodeImage is called, since it refuses Unknown. EncodeImage decides on grey
// and alpha first, because the packing, the flattening and the profile check all depend on that
// choice. The text helpers at the end make names printable, and the reading code uses them for its
// messages as well.
struct NamedFormat {
    const char* name;
    ImageFormat format;
};

// Output names and extensions; the first of each format is its name.
const NamedFormat kOutputNames[] = {
    {"png", ImageFormat::Png},   {"jpeg", ImageFormat::Jpeg}, {"jpg", ImageFormat::Jpeg},
    {"tiff", ImageFormat::Tiff}, {"tif", ImageFormat::Tiff},  {"webp", ImageFormat::Webp},
    {"bmp", ImageFormat::Bmp},   {"tga", ImageFormat::Tga},
};

// Compares the whole name without regard to case, so "PNG" and "Jpg" match. *format is left alone
// when nothing matches. PNM is not in the table, so it can be read but not asked for as output.
bool FormatOfName(const std::string& name, ImageFormat* format) {
    for (const NamedFormat& n : kOutputNames) {
        if (strcasecmp(name.c_str(), n.name) == 0) {
            *format = n.format;
            return true;
        }
    }
    return false;
}

// The largest colour profile each format is written with: what JPEG's 255
// APP2 markers hold, and for the others what the readers here take back.
size_t LargestProfile(ImageFormat f) {
    switch (f) {
        case ImageFormat::Jpeg:
            // A marker's length field allows 65535 bytes, of which 2 are the length itself and 14
            // the profile's label and chunk numbers. That leaves 65519, or 16707345 bytes over 255
            // markers.
            return 255 * 65519;
        case ImageFormat::Png:
            return 32 << 20;
        case ImageFormat::Tiff:
        case ImageFormat::Webp:
            return 64 << 20;
        default:
            // Zero stands for a format written without a profile; EncodeImage then skips the check
            // and its note.
            return 0;
    }
}

// ICC profiles store numbers with the high byte first: 00 00 02 0C is 524. The casts keep a high
// byte of 0x80 or more from being shifted into an int's sign bit.
uint32_t Big32(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// Whether an ICC profile may be written with colours-channel pixels (1 grey,
// 3 RGB): its header and tag table well-formed, of a class and colour space
// that describe such pixels. Otherwise *why says what is wrong with it.
bool ProfileIsWritable(const std::vector<uint8_t>& p, int colours, ImageFormat f, std::string* why) {
    const size_t n = p.size();
    if (n > LargestProfile(f)) {
        *why = "at " + std::to_string(n) + " bytes it is larger than " + FormatName(f) + " holds (" +
               std::to_string(LargestProfile(f)) + " bytes)";
        return false;
    }
    // 132 bytes are the 128-byte header and the tag count. This comes before the fixed offsets
    // below are read, and keeps them all inside the profile.
    if (n < 132 || Big32(&p[0]) != n || n % 4 != 0) {
        *why = "it is damaged (its length is wrong)";
        return false;
    }
    const char* cls = (const char*)&p[12];
    // Input, display, output and colour space profiles are taken; device links, abstract and named
    // colour profiles do not describe an image's pixels.
    const bool deviceClass = memcmp(cls, "scnr", 4) == 0 || memcmp(cls, "mntr", 4) == 0 ||
                             memcmp(cls, "prtr", 4) == 0 || memcmp(cls, "spac", 4) == 0;
    const bool connection = memcmp(&p[20], "XYZ ", 4) == 0 || memcmp(&p[20], "Lab ", 4) == 0;
    if (memcmp(&p[36], "acsp", 4) != 0 || !deviceClass || !connection || Big32(&p[64]) >= 0xFFFF) {
        *why = "it is damaged, or not a profile of an image's colours";
        return false;
    }
    // The colours are those being written, not those of the source: a grey picture going to WebP
    // is written as RGB, so its "GRAY" profile is refused here.
    if (memcmp(&p[16], colours == 1 ? "GRAY" : "RGB ", 4) != 0) {
        *why = std::string("it is not a profile of ") + (colours == 1 ? "grey" : "RGB") + " pixels";
        return false;
    }
    const uint64_t tags = Big32(&p[128]);
    // Each table entry takes 12 bytes, so ten tags need 252. The count is held in 64 bits because
    // 12 times a large 32-bit count would wrap round and pass.
    if (132 + 12 * tags > n) {
        *why = "it is damaged (its tag table is cut off)";
        return false;
    }
    for (uint64_t k = 0; k < tags; ++k) {
        const uint8_t* tag = &p[132 + 12 * k];
        // An entry holds a signature, an offset and a size. Added in 32 bits, offset 0xFFFFFFF0
        // and size 0x20 would wrap to 0x10 and seem to fit.
        if ((uint64_t)Big32(tag + 4) + Big32(tag + 8) > n) {
            *why = "it is damaged (a tag lies outside it)";
            return false;
        }
    }
    return true;
}

bool HasAlphaChannel(ImageFormat f) {
    return f != ImageFormat::Jpeg;
}

// Formats that hold one grey channel; the others get grey as RGB.
bool HoldsGrey(ImageFormat f) {
    return f == ImageFormat::Png || f == ImageFormat::Jpeg || f == ImageFormat::Tiff;
}

}  // namespace

const char* FormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Png:
            return "PNG";
        case ImageFormat::Jpeg:
            return "JPEG";
        case ImageFormat::Tiff:
            return "TIFF";
        case ImageFormat::Webp:
            return "WebP";
        case ImageFormat::Bmp:
            return "BMP";
        case ImageFormat::Tga:
            return "TGA";
        case ImageFormat::Pnm:
            return "PNM";
        // There is no default case, so a compiler can warn when a format is added without a name
        // here.
        case ImageFormat::Unknown:
            break;
    }
    return "unknown format";
}

const char* OutputFormatNames() {
    return "png, jpeg (jpg), tiff (tif), webp, bmp, tga";
}

bool ChooseOutputFormat(const std::string& path, const std::string& name, ImageFormat* format,
                        std::string* error) {
    // An explicit name decides alone: it overrides the extension, and a wrong one is an error even
    // where the extension would do.
    if (!name.empty()) {
        if (FormatOfName(name, format)) return true;
        *error = "unknown --format '" + EscapeControlCharacters(name) + "'; formats: " + OutputFormatNames();
        return false;
    }
    if (path == "-") {
        *error = std::string("writing to standard output (-) needs --format: ") + OutputFormatNames();
        return false;
    }
    struct stat st;
    // A failed stat is no error, as the output need not exist yet. Folders are caught before the
    // extension is read, so a folder called out.png is reported as a folder.
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        *error =
            QuotedName(path) + " is a folder; give an output file name, or render into it with --output-dir";
        return false;
    }
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "run.v2/out" has no extension, while
    // "a.b.png" gives "png".
    std::string ext =
        dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot + 1);
    if (!ext.empty() && FormatOfName(ext, format)) return true;
    *error = "cannot tell the output format of " + QuotedName(path) +
             ": use the extension .png, .jpg, .jpeg, .tif, .tiff, .webp, .bmp or .tga, or --format";
    return false;
}

// Accepts three spellings and writes rgb only when one of them matches in full.
bool ParseBackgroundColour(const std::string& text, uint8_t rgb[3], std::string* error) {
    if (strcasecmp(text.c_str(), "white") == 0 || strcasecmp(text.c_str(), "black") == 0) {
        const uint8_t v = text[0] == 'w' || text[0] == 'W' ? 255 : 0;
        rgb[0] = rgb[1] = rgb[2] = v;
        return true;
    }
    // The digits are checked first because strtoul would also take a sign, spaces or a 0x prefix.
    // "#FF8000" becomes 255, 128, 0.
    if (text.size() == 7 && text[0] == '#' && strspn(text.c_str() + 1, "0123456789abcdefABCDEF") == 6) {
        unsigned long v = strtoul(text.c_str() + 1, nullptr, 16);
        rgb[0] = (uint8_t)(v >> 16);
        rgb[1] = (uint8_t)(v >> 8);
        rgb[2] = (uint8_t)v;
        return true;
    }
    int r = 0, g = 0, b = 0, used = 0;
    // %n is not counted in the result of 3; it records how far the scan got, so text left over is
    // refused: "10,20,30x" uses 8 of its 9 characters. Four digits fail too, as %3d stops before
    // the fourth and finds no comma.
    if (sscanf(text.c_str(), "%3d,%3d,%3d%n", &r, &g, &b, &used) == 3 && (size_t)used == text.size() &&
        r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255) {
        rgb[0] = (uint8_t)r;
        rgb[1] = (uint8_t)g;
        rgb[2] = (uint8_t)b;
        return true;
    }
    *error = "bad --background '" + EscapeControlCharacters(text) +
             "': expected white, black, #RRGGBB or R,G,B (each 0..255)";
    return false;
}

bool EncodeImage(const Picture& picture, const ImageWriteOptions& options, std::vector<uint8_t>* bytes,
                 std::string* error) {
    const ImageFormat f = options.format;
    const bool alpha = !picture.alpha.empty();
    const bool keepAlpha = alpha && HasAlphaChannel(f);
    // Grey stays a single channel only where the format holds one, and colour is never reduced to
    // grey. With alpha, a grey picture takes 2 channels in PNG, 4 in WebP and 1 in JPEG.
    const int colours = picture.planes == 1 && HoldsGrey(f) ? 1 : 3;
    const int n = colours + (keepAlpha ? 1 : 0);
    const size_t count = (size_t)picture.width * (size_t)picture.height;
    std::vector<uint8_t> packed;
    // Samples already as the format holds them are encoded where they are
    // (not for TIFF: its predictor works in the rows it is given).
    const bool asTheyAre =
        !alpha && colours == picture.planes && picture.pixels.size() == count * n && f != ImageFormat::Tiff;
    try {
        if (!asTheyAre) packed.resize(count * n);
    } catch (const std::bad_alloc&) {
        *error = "out of memory while encoding";
        return false;
    }
    // Grey output is flattened over the background's grey.
    const uint8_t* colourBg = options.background;
    // The same weights as for a colour mask; they add up to 256, so a white background stays 255.
    const uint8_t greyBg = (uint8_t)((colourBg[0] * 77 + colourBg[1] * 150 + colourBg[2] * 29) >> 8);
    for (size_t i = 0; i < count && !asTheyAre; ++i) {
        uint8_t* p = &packed[i * n];
        for (int k = 0; k < colours; ++k) {
            // A grey plane is read again for each colour, which is how grey becomes RGB.
            const unsigned v = picture.pixels[i * picture.planes + (picture.planes == 1 ? 0 : k)];
            if (alpha && !keepAlpha) {
                // Flattened over the background.
                const unsigned a = picture.alpha[i];
                // Adding 127 makes the division round to the nearest value. A sample of 200 at
                // alpha 128 over 255 gives (25600 + 32385 + 127) / 255 = 227; alpha 255 gives the
                // sample itself and alpha 0 the background.
                p[k] = (uint8_t)((v * a + (colours == 1 ? greyBg : colourBg[k]) * (255 - a) + 127) / 255);
            } else {
                p[k] = (uint8_t)v;
            }
        }
        // Alpha goes after the colours, which are kept as they were and not multiplied by it.
        if (keepAlpha) p[colours] = picture.alpha[i];
    }
    // A profile that the format cannot hold, or that does not fit the
    // pixels, is left out with a note, at every setting alike.
    const ImageMetadata* metadata = &picture.metadata;
    // Declared out here because the encoder's input keeps a pointer to it, so it must outlast the
    // block that fills it.
    ImageMetadata withoutProfile;
    std::string why;
    if (!picture.metadata.iccProfile.empty() && LargestProfile(f) > 0 &&
        !ProfileIsWritable(picture.metadata.iccProfile, colours, f, &why)) {
        fprintf(stderr, "lustrata: note: the colour profile is not written into the %s output: %s\n",
                FormatName(f), why.c_str());
        // The fields are copied one by one, so a new metadata field has to be added here or it is
        // lost along with the profile.
        withoutProfile.hasResolution = picture.metadata.hasResolution;
        withoutProfile.xPixelsPerInch = picture.metadata.xPixelsPerInch;
        withoutProfile.yPixelsPerInch = picture.metadata.yPixelsPerInch;
        metadata = &withoutProfile;
    }
    EncodeInput in{picture.width, picture.height, n, asTheyAre ? picture.pixels.data() : packed.data(),
                   metadata,      &options};
    bool ok = false;
    try {
        switch (f) {
            case ImageFormat::Png:
                ok = EncodePng(in, bytes, error);
                break;
            case ImageFormat::Jpeg:
                ok = EncodeJpeg(in, bytes, error);
                break;
            case ImageFormat::Tiff:
                ok = EncodeTiff(in, bytes, error);
                break;
            case ImageFormat::Webp:
                ok = EncodeWebp(in, bytes, error);
                break;
            case ImageFormat::Bmp:
                ok = EncodeBmp(in, bytes, error);
                break;
            case ImageFormat::Tga:
                ok = EncodeTga(in, bytes, error);
                break;
            // These two have no encoder; the message set here gets the same prefix as an encoder's
            // own.
            case ImageFormat::Pnm:
            case ImageFormat::Unknown:
                *error = "no output format chosen";
                break;
        }
    } catch (const std::bad_alloc&) {
        *error = "out of memory while encoding";
        ok = false;
    }
    if (!ok) {
        error->insert(0, std::string("cannot encode the output as ") + FormatName(f) + ": ");
        // Leaves no partly encoded output for a caller to write by mistake.
        bytes->clear();
    }
    return ok;
}

bool EncodePicture(const Picture& picture, ImageFormat format, std::vector<uint8_t>* bytes,
                   std::string* error) {
    ImageWriteOptions options;
    options.format = format;
    return EncodeImage(picture, options, bytes, error);
}

// The length of the well-formed UTF-8 sequence at text[i] that is no
// control character (C1 controls, U+0080..U+009F, act on terminals as the
// 8-bit escapes do), or 0.
static size_t PrintableSequence(const std::string& text, size_t i) {
    const unsigned char c = (unsigned char)text[i];
    if (c < 0x80) return c < 0x20 || c == 0x7F ? 0 : 1;
    // 0x80..0xC1 and 0xF5..0xFF cannot begin a well-formed sequence, so they get length 0.
    const size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                          : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xF0 && c <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || i + length > text.size()) return 0;
    // Keeps the lead byte's own bits: for 0xE2, of length 3, the mask is 0x0F and leaves 2. With
    // 0x82 and 0xAC after it, the loop arrives at 0x20AC.
    uint32_t code = c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = (unsigned char)text[i + k];
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses a character spelled with more bytes than it needs, as well as surrogates: E0 80 AF
    // decodes to 0x2F, below the 0x800 that three bytes start at.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return code <= 0x9F ? 0 : length;
}

std::string EscapeControlCharacters(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // A length of 0 escapes this one byte and starts afresh at the next, so the control
        // character C2 9B comes out as \xC2\x9B. Since i moves on either way, the loop ends.
        const size_t length = PrintableSequence(text, i);
        if (length > 0) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        // A control character, or a byte that is no part of UTF-8 text.
        char hex[8];
        snprintf(hex, sizeof hex, "\\x%02X", (unsigned char)text[i]);
        out += hex;
        ++i;
    }
    return out;
}

std::string QuotedName(const std::string& name) {
    std::string quoted = "'";
    quoted += EscapeControlCharacters(name);
    quoted += "'";
    return quoted;
}
