// JPEG through libjpeg-turbo: grey, YCbCr and (Adobe) CMYK in; grey or RGB
// out. Any warning of damage is refused as an error, so that a truncated
// or corrupt file never renders with grey fill.
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>

#include <new>

#include "image_codecs.h"

namespace {

enum { kMaxScans = 1000 };  // a progressive file needs a few dozen at most
const double kCentimetresPerInch = 2.54;

struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo) {
    JpegErrors* e = (JpegErrors*)cinfo->err;
    (*cinfo->err->format_message)(cinfo, e->message);
    longjmp(e->jump, 1);
}

// Level -1 is a warning of corrupt data: that ends the decoding too.
void OnJpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0) OnJpegError(cinfo);
}

void OnJpegProgress(j_common_ptr cinfo) {
    JpegErrors* e = (JpegErrors*)cinfo->err;
    if (DecodingInterrupted()) {
        snprintf(e->message, sizeof e->message, "interrupted");
        longjmp(e->jump, 1);
    }
    if (cinfo->is_decompressor && ((j_decompress_ptr)cinfo)->input_scan_number > kMaxScans) {
        snprintf(e->message, sizeof e->message, "more than %d scans", (int)kMaxScans);
        longjmp(e->jump, 1);
    }
}

// The bytes of entropy-coded data in a JPEG (from each start of scan to the
// next marker that is not a restart), so that comments and other segments
// do not count toward the pixels a file can hold; and whether its frame is
// arithmetic-coded.
int64_t EntropyCodedBytes(const uint8_t* data, size_t size, bool* arithmetic) {
    int64_t total = 0;
    size_t pos = 2;
    *arithmetic = false;
    while (pos + 4 <= size && data[pos] == 0xFF) {
        const uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0xD9) break;
        if ((marker >= 0xC9 && marker <= 0xCB) || (marker >= 0xCD && marker <= 0xCF)) *arithmetic = true;
        pos += 2 + ((size_t)data[pos + 2] << 8 | data[pos + 3]);
        if (marker != 0xDA) continue;
        const size_t start = pos;
        while (pos + 1 < size && !(data[pos] == 0xFF && data[pos + 1] != 0 &&
                                   !(data[pos + 1] >= 0xD0 && data[pos + 1] <= 0xD7)))
            ++pos;
        total += (int64_t)(pos < size ? pos - start : size - start);
    }
    return total;
}

void SetUpErrors(JpegErrors* e) {
    jpeg_std_error(&e->manager);
    e->manager.error_exit = OnJpegError;
    e->manager.emit_message = OnJpegMessage;
    e->message[0] = '\0';
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* out, std::string* error) {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    jpeg_progress_mgr progress;
    SetUpErrors(&errors);
    cinfo.err = &errors.manager;
    error->clear();
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (error->empty()) *error = errors.message;
        return false;
    }
    jpeg_create_decompress(&cinfo);
    progress.progress_monitor = OnJpegProgress;
    cinfo.progress = &progress;
    // The coefficients of a progressive file are held whole: bound them.
    cinfo.mem->max_memory_to_use = sizeof(long) > 4 ? (long)kMaxImageBytes : 0x7FFFFFFFL;
    jpeg_mem_src(&cinfo, data, (unsigned long)size);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    const bool grey = cinfo.num_components == 1;
    cinfo.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
    const int channels = grey ? 1 : 3;
    // Every 8 x 8 block takes at least a bit of entropy-coded data with
    // Huffman coding (1024 pixels a byte leaves margin for the smallest
    // progressive scans), so a small file, or one padded with comments,
    // cannot claim a huge picture. Arithmetic coding packs flat blocks
    // tighter, so 16 times more is allowed there.
    bool arithmetic = false;
    const int64_t entropyBytes = EntropyCodedBytes(data, size, &arithmetic);
    if (!CheckClaimFitsFile(cinfo.image_width, cinfo.image_height, 1, arithmetic ? 2048 : 128,
                            (size_t)entropyBytes, error))
        longjmp(errors.jump, 1);
    if (!AllocateSamples(cinfo.image_width, cinfo.image_height, channels, out, error))
        longjmp(errors.jump, 1);

    JOCTET* icc = nullptr;
    unsigned int iccLength = 0;
    if (jpeg_read_icc_profile(&cinfo, &icc, &iccLength) && icc != nullptr) {
        out->metadata.iccProfile.assign(icc, icc + iccLength);
        free(icc);
    }
    if (cinfo.saw_JFIF_marker && (cinfo.density_unit == 1 || cinfo.density_unit == 2) &&
        cinfo.X_density > 0 && cinfo.Y_density > 0) {
        const double scale = cinfo.density_unit == 2 ? kCentimetresPerInch : 1.0;
        out->metadata.hasResolution = true;
        out->metadata.xPixelsPerInch = cinfo.X_density * scale;
        out->metadata.yPixelsPerInch = cinfo.Y_density * scale;
    }

    jpeg_start_decompress(&cinfo);
    // From libjpeg's own pool, which a jump out of here frees.
    JSAMPARRAY cmykRow =
        cmyk ? (*cinfo.mem->alloc_sarray)((j_common_ptr)&cinfo, JPOOL_IMAGE, cinfo.output_width * 4, 1)
             : nullptr;
    const size_t stride = (size_t)cinfo.output_width * channels;
    while (cinfo.output_scanline < cinfo.output_height) {
        uint8_t* row = out->samples.data() + stride * cinfo.output_scanline;
        JSAMPROW target = cmyk ? cmykRow[0] : row;
        if (DecodingInterrupted()) {
            *error = "interrupted";
            longjmp(errors.jump, 1);
        }
        jpeg_read_scanlines(&cinfo, &target, 1);
        if (cmyk) {
            // Adobe writes CMYK inverted: each channel times black.
            for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
                const JSAMPLE* p = &cmykRow[0][4 * (size_t)x];
                for (int k = 0; k < 3; ++k) row[3 * (size_t)x + k] = (uint8_t)((p[k] * p[3] + 127) / 255);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool EncodeJpeg(const EncodeInput& in, std::vector<uint8_t>* bytes, std::string* error) {
    jpeg_compress_struct cinfo;
    JpegErrors errors;
    SetUpErrors(&errors);
    cinfo.err = &errors.manager;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        free(buffer);
        *error = errors.message;
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &length);
    cinfo.image_width = (JDIMENSION)in.width;
    cinfo.image_height = (JDIMENSION)in.height;
    cinfo.input_components = in.channels;
    cinfo.in_color_space = in.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, in.options->quality, TRUE);
    if (in.options->quality >= 90 && in.channels == 3) {
        // Full-resolution colour at high qualities.
        for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    }
    const ImageMetadata& m = *in.metadata;
    if (m.hasResolution) {
        cinfo.density_unit = 1;
        cinfo.X_density = (UINT16)(m.xPixelsPerInch < 1       ? 1
                                   : m.xPixelsPerInch > 65535 ? 65535
                                                              : m.xPixelsPerInch + 0.5);
        cinfo.Y_density = (UINT16)(m.yPixelsPerInch < 1       ? 1
                                   : m.yPixelsPerInch > 65535 ? 65535
                                                              : m.yPixelsPerInch + 0.5);
    }
    jpeg_start_compress(&cinfo, TRUE);
    if (!m.iccProfile.empty())
        jpeg_write_icc_profile(&cinfo, m.iccProfile.data(), (unsigned int)m.iccProfile.size());
    const size_t stride = (size_t)in.width * in.channels;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = (JSAMPROW)(in.samples + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    bool ok = true;
    try {
        bytes->assign(buffer, buffer + length);
    } catch (const std::bad_alloc&) {
        *error = "out of memory";
        ok = false;
    }
    free(buffer);
    return ok;
}
