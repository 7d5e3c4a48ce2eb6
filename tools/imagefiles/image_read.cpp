// Reading image files: the file itself (regular files only, or standard
// input), the format from its first bytes, and the decoded samples split
// into planes and alpha.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "image_codecs.h"

namespace {

// Brings a picture from a path, standard input or memory to planes of samples with the alpha held
// apart. The bytes are read whole, the decoder is chosen by content and not by file name, and
// SplitAlpha then moves the decoded buffers into the Picture. ReadImageFile runs these steps in
// order and drops a colour profile that no longer suits the pixels. A mask takes the same path and
// is then brought down to one plane. The first step to return false ends the chain, with its
// message in *error.
ImageFormat DetectFormat(const uint8_t* d, size_t n) {
    // Each length test stands before the bytes it covers are looked at, so a short file falls
    // through to the next line.
    if (n >= 8 && memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFormat::Png;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return ImageFormat::Jpeg;
    if (n >= 4 && (memcmp(d, "II*\0", 4) == 0 || memcmp(d, "MM\0*", 4) == 0)) return ImageFormat::Tiff;
    if (n >= 12 && memcmp(d, "RIFF", 4) == 0 && memcmp(d + 8, "WEBP", 4) == 0) return ImageFormat::Webp;
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') return ImageFormat::Bmp;
    if (n >= 2 && d[0] == 'P' && (d[1] == '5' || d[1] == '6')) return ImageFormat::Pnm;
    // TGA has no signature at its start, so it is tried after the formats that do and cannot claim
    // one of their files.
    if (LooksLikeTga(d, n)) return ImageFormat::Tga;
    return ImageFormat::Unknown;
}

// Reads all of fd into *bytes, up to the file size limit.
bool ReadAll(int fd, const std::string& quoted, std::vector<uint8_t>* bytes, std::string* error) {
    try {
        uint8_t chunk[1 << 16];
        for (;;) {
            ssize_t n = read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                // A read broken off by a signal is tried again unless the interrupt flag is set;
                // without this test, a wait on standard input would simply resume.
                if (DecodingInterrupted()) {
                    *error = "interrupted";
                    return false;
                }
                continue;
            }
            if (n < 0) {
                *error = "cannot read " + quoted + ": " + strerror(errno);
                return false;
            }
            if (n == 0) return true;
            // Tested before the bytes are added, so the buffer never passes the limit. Standard
            // input has no size to check beforehand, and a regular file may grow after its size
            // was taken. Exactly 4 GiB is still accepted.
            if ((int64_t)(bytes->size() + (size_t)n) > kMaxImageFileBytes) {
                *error = quoted + " is larger than " + std::to_string(kMaxImageFileBytes >> 20) +
                         " MiB, the largest file read";
                return false;
            }
            bytes->insert(bytes->end(), chunk, chunk + n);
        }
    } catch (const std::bad_alloc&) {
        *error = "out of memory while reading " + quoted;
        return false;
    }
}

// The bytes of a regular file, or of standard input for "-". Anything else
// (a FIFO, a device, a folder) is refused before it is read, so that
// nothing waits on it.
bool ReadFileBytes(const std::string& path, const std::string& quoted, std::vector<uint8_t>* bytes,
                   std::string* error) {
    bytes->clear();
    // Descriptor 0 is not opened here, so it is not closed here either.
    if (path == "-") return ReadAll(0, quoted, bytes, error);
    // Non-blocking, so that even opening a FIFO cannot wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *error = "cannot open " + quoted + ": " + strerror(errno);
        return false;
    }
    struct stat st;
    // Asks about the open descriptor, not the path, so the file that is checked is the file that
    // is read even if the path is replaced in between.
    bool ok = fstat(fd, &st) == 0;
    if (!ok) {
        *error = "cannot read " + quoted + ": " + strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        *error = quoted + " is a folder";
        ok = false;
    } else if (!S_ISREG(st.st_mode)) {
        *error = quoted + " is not a regular file (a FIFO or device is not read; use - for standard input)";
        ok = false;
    } else if (st.st_size > kMaxImageFileBytes) {
        *error = quoted + " is larger than " + std::to_string(kMaxImageFileBytes >> 20) +
                 " MiB, the largest file read";
        ok = false;
    }
    if (ok) {
        try {
            // Spares the buffer from being regrown and copied as chunks arrive. The size is only a
            // hint: ReadAll still goes on until the end of the file.
            bytes->reserve((size_t)st.st_size);
        } catch (const std::bad_alloc&) {
            *error = "out of memory while reading " + quoted;
            ok = false;
        }
    }
    // Failures since the open only clear ok instead of returning, so that this one close is
    // reached on all of them.
    ok = ok && ReadAll(fd, quoted, bytes, error);
    close(fd);
    return ok;
}

// Splits interleaved samples into planes and alpha, reusing the buffer.
void SplitAlpha(DecodedImage* d, Picture* out) {
    const size_t count = (size_t)d->width * (size_t)d->height;
    const int n = d->channels;
    // One channel is grey, two are grey and alpha, three are RGB, four are RGB and alpha.
    const bool alpha = n == 2 || n == 4;
    const int planes = n <= 2 ? 1 : 3;
    out->width = d->width;
    out->height = d->height;
    out->planes = planes;
    out->alpha.clear();
    if (alpha) {
        out->alpha.resize(count);
        uint8_t* s = d->samples.data();
        for (size_t i = 0; i < count; ++i) {
            out->alpha[i] = s[i * n + planes];
            // Packs the colours forward in the same buffer. The write position i * planes + k
            // never passes the read position i * n + k, so no sample is overwritten before it is
            // read: with four channels, pixel 2 moves from samples 8..10 to 6..8.
            for (int k = 0; k < planes; ++k) s[i * planes + k] = s[i * n + k];
        }
        d->samples.resize(count * planes);
        // Asks for the room the alpha took to be given back, a quarter of the buffer for RGB and
        // half for grey.
        d->samples.shrink_to_fit();
    }
    // Moved, not copied, so d holds no usable samples afterwards. An empty out->alpha is how later
    // code knows that the picture has none.
    out->pixels = std::move(d->samples);
    out->metadata = std::move(d->metadata);
}

// Runs the decoder that the first bytes call for and wraps its bare reason in the file's name and
// format. *sixteen is set on success only.
bool DecodeInto(const uint8_t* data, size_t size, const std::string& quoted, DecodedImage* d, bool* sixteen,
                std::string* error) {
    const ImageFormat format = DetectFormat(data, size);
    std::string reason;
    bool ok = false;
    try {
        switch (format) {
            case ImageFormat::Png:
                ok = DecodePng(data, size, d, &reason);
                break;
            case ImageFormat::Jpeg:
                ok = DecodeJpeg(data, size, d, &reason);
                break;
            case ImageFormat::Tiff:
                ok = DecodeTiff(data, size, d, &reason);
                break;
            case ImageFormat::Webp:
                ok = DecodeWebp(data, size, d, &reason);
                break;
            case ImageFormat::Bmp:
                ok = DecodeBmp(data, size, d, &reason);
                break;
            case ImageFormat::Tga:
                ok = DecodeTga(data, size, d, &reason);
                break;
            case ImageFormat::Pnm:
                ok = DecodePnm(data, size, d, &reason);
                break;
            // Returns at once, since there is no decoder's reason to wrap; an empty file gets its
            // own wording.
            case ImageFormat::Unknown:
                *error = quoted + (size == 0 ? " is empty (0 bytes)"
                                             : " is not a supported picture: its contents are none of PNG, "
                                               "JPEG, TIFF, WebP, BMP, TGA or PNM");
                return false;
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory inside a decoder joins the ordinary failure path below, so it is
        // reported with the name and format too.
        reason = "out of memory";
        ok = false;
    }
    if (!ok) {
        // Assigning a new vector gives the memory back, which clear() need not do.
        d->samples = std::vector<uint8_t>();
        *error = "cannot read " + quoted + " (" + FormatName(format) + "): " + reason;
        return false;
    }
    *sixteen = d->wasSixteenBit;
    return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    return ReadFileBytes(path, path == "-" ? "(standard input)" : QuotedName(path), bytes, error);
}

// The name is used for messages only; no file is opened under it.
bool DecodeImageBytes(const uint8_t* data, size_t size, const std::string& name, Picture* out,
                      std::string* error) {
    DecodedImage d;
    bool sixteen = false;
    if (!DecodeInto(data, size, QuotedName(name), &d, &sixteen, error)) return false;
    SplitAlpha(&d, out);
    return true;
}

namespace {

// The data colour space of an ICC profile (bytes 16 to 19 of its header,
// e.g. "RGB ", "GRAY", "CMYK"), or "" when it is too short to say.
std::string ProfileColourSpace(const std::vector<uint8_t>& profile) {
    // Twenty bytes are the fewest that hold bytes 16 to 19.
    if (profile.size() < 20) return "";
    return std::string(profile.begin() + 16, profile.begin() + 20);
}

}  // namespace

bool ReadImageFile(const std::string& path, const char* what, Picture* out, std::string* error) {
    const std::string quoted =
        std::string(what) + " " + (path == "-" ? "(standard input)" : QuotedName(path));
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, quoted, &bytes, error)) return false;
    DecodedImage d;
    bool sixteen = false;
    if (!DecodeInto(bytes.data(), bytes.size(), quoted, &d, &sixteen, error)) return false;
    // Frees the file's bytes, up to 4 GiB of them, before SplitAlpha asks for the alpha plane, so
    // the two are not held together.
    bytes = std::vector<uint8_t>();
    try {
        SplitAlpha(&d, out);
    } catch (const std::bad_alloc&) {
        *error = "out of memory while reading " + quoted;
        return false;
    }
    if (sixteen) {
        // Escaping a second time changes nothing in a name already escaped: an escape such as \x1B
        // is four printable characters by then.
        fprintf(stderr,
                "lustrata: note: %s has 16 bits a sample; the filter works on 8, so it is reduced to 8\n",
                EscapeControlCharacters(quoted).c_str());
    }
    // A profile describes the written pixels only when its colour space is
    // theirs: a CMYK file's profile does not describe the RGB it becomes.
    std::string space = ProfileColourSpace(out->metadata.iccProfile);
    // A missing or very short profile gives "" and is passed over without a note. The comparison
    // needs the padded "RGB ", so the trailing space is taken off only afterwards, for the
    // message.
    if (!space.empty() && space != (out->planes == 1 ? "GRAY" : "RGB ")) {
        while (!space.empty() && space.back() == ' ') space.pop_back();
        fprintf(stderr,
                "lustrata: note: %s has a %s colour profile; its pixels are converted to %s without it, so "
                "the output carries no profile\n",
                EscapeControlCharacters(quoted).c_str(), space.c_str(), out->planes == 1 ? "grey" : "RGB");
        // Only the profile goes; the rest of the metadata, such as the resolution, stays.
        out->metadata.iccProfile.clear();
    }
    return true;
}

bool LoadPicture(const std::string& path, Picture* out, std::string* error) {
    return ReadImageFile(path, "picture", out, error);
}

bool ReadMaskFile(const std::string& path, int32_t width, int32_t height, std::vector<uint8_t>* mask,
                  std::string* error) {
    Picture p;
    if (!ReadImageFile(path, "mask", &p, error)) return false;
    return MaskFromPicture(&p, path, width, height, mask, error);
}

// Turns a picture of exactly the image's size into one byte per pixel; nothing is scaled, and any
// alpha is ignored. A grey picture gives up its buffer, so the caller must not use its pixels
// afterwards.
bool MaskFromPicture(Picture* picture, const std::string& path, int32_t width, int32_t height,
                     std::vector<uint8_t>* mask, std::string* error) {
    Picture& p = *picture;
    if (p.width != width || p.height != height) {
        *error = "mask " + QuotedName(path) + " is " + std::to_string(p.width) + " x " +
                 std::to_string(p.height) + " pixels but the image is " + std::to_string(width) + " x " +
                 std::to_string(height);
        return false;
    }
    const size_t count = (size_t)width * (size_t)height;
    if (p.planes == 1) {
        *mask = std::move(p.pixels);
        return true;
    }
    try {
        mask->resize(count);
    } catch (const std::bad_alloc&) {
        *error = "out of memory while reading the mask";
        return false;
    }
    // Colour to grey with the weights the previous reader used.
    for (size_t i = 0; i < count; ++i) {
        // The weights add up to 256, so the shift by 8 keeps white at 255 and black at 0; pure
        // green gives 255 * 150 >> 8 = 149.
        const uint8_t* c = &p.pixels[i * 3];
        (*mask)[i] = (uint8_t)((c[0] * 77 + c[1] * 150 + c[2] * 29) >> 8);
    }
    return true;
}
