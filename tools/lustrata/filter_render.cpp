// Settings, selection, rectangle and a render through the host library.
#include "filter_render.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include <utility>

#include "hostlib/host.h"
#include "filter/entry.h"
#include "filter/run.h"
#include "look_options.h"
#include "output_file.h"
#include "platform/clock.h"
#include "settings_options.h"
#include "user_settings.h"

// Prepares and runs one render: settings, selection and rectangle are worked out from option text,
// and RenderPicture hands them to a host session and checks what comes back. Settings are applied
// in order, so a later NAME=VALUE wins, and the light angles are rederived only after the last
// one. A failed option leaves *s partly changed. Callers open the output with OpenOutputForRender
// before rendering and pass the same file to WritePicture afterwards.
bool BuildSettings(const std::vector<std::string>& sets, FilterSettings* s, std::string* error) {
    // Fields that a new record leaves unset start at zero here.
    *s = FilterSettings{};
    SetDefaultSettings(s);
    for (const std::string& set : sets) {
        if (!ApplySettingOption(s, set, error)) return false;
    }
    RederiveLightAngles(s);
    return true;
}

bool ChooseSelection(const std::string& maskOption, const Picture& picture, std::vector<uint8_t>* mask,
                     std::string* error) {
    // Cleared first so that "none" leaves an empty mask whatever the caller passed in.
    mask->clear();
    if (maskOption == "none") return true;
    if (maskOption.empty()) {
        *mask = picture.alpha;  // empty when there is no alpha: all selected
        return true;
    }
    if (maskOption == "alpha") {
        if (picture.alpha.empty()) {
            *error = "--mask alpha: the input has no alpha channel";
            return false;
        }
        *mask = picture.alpha;
        return true;
    }
    // Any other value is a file name; a mask file actually called "alpha" or "none" has to be
    // given as "./alpha" or "./none".
    return ReadMaskFile(maskOption, picture.width, picture.height, mask, error);
}

std::string WholeImageNote(const std::string& maskOption, const Picture& picture, const std::string& input) {
    // An explicit "none" gets no note, since the user has then chosen the whole image.
    if (!maskOption.empty() || !picture.alpha.empty()) return "";
    return QuotedName(input) +
           " has no alpha channel and no --mask was given, so the whole image is the selection; give one "
           "with --mask FILE (white selected) or as the input's alpha, or say --mask none";
}

bool ParseFilterRect(const std::string& text, int32_t width, int32_t height, Rect* rect, std::string* error) {
    if (text.empty()) {
        *rect = Rect{0, 0, (int16)height, (int16)width};
        return true;
    }
    long v[4];
    const char* p = text.c_str();
    for (int k = 0; k < 4; ++k) {
        char* end = nullptr;
        errno = 0;
        v[k] = strtol(p, &end, 10);
        // Three commas and then the end of the text, so a fifth number or trailing characters are
        // refused.
        bool separatorOk = k < 3 ? *end == ',' : *end == '\0';
        if (end == p || errno != 0 || !separatorOk) {
            *error = "bad --rect '" + text + "': expected LEFT,TOP,RIGHT,BOTTOM as four integers";
            return false;
        }
        p = end + 1;
    }
    long left = v[0], top = v[1], right = v[2], bottom = v[3];
    // Compared as long, before the casts to 16 bits could change a value. "10,20,110,70" passes in
    // a 200 x 100 image and becomes top 20, left 10, bottom 70, right 110: 100 wide and 50 high.
    if (left < 0 || top < 0 || right > width || bottom > height || left >= right || top >= bottom) {
        *error = "bad --rect '" + text + "': it must be non-empty and lie inside the image (0,0," +
                 std::to_string(width) + "," + std::to_string(height) + ")";
        return false;
    }
    *rect = Rect{(int16)top, (int16)left, (int16)bottom, (int16)right};
    return true;
}

bool RenderPicture(Picture in, const FilterSettings& s, const std::vector<uint8_t>& mask, Rect rect,
                   bool autoMask, bool quiet, Picture* out, std::string* error) {
    HostImage image;
    image.width = in.width;
    image.height = in.height;
    image.planes = in.planes;
    // in is the function's own copy, so its pixels can be moved out; its sizes, alpha and metadata
    // stay behind for the checks and the result below.
    image.pixels = std::move(in.pixels);
    HostOptions options;
    options.filterRect = rect;
    // A null mask stands for a fully selected image. Otherwise this points into the caller's
    // vector, which must stay unchanged during the run.
    options.mask = mask.empty() ? nullptr : mask.data();
    options.autoMask = autoMask;
    options.showProgress = !quiet;

    HostSession* session = NewHostSession(ENTRYPOINT);
    if (session == nullptr) {
        *error = "out of memory while starting the filter";
        return false;
    }
    SetHostParameters(session, &s, (int32)sizeof s);
    // One copy of the image: the output is written over the input row by
    // row, and the selection is read where it lies.
    int16 code = RunHostFilterInPlace(session, &image, options);
    const HostImage& result = image;
    // The session is deleted before any result is examined, so none of the returns below has to do
    // it.
    DeleteHostSession(session);

    // Tested before the result code, so an interrupted run is reported as such whatever code the
    // filter returned.
    if (gInterrupted) {
        *error = "interrupted; no output written";
        return false;
    }
    // The module's codes for memory refused: the host's, and its own for a
    // working buffer it could not have.
    if (code == memFullErr || code == kBuffersRefusedCode) {
        *error =
            "out of memory while rendering (result code " + std::to_string(code) + "); no output written";
        return false;
    }
    if (code != 0) {
        *error = "the filter failed with result code " + std::to_string(code) + "; no output written";
        return false;
    }
    // Widened before multiplying, because the product of three 32-bit sizes could overflow.
    size_t expected = (size_t)in.width * (size_t)in.height * (size_t)in.planes;
    if (result.width != in.width || result.height != in.height || result.planes != in.planes ||
        result.pixels.size() != expected) {
        *error = "the filter returned a picture of the wrong size; no output written";
        return false;
    }
    // *out is first touched here, so every failure above leaves it as it was.
    out->width = in.width;
    out->height = in.height;
    out->planes = in.planes;
    out->pixels = std::move(image.pixels);
    out->alpha = std::move(in.alpha);
    out->metadata = std::move(in.metadata);
    return true;
}

bool OpenOutputForRender(const std::string& output, bool haveSeed, uint32_t seed, const FilterSettings& s,
                         OutputFile* file, std::string* error) {
    // Opening comes first, so that a failure leaves the clock alone and stores no pictures.
    if (!file->Open(output, error)) return false;
    if (haveSeed) FixClock(seed);
    StoreLookPictures(s);
    return true;
}

bool WritePicture(OutputFile* file, const Picture& picture, const ImageWriteOptions& options,
                  std::string* error) {
    std::vector<uint8_t> bytes;
    // The whole picture is encoded in memory first, so a failed encoding commits nothing to the
    // file.
    if (!EncodeImage(picture, options, &bytes, error)) return false;
    return file->Commit(bytes, error);
}
