// The default PNG writer (level 1) in bands on every thread: each band of
// rows is Sub-filtered and deflated with run-length matches as a raw deflate
// stream ended by a sync flush (the last one finished), so the bands join
// into one zlib stream; their Adler-32 sums are combined in order. The band
// size depends on the row length only, so the file's bytes are the same at
// any thread count.
#include <string.h>
#include <zlib.h>

#include <atomic>
#include <new>

#include "image_codecs.h"
#include "platform/threads.h"

namespace {

// Rows per band: about 1 MiB of filtered samples.
const size_t kBandBytes = 1 << 20;
// IDAT chunks are cut at this length.
const size_t kChunkBytes = 1 << 24;

struct Band {
    std::vector<uint8_t> deflated;
    uLong adler;
    size_t length;  // filtered bytes
};

struct BandJob {
    const uint8_t* rows;
    size_t stride;
    size_t rowBytes;  // samples per row
    int bytesPerPixel;
    int32_t height;
    int32_t rowsPerBand;
    int32_t bandCount;
    Band* bands;
    std::atomic<bool> failed;
};

// Deflates as much of stream->next_in as deflate takes, growing out.
bool DeflateInto(z_stream* stream, std::vector<uint8_t>* out, size_t* used, int flush) {
    for (;;) {
        if (*used == out->size()) out->resize(out->size() + out->size() / 2 + 4096);
        stream->next_out = out->data() + *used;
        stream->avail_out = (uInt)(out->size() - *used);
        const int code = deflate(stream, flush);
        *used = out->size() - stream->avail_out;
        if (code == Z_STREAM_ERROR) return false;
        if (flush == Z_FINISH ? code == Z_STREAM_END : stream->avail_out != 0 && stream->avail_in == 0)
            return true;
        if (code == Z_BUF_ERROR && stream->avail_out != 0) return false;
    }
}

bool DeflateBand(BandJob* job, int32_t index) {
    Band& band = job->bands[index];
    const int32_t first = index * job->rowsPerBand;
    const int32_t last = first + job->rowsPerBand < job->height ? first + job->rowsPerBand : job->height;
    const size_t filteredRow = job->rowBytes + 1;
    std::vector<uint8_t> line(filteredRow);
    z_stream stream;
    memset(&stream, 0, sizeof stream);
    if (deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return false;
    bool ok = true;
    size_t used = 0;
    band.deflated.resize(((size_t)(last - first) * filteredRow) / 2 + 4096);
    band.adler = adler32(0, nullptr, 0);
    band.length = 0;
    const int bpp = job->bytesPerPixel;
    for (int32_t y = first; y < last && ok; ++y) {
        const uint8_t* raw = job->rows + job->stride * (size_t)y;
        line[0] = 1;  // Sub
        memcpy(&line[1], raw, (size_t)bpp < job->rowBytes ? (size_t)bpp : job->rowBytes);
        for (size_t i = (size_t)bpp; i < job->rowBytes; ++i) line[1 + i] = (uint8_t)(raw[i] - raw[i - bpp]);
        band.adler = adler32(band.adler, line.data(), (uInt)filteredRow);
        band.length += filteredRow;
        stream.next_in = line.data();
        stream.avail_in = (uInt)filteredRow;
        const int flush = y + 1 < last ? Z_NO_FLUSH : index + 1 < job->bandCount ? Z_SYNC_FLUSH : Z_FINISH;
        ok = DeflateInto(&stream, &band.deflated, &used, flush);
    }
    deflateEnd(&stream);
    band.deflated.resize(used);
    return ok;
}

void DeflateBandPart(void* context, int32_t part) {
    BandJob* job = (BandJob*)context;
    if (job->failed.load()) return;
    bool ok = false;
    try {
        ok = DeflateBand(job, part);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) job->failed.store(true);
}

void StoreUint32(uint8_t* at, uint32_t v) {
    at[0] = (uint8_t)(v >> 24);
    at[1] = (uint8_t)(v >> 16);
    at[2] = (uint8_t)(v >> 8);
    at[3] = (uint8_t)v;
}

void PutUint32(std::vector<uint8_t>* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back((uint8_t)(v >> shift));
}

void PutChunk(std::vector<uint8_t>* out, const char* type, const uint8_t* data, size_t length) {
    PutUint32(out, (uint32_t)length);
    const size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    if (length > 0) out->insert(out->end(), data, data + length);
    PutUint32(out, (uint32_t)crc32(0, out->data() + start, (uInt)(length + 4)));
}

// The chunks before the pixels: IHDR, then iCCP and pHYs as libpng orders them.
bool PutHeader(const BandedPngRows& in, std::vector<uint8_t>* out, std::string* error) {
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    for (uint8_t b : kSignature) out->push_back(b);
    uint8_t ihdr[13] = {0};
    StoreUint32(ihdr, (uint32_t)in.width);
    StoreUint32(ihdr + 4, (uint32_t)in.height);
    ihdr[8] = (uint8_t)in.bitDepth;
    ihdr[9] = (uint8_t)in.colourType;
    PutChunk(out, "IHDR", ihdr, sizeof ihdr);
    const ImageMetadata& m = *in.metadata;
    if (!m.iccProfile.empty()) {
        static const char kName[] = "ICC profile";
        std::vector<uint8_t> iccp(kName, kName + sizeof kName);  // with its terminating zero
        iccp.push_back(0);                                       // deflate
        uLongf length = compressBound((uLong)m.iccProfile.size());
        const size_t at = iccp.size();
        iccp.resize(at + length);
        if (compress2(iccp.data() + at, &length, m.iccProfile.data(), (uLong)m.iccProfile.size(), 1) !=
            Z_OK) {
            *error = "cannot compress the ICC profile";
            return false;
        }
        iccp.resize(at + length);
        PutChunk(out, "iCCP", iccp.data(), iccp.size());
    }
    if (m.hasResolution) {
        uint8_t phys[9];
        StoreUint32(phys, (uint32_t)(m.xPixelsPerInch / 0.0254 + 0.5));
        StoreUint32(phys + 4, (uint32_t)(m.yPixelsPerInch / 0.0254 + 0.5));
        phys[8] = 1;  // metres
        PutChunk(out, "pHYs", phys, sizeof phys);
    }
    return true;
}

}  // namespace

bool WriteBandedPng(const BandedPngRows& in, std::vector<uint8_t>* bytes, std::string* error) {
    BandJob job;
    job.rows = in.rows;
    job.stride = in.stride;
    job.bytesPerPixel = in.channels * in.bitDepth / 8;
    job.rowBytes = (size_t)in.width * (size_t)job.bytesPerPixel;
    job.height = in.height;
    size_t rowsPerBand = kBandBytes / (job.rowBytes + 1);
    if (rowsPerBand < 1) rowsPerBand = 1;
    if (rowsPerBand > (size_t)in.height) rowsPerBand = (size_t)in.height;
    job.rowsPerBand = (int32_t)rowsPerBand;
    job.bandCount = (int32_t)(((size_t)in.height + rowsPerBand - 1) / rowsPerBand);
    job.failed.store(false);
    std::vector<Band> bands(job.bandCount);
    job.bands = bands.data();
    int32_t threads = ThreadLimit();
    if (threads > job.bandCount) threads = job.bandCount;
    WorkerCrew* crew = StartWorkerCrew(threads);
    RunParts(crew, job.bandCount, DeflateBandPart, &job);
    StopWorkerCrew(crew);
    if (job.failed.load()) {
        *error = "out of memory";
        return false;
    }
    bytes->clear();
    size_t total = 0;
    for (const Band& b : bands) total += b.deflated.size();
    bytes->reserve(total + total / kChunkBytes * 12 + 4096);
    if (!PutHeader(in, bytes, error)) return false;
    // The zlib stream: header (32 KiB window, fastest level), the bands,
    // the Adler-32 of every filtered byte.
    uLong adler = bands[0].adler;
    for (size_t k = 1; k < bands.size(); ++k)
        adler = adler32_combine(adler, bands[k].adler, (z_off_t)bands[k].length);
    // The stream goes out in IDAT chunks of at most kChunkBytes, the zlib
    // header leading the first and the checksum ending the last.
    std::vector<uint8_t> chunk;
    chunk.reserve(kChunkBytes + 8);
    chunk.push_back(0x78);
    chunk.push_back(0x01);
    for (const Band& b : bands) {
        size_t at = 0;
        while (at < b.deflated.size()) {
            size_t take = kChunkBytes - chunk.size();
            if (take > b.deflated.size() - at) take = b.deflated.size() - at;
            chunk.insert(chunk.end(), b.deflated.data() + at, b.deflated.data() + at + take);
            at += take;
            if (chunk.size() == kChunkBytes) {
                PutChunk(bytes, "IDAT", chunk.data(), chunk.size());
                chunk.clear();
            }
        }
    }
    PutUint32(&chunk, (uint32_t)adler);
    PutChunk(bytes, "IDAT", chunk.data(), chunk.size());
    PutChunk(bytes, "IEND", nullptr, 0);
    return true;
}
