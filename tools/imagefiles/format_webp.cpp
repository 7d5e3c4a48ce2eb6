// WebP through libwebp: still pictures, lossy or lossless, with or without
// alpha, in; RGB or RGBA out at --quality (100: lossless). The ICC profile
// travels in the container's ICCP chunk.
#include <string.h>

#include <new>

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include "image_codecs.h"

// Decodes in two passes over the same bytes: the pixels straight into out->samples, then the
// container for its ICC profile. The header is read first, so the size limits in AllocateSamples
// apply before any pixel is decoded.
bool DecodeWebp(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) {
        *error = "damaged header";
        return false;
    }
    if (features.has_animation) {
        *error = "animated WebP is not read";
        return false;
    }
    const int channels = features.has_alpha ? 4 : 3;
    if (!AllocateSamples(features.width, features.height, channels, out, error)) return false;
    // Bytes per row, without padding: 1000 pixels with alpha give 4000. The cast makes the product
    // size_t rather than int.
    const size_t stride = (size_t)features.width * channels;
    // The Into variants write to the caller's buffer and return null on failure, so there is no
    // libwebp buffer to free.
    uint8_t* got = features.has_alpha
                       ? WebPDecodeRGBAInto(data, size, out->samples.data(), out->samples.size(), (int)stride)
                       : WebPDecodeRGBInto(data, size, out->samples.data(), out->samples.size(), (int)stride);
    if (got == nullptr) {
        *error = "damaged or truncated image data";
        return false;
    }
    WebPData whole = {data, size};
    WebPDemuxer* demux = WebPDemux(&whole);
    // A null demuxer is not an error: the pixels are already decoded, and the picture is returned
    // without a profile.
    if (demux != nullptr) {
        WebPChunkIterator chunk;
        if (WebPDemuxGetChunk(demux, "ICCP", 1, &chunk)) {
            // The chunk points into the demuxed data, so the profile is copied before the iterator
            // and demuxer are released.
            out->metadata.iccProfile.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
            WebPDemuxReleaseChunkIterator(&chunk);
        }
        WebPDemuxDelete(demux);
    }
    return true;
}

bool EncodeWebp(const EncodeInput& in, std::vector<uint8_t>* bytes, std::string* error) {
    WebPConfig config;
    WebPPicture picture;
    // Both calls fill in defaults, so they must precede the settings below; they fail on an
    // incompatible library version.
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) {
        *error = "the WebP library does not match its headers";
        return false;
    }
    if (in.width > WEBP_MAX_DIMENSION || in.height > WEBP_MAX_DIMENSION) {
        *error = "WebP holds at most " + std::to_string(WEBP_MAX_DIMENSION) + " pixels a side";
        return false;
    }
    config.quality = (float)in.options->quality;
    // Quality 99 is still lossy; 100 switches to lossless, where libwebp takes quality as
    // compression effort.
    config.lossless = in.options->quality >= 100 ? 1 : 0;
    config.exact = 1;  // keep the colour under transparent pixels
    // Must be set before the import, which then stores ARGB instead of converting to YUV and
    // losing colour detail.
    picture.use_argb = 1;
    picture.width = in.width;
    picture.height = in.height;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const int stride = in.width * in.channels;
    bool ok = in.channels == 4 ? WebPPictureImportRGBA(&picture, in.samples, stride)
                               : WebPPictureImportRGB(&picture, in.samples, stride);
    ok = ok && WebPEncode(&config, &picture);
    if (!ok)
        *error =
            picture.error_code == VP8_ENC_ERROR_OUT_OF_MEMORY ? "out of memory" : "the WebP encoder failed";
    // Frees the picture's pixels only; the encoded file stays in writer.mem.
    WebPPictureFree(&picture);
    if (ok && !in.metadata->iccProfile.empty()) {
        // Into a container with an ICCP chunk.
        WebPData image = {writer.mem, writer.size},
                 icc = {in.metadata->iccProfile.data(), in.metadata->iccProfile.size()};
        WebPData assembled = {nullptr, 0};
        // The 0 means no copy: the mux refers to writer.mem, which must live until assembly is
        // done.
        WebPMux* mux = WebPMuxCreate(&image, 0);
        ok = mux != nullptr && WebPMuxSetChunk(mux, "ICCP", &icc, 0) == WEBP_MUX_OK &&
             WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
        // Accepts null, and leaves assembled intact because that has its own memory.
        WebPMuxDelete(mux);
        if (ok) {
            // Caught here so that the libwebp buffers below are still freed.
            try {
                bytes->assign(assembled.bytes, assembled.bytes + assembled.size);
            } catch (const std::bad_alloc&) {
                ok = false;
            }
        }
        WebPDataClear(&assembled);
        if (!ok) *error = "cannot add the ICC profile to the WebP file";
    } else if (ok) {
        try {
            bytes->assign(writer.mem, writer.mem + writer.size);
        } catch (const std::bad_alloc&) {
            *error = "out of memory";
            ok = false;
        }
    }
    // Reached on success and failure alike once the writer is set up.
    WebPMemoryWriterClear(&writer);
    return ok;
}
