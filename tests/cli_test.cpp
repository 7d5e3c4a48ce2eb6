// The command-line program, run on files in a temporary folder: what it
// writes, how it fails, and that a failure never leaves partial output.
#include <gtest/gtest.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "image_files.h"
#include "output_file.h"

#include <stb/stb_image.h>
#include <zlib.h>

namespace {

// A PNG signature and header chunk claiming the given size (the reader
// checks the size before it looks for pixels).
std::vector<uint8_t> PngHeaderClaiming(uint32_t w, uint32_t h) {
    // The eight signature bytes are followed by the chunk length, 13, and the chunk type; the 13
    // data bytes are appended below.
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h}) {
        // PNG stores numbers with the high byte first, so 40000 becomes 0, 0, 0x9C, 0x40.
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back((uint8_t)(v >> shift));
    }
    // Bit depth 8 and colour type 0 (grey), then compression, filter and interlace methods, all 0.
    for (uint8_t v : {8, 0, 0, 0, 0}) b.push_back(v);
    // The checksum covers the chunk type and data but not the length: 4 + 13 = 17 bytes, starting
    // after the 8 signature and 4 length bytes.
    const uint32_t crc = (uint32_t)crc32(0, b.data() + 12, 17);
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back((uint8_t)(crc >> shift));
    return b;
}

TEST_F(CliTest, VersionAndHelp) {
    EXPECT_EQ(Run("--version"), 0);
    EXPECT_EQ(stdout_, "Lustrata 4.0\n");
    EXPECT_EQ(Run("--help"), 0);
    for (const char* word : {"render", "heightmap", "demo", "about", "environment", "texture", "preset"})
        EXPECT_NE(stdout_.find(word), std::string::npos);
    EXPECT_EQ(Run("about"), 0);
}

TEST_F(CliTest, RenderFailuresGiveOneLineAndLeaveNoOutput) {
    WritePicture("rgb.png", 6, 5, 3, false);
    WritePicture("grey.png", 6, 5, 1, false);
    WritePicture("small-mask.png", 5, 5, 1, false);
    WriteBytes(Path("huge.png"), PngHeaderClaiming(40000, 4));
    // A binary PGM header for 2 x 32768 pixels with two pixel bytes behind it. The error must be
    // about the size limit, not the missing pixels.
    WriteBytes(Path("tall.pgm"),
               {'P', '5', ' ', '2', ' ', '3', '2', '7', '6', '8', ' ', '2', '5', '5', '\n', 0, 0});
    WriteBytes(Path("junk.png"), {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    mkdir(Path("folder.png").c_str(), 0755);
    struct Case {
        std::string args;
        const char* expectedInError;
    };
    // The pictures are 6 x 5 and --rect takes edges, not a size: 0,0,7,5 ends one column past the
    // right side, and 2,1,2,4 has equal left and right edges, so it is empty. The mask of 5 x 5 is
    // one column too narrow.
    const Case cases[] = {
        {"render missing.png out.png", "missing.png"},
        {"render junk.png out.png", "not a supported picture"},
        {"render huge.png out.png", "30000"},
        {"render tall.pgm out.png", "30000"},
        {"render rgb.png out.gif", "extension"},
        {"render rgb.png out", "extension"},
        {"render rgb.png out.png --mask small-mask.png", "mask"},
        {"render rgb.png out.png --mask missing-mask.png", "missing-mask.png"},
        {"render rgb.png out.png --mask alpha", "alpha"},
        {"render rgb.png no-such-folder/out.png", "no-such-folder"},
        {"render rgb.png folder.png", "folder"},
        {"render rgb.png out.png --rect 0,0,7,5", "--rect"},
        {"render rgb.png out.png --rect 2,1,2,4", "--rect"},
        {"render rgb.png out.png --rect -1,0,3,3", "--rect"},
        {"render rgb.png out.png --rect 1,2,3", "--rect"},
        {"render rgb.png out.png --rect 1,2,3,x", "--rect"},
        {"render grey.png out.png --set radius=big", "radius"},
        {"render grey.png out.png --set nothing=1", "accepted names"},
        {"render rgb.png", "OUTPUT"},
        {"render rgb.png out.png --seed -3", "--seed"},
        {"frobnicate", "frobnicate"},
        {"heightmap rgb.png out.bmp", ".png"},
        {"heightmap rgb.png out.png --set radius=", "radius"},
    };
    for (const Case& c : cases) {
        // Listed afresh for each case, so that a leftover is blamed on the command that made it.
        std::vector<std::string> before = Files();
        int status = Run(c.args);
        EXPECT_NE(status, 0) << c.args;
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(stderr_.rfind("lustrata: ", 0), 0u) << c.args << ": " << stderr_;
        // A single newline in the whole of stderr means one line of message, with no usage text or
        // second error after it.
        EXPECT_EQ(std::count(stderr_.begin(), stderr_.end(), '\n'), 1) << c.args << ": " << stderr_;
        EXPECT_NE(stderr_.find(c.expectedInError), std::string::npos) << c.args << ": " << stderr_;
        EXPECT_EQ(Files(), before) << c.args << " left files behind";
    }
}

TEST_F(CliTest, FailedRenderKeepsTheOldOutput) {
    WritePicture("rgb.png", 4, 4, 3, false);
    WriteBytes(Path("out.png"), {'o', 'l', 'd'});
    const char* failing[] = {
        "render rgb.png out.png --rect 0,0,9,9", "render rgb.png out.png --set gloss=shiny",
        "render rgb.png out.png --mask rgb.png.missing", "heightmap rgb.png out.png --set x=1"};
    for (const char* args : failing) {
        EXPECT_NE(Run(args), 0) << args;
        EXPECT_EQ(ReadText(Path("out.png")), "old") << args;
        // The two files are rgb.png and the old out.png; a third would be a leftover temporary
        // file.
        EXPECT_EQ(Files().size(), 2u) << args;
    }
}

TEST_F(CliTest, RenderKeepsModeSizeAndAlpha) {
    struct Case {
        int planes;
        bool alpha;
        const char* output;
        int expectedChannels;  // as stored in the output file
        const char* extra;
    };
    // Channels count the alpha: grey with alpha is 2, colour with alpha is 4. JPEG holds no alpha,
    // so colour with alpha comes out as 3.
    const Case cases[] = {
        {1, false, "out.png", 1, ""},
        {3, false, "out.png", 3, "--set radius=3 --set light1Direction=0.3,-0.5,0.8"},
        {1, true, "out.png", 2, ""},
        {3, true, "out.png", 4, "--mask none"},
        {3, true, "out.tga", 4, "--no-automask"},
        {3, true, "out.bmp", 4, "--rect 1,1,6,4"},
        {3, true, "out.jpg", 3, "--mask alpha"},
        {1, false, "out.jpeg", 1, "--mask mask.png"},  // grey JPEG stays grey
    };
    WritePicture("mask.png", 7, 5, 1, false);
    for (const Case& c : cases) {
        WritePicture("in.png", 7, 5, c.planes, c.alpha);
        std::string args = std::string("render in.png ") + c.output + " --quiet --seed 1 " + c.extra;
        ASSERT_EQ(Run(args), 0) << args << ": " << stderr_;
        // Without alpha or --mask the whole image is the selection, and the
        // program says so; otherwise it says nothing.
        const bool whole = !c.alpha && std::string(c.extra).find("--mask") == std::string::npos;
        // The whole of stderr is compared, so an extra warning fails the test too. "--mask none"
        // silences the note because the choice was spelled out.
        EXPECT_EQ(stderr_, whole
                               ? "lustrata: note: 'in.png' has no alpha channel and no --mask was given, so "
                                 "the whole image is the selection; give one with --mask FILE (white "
                                 "selected) or as the input's alpha, or say --mask none\n"
                               : "")
            << args;
        int w = 0, h = 0, n = 0;
        // A last argument of 0 keeps the channels stored in the file; another count would convert
        // them and make the check of n meaningless.
        stbi_uc* out = stbi_load(Path(c.output).c_str(), &w, &h, &n, 0);
        ASSERT_NE(out, nullptr) << args;
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 5);
        EXPECT_EQ(n, c.expectedChannels) << args;
        // An even count, 2 or 4, means that the last channel is alpha. The JPEG case has alpha in
        // its input but n = 3, so it is skipped.
        if (c.alpha && n % 2 == 0) {
            // The alpha channel passes through unchanged.
            for (int i = 0; i < w * h; ++i)
                ASSERT_EQ(out[i * n + n - 1], (uint8_t)(i * 13 + 5)) << args << " " << i;
        }
        stbi_image_free(out);
        unlink(Path(c.output).c_str());
        // in.png and mask.png remain. The output was removed first, so the count is the same for
        // each case.
        EXPECT_EQ(Files().size(), 2u) << args << " left files behind";
    }
}

TEST_F(CliTest, DemoWritesWhereItSays) {
    ASSERT_EQ(Run("demo --quiet"), 0) << stderr_;
    EXPECT_EQ(stdout_, "wrote lustrata-demo.png\n");
    int w = 0, h = 0, n = 0;
    ASSERT_EQ(stbi_info(Path("lustrata-demo.png").c_str(), &w, &h, &n), 1);
    EXPECT_GT(w, 0);
    ASSERT_EQ(Run("demo sample.bmp --quiet"), 0) << stderr_;
    EXPECT_EQ(stdout_, "wrote sample.bmp\n");
}

TEST(Png16, RoundTripsThroughStbImage) {
    struct Case {
        int w, h;
    };
    for (Case c : {Case{1, 1}, Case{3, 2}, Case{17, 9}, Case{258, 3}}) {
        std::vector<uint16_t> samples;
        // The product wraps at 32 bits before the shift, and the cast keeps the low 16 bits: i = 1
        // gives 28403. Both bytes of the samples therefore vary, so swapped bytes would show up in
        // the comparison.
        for (int i = 0; i < c.w * c.h; ++i) samples.push_back((uint16_t)(i * 2654435761u >> 7));
        samples[0] = 0;
        // Both ends of the range are covered. For the 1 x 1 picture first and last are the same
        // sample, which ends up as 65535.
        samples.back() = 65535;
        std::vector<uint8_t> png;
        std::string error;
        ASSERT_TRUE(EncodeGrey16Png(c.w, c.h, samples, ImageWriteOptions{}, &png, &error)) << error;
        // Checked before loading, because stb_image would also widen an 8-bit picture to 16 bits.
        ASSERT_TRUE(stbi_is_16_bit_from_memory(png.data(), (int)png.size()));
        int w = 0, h = 0, n = 0;
        stbi_us* back = stbi_load_16_from_memory(png.data(), (int)png.size(), &w, &h, &n, 0);
        ASSERT_NE(back, nullptr) << stbi_failure_reason();
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(n, 1);
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), back)) << c.w << " x " << c.h;
        stbi_image_free(back);
    }
    std::vector<uint8_t> png;
    std::string error;
    // Three samples for four pixels must be refused rather than read past the end.
    EXPECT_FALSE(EncodeGrey16Png(2, 2, std::vector<uint16_t>(3), ImageWriteOptions{}, &png, &error));
}

TEST_F(CliTest, InterruptedCommitLeavesNothing) {
    OutputFile file;
    std::string error;
    ASSERT_TRUE(file.Open(Path("out.png"), &error)) << error;
    // An unnamed temporary file does not appear in the folder listing, so zero or one entry is
    // right while the file is open.
    EXPECT_LE(Files().size(), 1u);  // an unnamed temporary file, or a named one
    // Sets the flag directly instead of raising a signal, so the interruption falls exactly
    // between Open and Commit. It is a global and must be cleared again, or the second Commit
    // below would fail as well.
    gInterrupted = 1;
    EXPECT_FALSE(file.Commit({1, 2, 3}, &error));
    gInterrupted = 0;
    EXPECT_TRUE(Files().empty());
    // The same object is opened again, which shows that a failed Commit leaves it fit for reuse.
    ASSERT_TRUE(file.Open(Path("out.png"), &error)) << error;
    ASSERT_TRUE(file.Commit({1, 2, 3}, &error)) << error;
    EXPECT_EQ(ReadText(Path("out.png")), "\x01\x02\x03");
    EXPECT_EQ(Files().size(), 1u);
}

}  // namespace
