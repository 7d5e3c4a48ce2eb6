// The command line's image files through the program: hostile and damaged
// files refused with their cause, every bitmap layout read, metadata and
// alpha carried into each output format, standard input and output, and
// outputs that keep what they replace.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "image_files.h"

namespace {

// Puts pictures through the command-line program and checks exit status, messages, decoded pixels
// and what is left in the folder. Inputs are either ready-made files from the test data or
// pictures built in memory, encoded with the program's own encoder and written to the fixture's
// temporary folder. The program then runs through the shell, and its outputs are decoded in this
// process for comparison. Renders whose pixels are compared with each other share a --seed. A few
// tests build their own shell command or fork, because they need a limit, another user or a signal
// that Run does not offer.
const std::string kHostile = std::string(LUSTRATA_TEST_DATA) + "/hostile/";

// A picture decoded by the program's own reader.
Picture Decoded(const std::string& path) {
    // A path that cannot be opened gives an empty buffer here, so it shows up as a decoding
    // failure below and not as an error of its own.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Picture p;
    std::string error;
    // A failed decode is recorded but does not stop the caller, which then goes on with whatever p
    // holds. Callers that index into the pixels check the size first.
    EXPECT_TRUE(DecodeImageBytes(bytes.data(), bytes.size(), path, &p, &error)) << error;
    return p;
}

// A small ICC profile the libraries accept as a display profile of the
// colour space: the header and one text tag of varied bytes (libpng
// ignores an iCCP chunk that compresses below about 90 bytes).
std::vector<uint8_t> SmallIccProfile(bool grey) {
    // The layout is a 128-byte header, a tag count at 128, one 12-byte tag entry at 132 and the
    // tag's data from 144 to the end: 144 + 256 = 400. The size at offset 0, the tag's length and
    // the vector's size must change together.
    std::vector<uint8_t> p(400, 0);
    auto put = [&](size_t at, const char* four) { std::copy(four, four + 4, p.begin() + at); };
    auto put32 = [&](size_t at, uint32_t v) {
        // ICC numbers are big-endian, so the highest byte goes first: 400 is 0x190 and is stored
        // as 00 00 01 90.
        for (int k = 0; k < 4; ++k) p[at + k] = (uint8_t)(v >> (24 - 8 * k));
    };
    put32(0, 400);
    put32(8, 0x02100000);
    put(12, "mntr");
    put(16, grey ? "GRAY" : "RGB ");
    put(20, "XYZ ");
    put(36, "acsp");
    put32(68, 0x0000F6D6);  // D50
    // The three words from 68 are X, Y and Z as fixed-point numbers with 16 fraction bits:
    // 0x00010000 is 1.0 and 0xF6D6 is 63190 / 65536, about 0.964.
    put32(72, 0x00010000);
    put32(76, 0x0000D32D);
    put32(128, 1);  // one tag: 'cprt' at 144, 256 bytes of text
    put(132, "cprt");
    put32(136, 144);
    put32(140, 256);
    put(144, "text");
    // The text starts at 152 because the type name and four reserved zero bytes come first. The
    // multiplier scatters the values so that they compress badly, and the remainder keeps them
    // between 32 and 121, which is printable ASCII.
    for (size_t i = 152; i < 400; ++i) p[i] = (uint8_t)(32 + (i * 2654435761u >> 13) % 90);
    return p;
}

// Adds picture building and encoding to the fixture. The ASSERTs in Write and Ok return only from
// those helpers: the test is marked failed but carries on with its next statement.
class CliImageFiles : public CliTest {
   protected:
    // An RGB picture with a soft alpha ramp, an ICC profile and 300 dpi.
    Picture Sample(bool alpha) {
        Picture p;
        p.width = 9;
        p.height = 7;
        p.planes = 3;
        for (int i = 0; i < p.width * p.height; ++i) {
            p.pixels.push_back((uint8_t)(i * 5));
            p.pixels.push_back((uint8_t)(200 - i * 3));
            p.pixels.push_back((uint8_t)(i * 11));
            // Alpha cycles through clear, opaque and half as i goes 0, 1, 2, so a third of the
            // pixels have a colour that is wholly hidden. Lossless formats must still keep that
            // colour.
            if (alpha) p.alpha.push_back(i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : 128);
        }
        p.metadata.iccProfile = SmallIccProfile(false);
        p.metadata.hasResolution = true;
        p.metadata.xPixelsPerInch = 300;
        // The two resolutions differ on purpose for the checks: a reader or writer that swapped
        // the axes, or used one value for both, would be caught.
        p.metadata.yPixelsPerInch = 150;
        return p;
    }
    void Write(const std::string& name, const Picture& p, ImageFormat format, int quality = 92) {
        ImageWriteOptions options;
        options.format = format;
        options.quality = quality;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(EncodeImage(p, options, &bytes, &error)) << error;
        WriteBytes(Path(name), bytes);
    }
    void Ok(const std::string& args) { ASSERT_EQ(Run(args), 0) << args << ": " << stderr_; }
};

TEST_F(CliImageFiles, HostileFilesAreRefusedWithTheirCause) {
    WritePicture("in.png", 6, 5, 1, false);
    // Opening a FIFO that has no writer blocks, so a program that opened it before looking at its
    // type would hang this test instead of failing it. /dev/zero in the cases below would likewise
    // never reach an end.
    mkfifo(Path("fifo.png").c_str(), 0600);
    mkdir(Path("folder.png").c_str(), 0755);
    WriteBytes(Path("empty.png"), {});
    // Both strings must appear on standard error, in any order. An empty second string is found in
    // any text, so those cases check only the first.
    struct Case {
        std::string args;
        const char* first;
        const char* second;
    };
    // The hostile paths go unquoted into a command that first changes to the temporary folder, so
    // the test data folder must be an absolute path without spaces or shell characters.
    const Case cases[] = {
        {"render " + kHostile + "huffman-overflow.jpg out.png", "(JPEG)", "Huffman"},
        {"render " + kHostile + "truncated.jpg out.png", "(JPEG)", "Premature end"},
        {"render " + kHostile + "damaged.png out.png", "(PNG)", "damaged.png"},
        {"render " + kHostile + "radiance.png out.png", "radiance.png", "not a supported picture"},
        {"render " + kHostile + "claims-20000.bmp out.png", "(BMP)", "ends early"},
        {"render " + kHostile + "claims-20000-rle.bmp out.png", "(BMP)", "20000 x 20000"},
        {"render " + kHostile + "truncated.bmp out.png", "(BMP)", "ends early"},
        {"render " + kHostile + "claims-30000.tif out.png", "(TIFF)", "30000 x 30000"},
        {"render " + kHostile + "truncated.tga out.png", "(TGA)", "truncated"},
        {"render " + kHostile + "truncated-rle.tga out.png", "(TGA)", "ends early"},
        {"render " + kHostile + "side-30001.png out.png", "30001 x 2", "largest side taken is 30000"},
        {"render " + kHostile + "side-32767.png out.png", "7 x 32767", "largest side taken is 30000"},
        {"heightmap " + kHostile + "side-30001.png out.png", "(PNG)", "30000"},
        {"render empty.png out.png", "input 'empty.png'", "is empty"},
        {"render in.png out.png --mask empty.png", "mask 'empty.png'", "is empty"},
        {"render - out.png < empty.png", "standard input", "is empty"},
        {"render fifo.png out.png", "fifo.png", "not a regular file"},
        {"render in.png out.png --mask fifo.png", "mask 'fifo.png'", "not a regular file"},
        {"render in.png out.png --environment fifo.png", "fifo.png", "not a regular file"},
        {"render in.png out.png --texture fifo.png", "fifo.png", "not a regular file"},
        {"render in.png out.png --preset fifo.png", "fifo.png", "not a regular file"},
        {"render /dev/zero out.png", "/dev/zero", "not a regular file"},
        {"render folder.png out.png", "folder.png", "folder"},
        {"render in.png out.png --mask " + kHostile + "truncated.bmp", "mask", "ends early"},
        {"render in.png - --quiet", "standard output", "--format"},
        {"render in.png out.png --format gif", "--format", "gif"},
        {"render in.png out.jpg --background pink", "--background", "pink"},
        {"render in.png out.jpg --quality 0", "--quality", ""},
        {"render in.png out.png --compression 10", "--compression", ""},
    };
    for (const Case& c : cases) {
        // Taken afresh for each case. Run deletes its own stdout.txt and stderr.txt before
        // returning, so any difference afterwards comes from the program, such as a partial output
        // or a temporary file.
        std::vector<std::string> before = Files();
        EXPECT_NE(Run(c.args), 0) << c.args;
        // One newline means one message: a library's own warning printed beside the program's
        // error would fail here.
        EXPECT_EQ(std::count(stderr_.begin(), stderr_.end(), '\n'), 1) << c.args << ": " << stderr_;
        EXPECT_NE(stderr_.find(c.first), std::string::npos) << c.args << ": " << stderr_;
        EXPECT_NE(stderr_.find(c.second), std::string::npos) << c.args << ": " << stderr_;
        EXPECT_EQ(Files(), before) << c.args << " left files behind";
    }
}

TEST_F(CliImageFiles, BitmapsOfEveryLayoutReadAlike) {
    // Index i of the palette is (i * 40, 255 - i * 30, i * 17); the pixel at
    // (x, y) has index (x + 2y) mod 7.
    for (const char* name : {"pattern8.bmp", "topdown8.bmp", "rle8.bmp", "pattern4.bmp", "rle4.bmp"}) {
        Picture p = Decoded(kHostile + name);
        ASSERT_EQ(p.width, 6) << name;
        ASSERT_EQ(p.height, 4) << name;
        ASSERT_EQ(p.planes, 3) << name;
        EXPECT_TRUE(p.alpha.empty());
        EXPECT_TRUE(p.metadata.hasResolution) << name;
        // Bitmaps store whole pixels per metre, so 72 per inch comes back slightly off: 2835 per
        // metre is 72.009 per inch.
        EXPECT_NEAR(p.metadata.xPixelsPerInch, 72, 0.1) << name;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                // At (5, 3) the index is 11 mod 7 = 4, which gives (160, 135, 68). Row 0 starts at
                // index 0 and row 3 at index 6, so rows read upside down do not match. The largest
                // index, 6, keeps all three channels within a byte.
                const int i = (x + 2 * y) % 7;
                const uint8_t* px = &p.pixels[(y * 6 + x) * 3];
                EXPECT_EQ(px[0], (uint8_t)(i * 40)) << name << " " << x << "," << y;
                EXPECT_EQ(px[1], (uint8_t)(255 - i * 30)) << name << " " << x << "," << y;
                EXPECT_EQ(px[2], (uint8_t)(i * 17)) << name << " " << x << "," << y;
            }
        }
    }
    Ok("render " + kHostile + "topdown8.bmp top.png --quiet --seed 2");
    Ok("render " + kHostile + "pattern8.bmp plain.png --quiet --seed 2");
    EXPECT_EQ(Decoded(Path("top.png")).pixels, Decoded(Path("plain.png")).pixels);
}

TEST_F(CliImageFiles, SixteenBitMaskIsReducedWithANote) {
    WritePicture("in.png", 6, 5, 3, false);
    // The same mask in 8 bits: v = 0, 8, 16, ...
    std::vector<uint8_t> pgm = {'P', '5', ' ', '6', ' ', '5', ' ', '2', '5', '5', '\n'};
    for (int i = 0; i < 30; ++i) pgm.push_back((uint8_t)(i * 8));
    WriteBytes(Path("mask8.pgm"), pgm);
    Ok("render in.png wide.png --quiet --seed 4 --mask " + kHostile + "mask16.pgm");
    // The note has to appear even with --quiet, while the 8-bit mask below must leave standard
    // error empty.
    EXPECT_NE(stderr_.find("16 bits"), std::string::npos) << stderr_;
    Ok("render in.png narrow.png --quiet --seed 4 --mask mask8.pgm");
    EXPECT_EQ(stderr_, "");
    EXPECT_EQ(Decoded(Path("wide.png")).pixels, Decoded(Path("narrow.png")).pixels);
    // A 16-bit PNG keeps the high byte of each sample, with the note.
    std::vector<uint16_t> samples;
    // The low byte is 255 so that truncating and rounding differ. For i = 1 the sample is 0x08FF:
    // its high byte is 8, but scaling 2303 by 1/257 and rounding would give 9.
    for (int i = 0; i < 30; ++i) samples.push_back((uint16_t)(i * 8 * 256 + 255));
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(EncodeGrey16Png(6, 5, samples, ImageWriteOptions{}, &png, &error)) << error;
    WriteBytes(Path("mask16.png"), png);
    // The PGM header is 11 bytes long, so what follows it is the 30 expected samples. A change to
    // the header text must change this offset too.
    EXPECT_EQ(Decoded(Path("mask16.png")).pixels, std::vector<uint8_t>(pgm.begin() + 11, pgm.end()));
    Ok("render mask16.png grey.png --quiet --seed 4");
    EXPECT_NE(stderr_.find("input 'mask16.png' has 16 bits"), std::string::npos) << stderr_;
}

TEST_F(CliImageFiles, MetadataTravelsIntoEveryFormatThatHoldsIt) {
    Write("in.png", Sample(false), ImageFormat::Png);
    // The flags say what the output format can carry. They are checked both ways, so a format
    // marked false must not return the sample's profile or report a resolution.
    struct Case {
        const char* output;
        bool icc;
        bool resolution;
    };
    const Case cases[] = {
        {"out.png", true, true},   {"out.jpg", true, true},  {"out.tif", true, true},
        {"out.webp", true, false}, {"out.bmp", false, true}, {"out.tga", false, false},
    };
    for (const Case& c : cases) {
        Ok(std::string("render in.png ") + c.output + " --quiet --seed 1 --set radius=3");
        Picture p = Decoded(Path(c.output));
        EXPECT_EQ(p.width, 9) << c.output;
        EXPECT_EQ(p.metadata.iccProfile == SmallIccProfile(false), c.icc) << c.output;
        EXPECT_EQ(p.metadata.hasResolution, c.resolution) << c.output;
        if (c.resolution) {
            // The tolerance covers formats that store whole pixels per metre: 150 per inch is
            // 5905.5 per metre, so it returns as about 149.99 or 150.01.
            EXPECT_NEAR(p.metadata.xPixelsPerInch, 300, 0.5) << c.output;
            EXPECT_NEAR(p.metadata.yPixelsPerInch, 150, 0.5) << c.output;
        }
        // And from that format into PNG again.
        Ok(std::string("render ") + c.output + " again.png --quiet --seed 1 --set radius=3");
        // Starts from the file just written, so this covers reading the profile from that format
        // through the program, and not only through the decoder called above.
        EXPECT_EQ(Decoded(Path("again.png")).metadata.iccProfile == SmallIccProfile(false), c.icc)
            << c.output;
    }
}

TEST_F(CliImageFiles, LosslessFormatsKeepPixelsAndAlpha) {
    const Picture sample = Sample(true);
    Write("in.png", sample, ImageFormat::Png);
    Write("in.tif", sample, ImageFormat::Tiff);
    // Quality 100 is what makes WebP lossless here; with Write's default of 92 the exact
    // comparison below would not hold.
    Write("in.webp", sample, ImageFormat::Webp, 100);
    Write("in.bmp", sample, ImageFormat::Bmp);
    Write("in.tga", sample, ImageFormat::Tga);
    for (const char* input : {"in.png", "in.tif", "in.webp", "in.bmp", "in.tga"}) {
        Picture p = Decoded(Path(input));
        // Exact equality includes pixels whose alpha is 0, so an encoder that clears hidden
        // colours fails.
        EXPECT_EQ(p.pixels, sample.pixels) << input;
        EXPECT_EQ(p.alpha, sample.alpha) << input;
    }
    Ok("render in.png ref.png --quiet --seed 7");
    const Picture ref = Decoded(Path("ref.png"));
    for (const char* args :
         {"in.tif out.tif", "in.webp out.webp --quality 100", "in.png out.tiff --compression 0",
          "in.bmp out.png --compression 9", "in.png stored.png --compression 0",
          "in.png level3.png --compression 3", "in.tga out.bmp"}) {
        Ok(std::string("render ") + args + " --quiet --seed 7");
        std::string out = args;
        // Cuts the second word out of the arguments: "in.webp out.webp --quality 100" becomes
        // "out.webp". Without options the second find returns npos and substr keeps the whole
        // rest.
        out = out.substr(out.find(' ') + 1);
        out = out.substr(0, out.find(' '));
        Picture p = Decoded(Path(out));
        EXPECT_EQ(p.pixels, ref.pixels) << args;
        EXPECT_EQ(p.alpha, ref.alpha) << args;
    }
}

TEST_F(CliImageFiles, TransparencyIsFlattenedOverTheBackground) {
    Picture sample = Sample(true);
    sample.metadata = ImageMetadata();
    Write("in.png", sample, ImageFormat::Png);
    // The rgb values are the colour the option should produce, so '#FF8000' is paired with 255,
    // 128, 0. The empty option stands for the default, white.
    struct Case {
        const char* background;
        int rgb[3];
    };
    for (const Case& c :
         {Case{"", {255, 255, 255}}, Case{" --background black", {0, 0, 0}},
          Case{" --background '#FF8000'", {255, 128, 0}}, Case{" --background 10,20,30", {10, 20, 30}}}) {
        Ok(std::string("render in.png out.jpg --mask none --quiet --seed 1 --quality 100") + c.background);
        // The PNG keeps its alpha and serves as the reference: it is the same render before
        // flattening, so only the blend and the JPEG loss separate the two files.
        Ok("render in.png out.png --mask none --quiet --seed 1");
        const Picture jpeg = Decoded(Path("out.jpg")), png = Decoded(Path("out.png"));
        ASSERT_TRUE(jpeg.alpha.empty());
        ASSERT_EQ(jpeg.pixels.size(), png.pixels.size());
        for (size_t i = 0; i < png.alpha.size(); ++i) {
            for (int k = 0; k < 3; ++k) {
                const double a = png.alpha[i] / 255.0;
                // Ordinary blending over the background: a value of 100 with alpha 128 over white
                // gives 100 * 0.502 + 255 * 0.498, about 177. The margin of 12 allows for JPEG
                // loss even at quality 100.
                const double expected = png.pixels[i * 3 + k] * a + c.rgb[k] * (1 - a);
                EXPECT_NEAR(jpeg.pixels[i * 3 + k], expected, 12) << c.background << " pixel " << i;
            }
        }
    }
}

TEST_F(CliImageFiles, StandardInputAndOutput) {
    Write("in.png", Sample(true), ImageFormat::Png);
    Ok("render in.png ref.png --quiet --seed 3");
    Ok("render - piped.tif --quiet --seed 3 < in.png");
    // Standard output has no extension to choose a format from, so --format is required; the
    // refusal without it is among the hostile cases.
    Ok("render in.png - --format png --quiet --seed 3");
    WriteBytes(Path("stdout.png"), std::vector<uint8_t>(stdout_.begin(), stdout_.end()));
    Ok("heightmap in.png - --raw --seed 3");
    WriteBytes(Path("height.png"), std::vector<uint8_t>(stdout_.begin(), stdout_.end()));
    EXPECT_EQ(Decoded(Path("piped.tif")).pixels, Decoded(Path("ref.png")).pixels);
    EXPECT_EQ(Decoded(Path("stdout.png")).pixels, Decoded(Path("ref.png")).pixels);
    // The raw height map of this 9-pixel-wide picture is two pixels wider than its input.
    EXPECT_EQ(Decoded(Path("height.png")).width, 11);
    // A hang-up while the program waits on standard input ends it: its
    // input is a pipe that this test holds open and never writes.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[0], 0);
        // The child drops its copy of the write end, leaving the parent as the only holder.
        // Otherwise the child would keep its own input open.
        close(pipeFds[1]);
        if (chdir(dir_.c_str()) == 0)
            execl(LUSTRATA_CLI, LUSTRATA_CLI, "render", "-", "never.png", "--quiet", nullptr);
        // Reached only when chdir or execl fails. _exit leaves without unwinding into the test
        // framework, whose teardown would otherwise also run in the child and delete the shared
        // folder.
        _exit(127);
    }
    close(pipeFds[0]);
    // Gives the child time to start the program and block in its read before the signal is sent.
    usleep(300 * 1000);
    kill(pid, SIGHUP);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The write end stays open until the child has been reaped, so end of input cannot be what
    // ended the program.
    close(pipeFds[1]);
    // Death by signal and a nonzero exit both pass; only a normal exit with 0 is ruled out.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(access(Path("never.png").c_str(), F_OK), -1);
}

TEST_F(CliImageFiles, OutputsKeepWhatTheyReplace) {
    WritePicture("in.png", 5, 4, 3, false);
    // Permissions.
    WriteBytes(Path("private.png"), {'o', 'l', 'd'});
    chmod(Path("private.png").c_str(), 0640);
    Ok("render in.png private.png --quiet");
    struct stat st;
    ASSERT_EQ(stat(Path("private.png").c_str(), &st), 0);
    // The mask removes the file type bits and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Through a symbolic link to its target, and through a dangling one.
    WriteBytes(Path("target.png"), {'o', 'l', 'd'});
    ASSERT_EQ(symlink("target.png", Path("link.png").c_str()), 0);
    Ok("render in.png link.png --quiet");
    // lstat looks at the link itself, where stat would follow it. Renaming a new file over the
    // link's name would turn it into a regular file and fail here.
    ASSERT_EQ(lstat(Path("link.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Decoded(Path("target.png")).width, 5);
    ASSERT_EQ(symlink("made.png", Path("dangling.png").c_str()), 0);
    Ok("render in.png dangling.png --quiet");
    EXPECT_EQ(Decoded(Path("made.png")).width, 5);
    // Nothing else appeared beside them.
    std::vector<std::string> names = Files();
    // Files returns names in directory order, which is not defined, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dangling.png", "in.png", "link.png", "made.png",
                                               "private.png", "target.png"}));

    // A read-only file is refused to a user who may not write it; root may,
    // so as root the program runs as nobody.
    WriteBytes(Path("locked.png"), {'o', 'l', 'd'});
    chmod(Path("locked.png").c_str(), 0444);
    // The folder was made for its owner only. Opening it to all lets the other user enter it and
    // create files, so the refusal has to come from the mode of locked.png and not from the
    // folder.
    chmod(dir_.c_str(), 0777);
    std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    std::string command = "cd '" + dir_ + "' && " + as + "'" + LUSTRATA_CLI +
                          "' render in.png locked.png --quiet 2>stderr.txt; echo $? >status.txt";
    (void)!system(command.c_str());
    EXPECT_NE(ReadText(Path("status.txt")), "0\n");
    // The status alone would also be nonzero if setpriv were missing or failed; the message shows
    // that the program itself refused.
    EXPECT_NE(ReadText(Path("stderr.txt")).find("read-only"), std::string::npos)
        << ReadText(Path("stderr.txt"));
    EXPECT_EQ(ReadText(Path("locked.png")), "old");
}

// The default PNG writer deflates bands of rows on several threads: the
// file reads back to the same samples and metadata, and its bytes do not
// depend on the thread count.
TEST_F(CliImageFiles, BandedPngKeepsEverySampleAtAnyThreadCount) {
    struct Case {
        int32_t width, height, planes;
        bool alpha, metadata;
    };
    // The shapes cover large colour with alpha, a single pixel, very short rows in great number,
    // and wide rows with an odd row count.
    const Case cases[] = {{1000, 700, 3, true, true},
                          {1, 1, 1, false, false},
                          {3, 4000, 1, true, false},
                          {2500, 301, 3, false, true}};
    for (const Case& c : cases) {
        Picture p;
        p.width = c.width;
        p.height = c.height;
        p.planes = c.planes;
        const size_t count = (size_t)c.width * c.height;
        // A fixed start value gives the same noise on every run, so the bytes of a failing file
        // can be reproduced.
        uint32_t state = 12345;
        p.pixels.resize(count * c.planes);
        for (size_t i = 0; i < p.pixels.size(); ++i) {
            state = state * 1103515245u + 12345u;
            // Runs and noise, so that both kinds of match occur.
            p.pixels[i] = (i / 97) % 3 == 0 ? (uint8_t)(i / 5000) : (uint8_t)(state >> 24);
        }
        if (c.alpha) p.alpha.assign(count, 200);
        if (c.metadata) {
            p.metadata.iccProfile = SmallIccProfile(false);
            p.metadata.hasResolution = true;
            p.metadata.xPixelsPerInch = 300;
            p.metadata.yPixelsPerInch = 150;
        }
        ImageWriteOptions fast;
        fast.format = ImageFormat::Png;
        fast.compression = 1;
        std::vector<uint8_t> files[2];
        const char* threads[2] = {"1", "7"};
        for (int k = 0; k < 2; ++k) {
            // The encoder runs in this process, so the variable is set here and not on a command
            // line; it has to take effect at each call for the two files to differ in thread
            // count.
            setenv("LUSTRATA_THREADS", threads[k], 1);
            std::string error;
            ASSERT_TRUE(EncodeImage(p, fast, &files[k], &error)) << error;
        }
        unsetenv("LUSTRATA_THREADS");
        // Equal bytes also mean that decoding only the second file below is enough for both.
        EXPECT_EQ(files[0], files[1]) << c.width << " x " << c.height;
        Picture back;
        std::string error;
        ASSERT_TRUE(DecodeImageBytes(files[1].data(), files[1].size(), "banded.png", &back, &error)) << error;
        EXPECT_EQ(back.width, p.width);
        EXPECT_EQ(back.height, p.height);
        EXPECT_EQ(back.planes, p.planes);
        EXPECT_TRUE(back.pixels == p.pixels) << c.width << " x " << c.height;
        EXPECT_TRUE(back.alpha == p.alpha) << c.width << " x " << c.height;
        EXPECT_EQ(back.metadata.iccProfile == p.metadata.iccProfile, true);
        EXPECT_EQ(back.metadata.hasResolution, c.metadata);
        if (c.metadata) {
            EXPECT_NEAR(back.metadata.xPixelsPerInch, 300, 0.1);
            EXPECT_NEAR(back.metadata.yPixelsPerInch, 150, 0.1);
        }
    }
}

// Memory refused anywhere is one clear line and leaves nothing behind. The
// limits stay below what the render needs on one thread (about 150 MB for
// this picture), so the case holds on a machine of any core count. The
// sanitizers reserve more address space than any such limit allows.
TEST_F(CliImageFiles, MemoryRefusedIsAClearError) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "address space limits do not apply under AddressSanitizer";
#endif
    Picture big;
    big.width = big.height = 6000;
    big.planes = 1;
    // One grey value throughout: 36 million pixels make a small file but still need 36 MB once
    // decoded.
    big.pixels.assign((size_t)big.width * big.height, 90);
    ImageWriteOptions fast;
    fast.format = ImageFormat::Png;
    fast.compression = 1;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeImage(big, fast, &bytes, &error)) << error;
    WriteBytes(Path("big.png"), bytes);
    for (const char* limit : {"60000", "90000", "120000"}) {
        // The parentheses run a subshell, so the limit ends with it and does not reach this
        // process. The values are in kilobytes, so 120000 is about 123 MB.
        std::string command = "cd '" + dir_ + "' && (ulimit -v " + limit + "; '" + LUSTRATA_CLI +
                              "' render big.png out.png --quiet 2>stderr.txt; echo $? >status.txt)";
        (void)!system(command.c_str());
        // Exactly 1, the program's ordinary failure code; a crash or a kill by signal would make
        // the shell report 128 or more.
        EXPECT_EQ(ReadText(Path("status.txt")), "1\n") << limit;
        const std::string text = ReadText(Path("stderr.txt"));
        EXPECT_NE(text.find("out of memory"), std::string::npos) << limit << ": " << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << limit << ": " << text;
        // This command does not go through Run, so its two files are removed by hand before the
        // folder is compared.
        unlink(Path("status.txt").c_str());
        unlink(Path("stderr.txt").c_str());
        EXPECT_EQ(Files(), std::vector<std::string>{"big.png"}) << limit;
    }
}

TEST_F(CliImageFiles, NamesInMessagesAreEscaped) {
    const std::string name = "bad\x1b[31mname\x07.png";
    EXPECT_NE(Run("render '" + name + "' out.png"), 0);
    EXPECT_EQ(stderr_.find('\x1b'), std::string::npos) << stderr_;
    EXPECT_EQ(stderr_.find('\x07'), std::string::npos) << stderr_;
    // The escape is visible text, a backslash, x and two capital hex digits for the byte; the
    // printable "[31m" after it stays unchanged.
    EXPECT_NE(stderr_.find("bad\\x1B[31mname\\x07.png"), std::string::npos) << stderr_;
    // A C1 control in UTF-8 (CSI here) and a byte that is no UTF-8 are
    // escaped too; letters beyond ASCII stay as they are.
    EXPECT_NE(Run("render 'c1\xc2\x9b"
                  "31m\xff-\xc3\xa9.png' out.png"),
              0);
    // Escapes are written byte by byte, so the two-byte control becomes \xC2\x9B. The argument
    // above is split after \x9b because the compiler would otherwise read the following "31" as
    // more hex digits.
    EXPECT_NE(stderr_.find("'c1\\xC2\\x9B31m\\xFF-\xc3\xa9.png'"), std::string::npos) << stderr_;
    // In a batch's report of a failed file, and in the note of a preset
    // written outside a pictures folder.
    WritePicture("good.png", 4, 3, 3, false);
    WritePicture("sky.png", 8, 8, 3, false);
    mkdir(Path("out").c_str(), 0755);
    mkdir(Path("bad\x1b[2J").c_str(), 0755);
    for (const std::string& args : {std::string("render good.png '") + name + "' --output-dir out --quiet",
                                    std::string("preset write 'bad\x1b[2J/p.q9q' --environment sky.png")}) {
        // The exit status is not checked, since the first command has a missing input while the
        // second writes its preset; only their messages matter here.
        Run(args);
        EXPECT_EQ(stderr_.find('\x1b'), std::string::npos) << args << ": " << stderr_;
        // This prefix fits both names, the missing picture "bad\x1B[31m..." and the folder
        // "bad\x1B[2J".
        EXPECT_NE(stderr_.find("bad\\x1B["), std::string::npos) << args << ": " << stderr_;
    }
}

}  // namespace
