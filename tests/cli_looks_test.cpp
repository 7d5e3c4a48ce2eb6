// The command line's looks: presets written and shown, pictures named on the
// command line or by a preset, and the picture canvases it writes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "cli_fixture.h"

#include <stb/stb_image.h>

namespace {

// Components stand in red, green, blue order here; Bmp24 turns them round when it writes a pixel.
struct Rgb {
    uint8_t r, g, b;
};

// An uncompressed 24-bit Windows bitmap, bottom-up, rows padded to 4 bytes.
std::vector<uint8_t> Bmp24(int w, int h, const std::function<Rgb(int, int)>& pixel) {
    // Rounds the row up to a multiple of 4: a width of 5 gives 15 bytes, (15 + 3) & ~3 = 16.
    // Widths of 32 and 20 give 96 and 60, which need no padding.
    const int rowBytes = (w * 3 + 3) & ~3;
    // The pixels start after 54 bytes: a file header of 14 and an info header of 40.
    const uint32_t dataSize = (uint32_t)(rowBytes * h), fileSize = 54 + dataSize;
    std::vector<uint8_t> b;
    // Bitmap numbers are little-endian, so the low byte goes first whatever the byte order of the
    // machine.
    auto put16 = [&](uint32_t v) {
        b.push_back((uint8_t)v);
        b.push_back((uint8_t)(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // The file header: the signature, the file size, a reserved zero and the offset of the pixels,
    // 2 + 4 + 4 + 4 = 14 bytes.
    b.push_back('B');
    b.push_back('M');
    put32(fileSize);
    put32(0);
    put32(54);
    // The info header starts with its own size. A positive height tells readers that the bottom
    // row comes first.
    put32(40);
    put32((uint32_t)w);
    put32((uint32_t)h);
    put16(1);
    put16(24);
    // Six zeros complete the 40 bytes: no compression, an image size that may stay 0 without
    // compression, two resolutions and two palette counts.
    for (int k = 0; k < 6; ++k) put32(0);
    // Rows go out from the last to the first, in keeping with the positive height; the other order
    // would turn the picture upside down.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const Rgb p = pixel(x, y);
            // Bitmaps hold blue first, then green, then red.
            b.push_back(p.b);
            b.push_back(p.g);
            b.push_back(p.r);
        }
        for (int k = w * 3; k < rowBytes; ++k) b.push_back(0);
    }
    return b;
}

// Left half red, right half blue.
Rgb RedBlue(int x, int) {
    // The split at 16 is the middle only of a picture 32 wide, the size SetUp gives it.
    return x < 16 ? Rgb{220, 20, 10} : Rgb{10, 30, 200};
}

// A 20 x 12 texture of stripes.
Rgb Stripes(int x, int y) {
    // Neighbours in a row differ by 37 modulo 256, so a shift by one pixel shows: x = 6 gives 222
    // and x = 7 gives 259 % 256 = 3. All channels are equal, which lets a test compare green
    // alone.
    const uint8_t v = (uint8_t)((x * 37 + y * 11) % 256);
    return Rgb{v, v, v};
}

// A decoded picture, rows from the top, n bytes to a pixel and no padding between rows.
struct Image {
    int w = 0, h = 0, n = 0;
    std::vector<uint8_t> bytes;
    // There is no range check. At(0, y + 1) is also the end of row y, which the row comparison of
    // the walk texture uses.
    const uint8_t* At(int x, int y) const { return &bytes[((size_t)y * w + x) * n]; }
};

// Decodes a file to the given number of channels, whatever the file holds. If decoding fails,
// bytes stays empty and At must not be used.
Image Load(const std::string& path, int channels) {
    Image image;
    stbi_uc* p = stbi_load(path.c_str(), &image.w, &image.h, &image.n, channels);
    if (p == nullptr) return image;
    // The decoder reports the channels in the file, not those it returned, so n is set to the
    // latter; otherwise At would step by the wrong width.
    image.n = channels;
    image.bytes.assign(p, p + (size_t)image.w * image.h * channels);
    stbi_image_free(p);
    return image;
}

// The value of "name" in the JSON that preset show prints, as text.
std::string JsonField(const std::string& json, const std::string& name) {
    // Both quotes belong to the key, so "tarnish" does not match "tarnishColor".
    const std::string key = "\"" + name + "\": ";
    const size_t start = json.find(key);
    if (start == std::string::npos) return "<absent>";
    const size_t from = start + key.size();
    // A value ends at its line's end, so an array has to be printed on one line to be read whole.
    // With no newline left, substr takes the rest of the text.
    const size_t end = json.find('\n', from);
    std::string value = json.substr(from, end - from);
    // The last field of the object has no comma after it.
    if (!value.empty() && value.back() == ',') value.pop_back();
    return value;
}

// Gives each test a folder with a small input picture, a two-coloured environment picture and a
// striped texture, all with known pixels.
class CliLooks : public CliTest {
   protected:
    void SetUp() override {
        CliTest::SetUp();
        // mkdir makes one level at a time, so parents come before children.
        mkdir(Path("art").c_str(), 0755);
        mkdir(Path(kPictures).c_str(), 0755);
        mkdir(Path(std::string(kPictures) + "/Presets").c_str(), 0755);
        WriteBytes(Path(std::string(kPictures) + "/Chrome.bmp"), Bmp24(32, 32, RedBlue));
        WriteBytes(Path(std::string(kPictures) + "/Stripes.bmp"), Bmp24(20, 12, Stripes));
        WritePicture("in.png", 40, 30, 3, false);
    }
    // Runs the command and expects success.
    void Ok(const std::string& args) { ASSERT_EQ(Run(args), 0) << args << ": " << stderr_; }
    // An absent file reads as an empty string; a test below uses this to show that no output was
    // written.
    std::string Bytes(const std::string& name) { return ReadText(Path(name)); }

    // The name has spaces in it, so every command line must put it in quotes.
    static constexpr const char* kPictures = "art/environments and textures";
};

// Sets all listed fields in one command and reads them back from the file, so a field that is lost
// or stored over another shows up under its own name.
TEST_F(CliLooks, EveryFieldAPresetCarriesSurvivesWriteAndShow) {
    // What goes in and what is printed are kept apart, since lists gain brackets and floats are
    // printed with up to nine digits.
    struct Field {
        const char* name;
        const char* value;  // for --set
        const char* shown;  // as preset show prints it
    };
    const Field fields[] = {
        {"texturePattern", "7", "7"},
        {"textureCoarseness", "2", "2"},
        {"textureRoughness", "3", "3"},
        {"textureAmount", "-70", "-70"},
        {"shape", "9", "9"},
        {"reflection", "33", "33"},
        {"height", "-120", "-120"},
        {"confirmFlag", "3", "3"},
        {"gloss", "71", "71"},
        {"glare", "12", "12"},
        {"texturePreset", "8", "8"},
        {"radius", "140", "140"},
        {"autoPreview", "2", "2"},
        // Directions are stored in hundredths, truncated: -0.4243 comes back
        // as -0.42, and 0.9 as a float (just below 0.9) as 0.9, what 90 reads as.
        {"light1Direction", "-0.4243,0.5,0.75", "[-0.419999987, 0.5, 0.75]"},
        {"iriColors", "40", "40"},
        {"light2Direction", "0.1,-0.2,0.9", "[0.100000001, -0.200000003, 0.899999976]"},
        {"light1Color", "65280,32768,1", "[65280, 32768, 1]"},
        {"light2Color", "0,40000,65535", "[0, 40000, 65535]"},
        {"glassiness", "80", "80"},
        {"caustic", "91", "91"},
        {"textureWidth", "200", "200"},
        {"textureHeight", "120", "120"},
        {"iridescence", "70", "70"},
        {"tarnishColor", "1000,2000,3000", "[1000, 2000, 3000]"},
        {"tarnish", "90", "90"},
        {"spareChoice", "2", "2"},
        {"environmentTurns", "3", "3"},
        {"blendMode", "12", "12"},
        {"causticGrey", "1", "1"},
        {"textureScale", "30", "30"},
        {"textureOffsetX", "17", "17"},
        {"textureOffsetY", "-5", "-5"},
    };
    // An assertion inside Ok ends only Ok, not the test, so the lines after a failed command still
    // run.
    Ok("preset write defaults.q9q");
    Ok("preset show --all defaults.q9q");
    // Copied because the next command replaces stdout_.
    const std::string defaults = stdout_;
    std::string args = "preset write look.q9q";
    for (const Field& f : fields) {
        // A value equal to the default would come back even if the preset had dropped the field,
        // and so would prove nothing.
        EXPECT_NE(JsonField(defaults, f.name), f.shown) << f.name << " must differ from its default";
        args += std::string(" --set-raw ") + f.name + "=" + f.value;
    }
    // A field that presets do not carry comes back as its default.
    Ok(args + " --set-raw previewScale=7");
    EXPECT_EQ(stdout_, "");
    Ok("preset show --all look.q9q");
    for (const Field& f : fields) EXPECT_EQ(JsonField(stdout_, f.name), f.shown) << f.name;
    // The 7 given above must not come back, which shows that the field was left out of the file
    // and not stored.
    EXPECT_EQ(JsonField(stdout_, "previewScale"), JsonField(defaults, "previewScale"));
    // Written whole: the version, no reference blocks, two empty names.
    const std::string bytes = Bytes("look.q9q");
    ASSERT_EQ(bytes.size(), 202u);
    // The version is four bytes, high byte first, here 31. The length is passed because the text
    // starts with zero bytes and would otherwise end at once.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0\x1f", 4));
}

TEST_F(CliLooks, PresetWriteReplacesAWholeFile) {
    // The old file is longer than the new one will be, so leftover bytes would show in the size.
    WriteBytes(Path("old.q9q"), std::vector<uint8_t>(600, 0x7f));
    Ok("preset write old.q9q --environment 'art/environments and textures/Chrome.bmp'");
    // A new file, not the old one overwritten in place: no old tail remains,
    // and the name is the picture's file name only.
    const std::string bytes = Bytes("old.q9q");
    // The 202 bytes of a preset with empty names, plus the 10 characters of Chrome.bmp.
    EXPECT_EQ(bytes.size(), 202u + 10u);
    EXPECT_NE(bytes.find("Chrome.bmp"), std::string::npos);
    EXPECT_EQ(bytes.find("environments"), std::string::npos);
    // A temporary file left beside the preset would make this count larger.
    EXPECT_EQ(Files().size(), 3u);  // art, in.png and old.q9q
}

TEST_F(CliLooks, BadPresetsAndPicturesGiveOneLine) {
    // The version is right, but the file ends just after it, so it is the length that must be
    // refused.
    WriteBytes(Path("short.q9q"), {0, 0, 0, 31, 0, 0});
    // The signature is that of a bitmap and the header is cut off, so a check of the first two
    // bytes alone would accept it.
    WriteBytes(Path("junk.bmp"), {'B', 'M', 1, 2, 3});
    struct Case {
        std::string args;
        const char* expectedInError;
    };
    const Case cases[] = {
        {"preset show missing.q9q", "missing.q9q"},
        {"preset show short.q9q", "not a settings file"},
        {"preset show in.png", "not a settings file"},
        {"preset show art", "folder"},
        {"preset write out.q9q --set shape=round", "shape"},
        {"preset write no-folder/out.q9q", "no-folder"},
        {"preset write out.q9q --preset missing.q9q", "missing.q9q"},
        {"render in.png out.png --environment missing.bmp", "missing.bmp"},
        {"render in.png out.png --environment junk.bmp", "not a picture"},
        {"render in.png out.png --texture junk.bmp", "texture picture"},
        {"render in.png out.png --texture art", "folder"},
        {"render in.png out.png --preset short.q9q", "not a settings file"},
        {"render in.png out.png --preset missing.q9q", "missing.q9q"},
        {"environment out.png --environment missing.bmp", "missing.bmp"},
        {"environment out.bmp", ".png"},
        {"texture out.png --texture junk.bmp", "junk.bmp"},
        {"texture out.png --set texturePreset=x", "texturePreset"},
        {"demo out.png --size 5x5", "--size"},
        {"demo out.png --size 90", "--size"},
        {"preset", "subcommand"},
    };
    for (const Case& c : cases) {
        // Taken afresh for each case, so one case that leaves a file does not make the later ones
        // fail too.
        std::vector<std::string> before = Files();
        EXPECT_NE(Run(c.args), 0) << c.args;
        // rfind with position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(stderr_.rfind("lustrata: ", 0), 0u) << c.args << ": " << stderr_;
        // Exactly one newline: neither a silent failure nor a message followed by usage text
        // passes.
        EXPECT_EQ(std::count(stderr_.begin(), stderr_.end(), '\n'), 1) << c.args << ": " << stderr_;
        EXPECT_NE(stderr_.find(c.expectedInError), std::string::npos) << c.args << ": " << stderr_;
        EXPECT_EQ(Files(), before) << c.args << " left files behind";
    }
}

TEST_F(CliLooks, RenderUsesTheNamedPictures) {
    // With the seed and the settings fixed, a difference between two outputs can come only from
    // the named picture.
    const std::string look = " --quiet --seed 3 --set reflection=70 --set texturePreset=1";
    Ok("render in.png plain.png" + look);
    Ok("render in.png chrome.png" + look + " --environment 'art/environments and textures/Chrome.bmp'");
    EXPECT_NE(Bytes("chrome.png"), Bytes("plain.png"));
    Ok("render in.png striped.png" + look + " --texture 'art/environments and textures/Stripes.bmp'");
    EXPECT_NE(Bytes("striped.png"), Bytes("plain.png"));
    // The same picture named with --set instead, relative to the folder the
    // program runs in.
    Ok("render in.png chrome2.png" + look +
       " --set 'environmentPath=art/environments and textures/Chrome.bmp'");
    EXPECT_EQ(Bytes("chrome2.png"), Bytes("chrome.png"));
}

TEST_F(CliLooks, CommandsIgnoreAndKeepTheRememberedPaths) {
    const std::string look = " --quiet --seed 3 --set reflection=70 --set texturePreset=13";
    // The reference outputs are made before the remembered paths exist.
    Ok("render in.png clean.png" + look);
    Ok("environment clean-env.png");
    // Pictures that an interactive run remembered for this user.
    mkdir(Path("config").c_str(), 0755);
    mkdir(Path("config/lustrata").c_str(), 0755);
    // Names real pictures in the test's folder, so a command that did read the store would find
    // them and its output would change.
    const std::string remembered = "EnviroPath=" + Path(kPictures) + "/\nChromeFile=" + Path(kPictures) +
                                   "/Chrome.bmp\nTextureFile=" + Path(kPictures) + "/Stripes.bmp\n";
    WriteBytes(Path("config/lustrata/remembered-paths"),
               std::vector<uint8_t>(remembered.begin(), remembered.end()));
    const char* old = getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv; afterwards old
    // only tells whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    Ok("render in.png with-store.png" + look);
    Ok("environment with-store-env.png");
    Ok("preset write p.q9q");
    Ok("render in.png with-preset.png" + look + " --preset p.q9q");
    // Restored before the checks, so that later tests in the same process find the environment as
    // it was. A variable that was unset is removed, not set to an empty text.
    if (old) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(Bytes("with-store.png"), Bytes("clean.png"));
    EXPECT_EQ(Bytes("with-store-env.png"), Bytes("clean-env.png"));
    EXPECT_EQ(Bytes("with-preset.png"), Bytes("clean.png"));
    // The commands must not rewrite the store either.
    EXPECT_EQ(Bytes("config/lustrata/remembered-paths"), remembered);
}

TEST_F(CliLooks, RenderFromAPresetFindsItsPictures) {
    // The opening quote is left unclosed here; each use adds the rest of the path and then the
    // closing quote.
    const std::string pictures = std::string("'") + kPictures;
    const std::string look = " --set reflection=70 --set shape=2";
    // The reference names both pictures directly; every way of finding them through a preset must
    // give the same bytes.
    Ok("render in.png direct.png --quiet --seed 3" + look + " --environment " + pictures +
       "/Chrome.bmp' --texture " + pictures + "/Stripes.bmp'");
    Ok("preset write " + pictures + "/Presets/look.q9q'" + look + " --environment " + pictures +
       "/Chrome.bmp' --texture " + pictures + "/Stripes.bmp'");
    // The same settings in a preset outside the pictures folder, where its own location gives no
    // hint.
    Ok("preset write elsewhere.q9q" + look + " --environment " + pictures + "/Chrome.bmp' --texture " +
       pictures + "/Stripes.bmp'");
    struct Case {
        std::string args;
    };
    const Case found[] = {
        // The folder the preset lies in teaches the pictures folder.
        {"--preset " + pictures + "/Presets/look.q9q'"},
        // Named explicitly, with or without the final separator.
        {"--preset elsewhere.q9q --pictures " + pictures + "'"},
        {"--preset elsewhere.q9q --pictures " + pictures + "/'"},
    };
    for (const Case& c : found) {
        Ok("render in.png out.png --quiet --seed 3 " + c.args);
        EXPECT_EQ(Bytes("out.png"), Bytes("direct.png")) << c.args;
    }
    // Later --set options override the preset.
    Ok("render in.png shape5.png --quiet --seed 3 --preset elsewhere.q9q --pictures " + pictures +
       "' --set shape=5");
    // The expected result has no preset at all, only the shape that should win.
    Ok("render in.png direct5.png --quiet --seed 3 --set reflection=70 --set shape=5 --environment " +
       pictures + "/Chrome.bmp' --texture " + pictures + "/Stripes.bmp'");
    EXPECT_EQ(Bytes("shape5.png"), Bytes("direct5.png"));
    // Without a folder that holds them the pictures cannot be found: one
    // line that says which and how to help, and no output.
    unlink(Path("out.png").c_str());
    // The old out.png was removed just before, so the empty read below means that this run wrote
    // nothing.
    EXPECT_NE(Run("render in.png out.png --quiet --preset elsewhere.q9q"), 0);
    EXPECT_EQ(std::count(stderr_.begin(), stderr_.end(), '\n'), 1) << stderr_;
    // The message gives the name in lower case, although the file is called Chrome.bmp.
    EXPECT_NE(stderr_.find("\"chrome.bmp\""), std::string::npos) << stderr_;
    EXPECT_NE(stderr_.find("--pictures"), std::string::npos) << stderr_;
    EXPECT_EQ(Bytes("out.png"), "");
    // A picture named on the command line stands in for the missing one.
    EXPECT_NE(Run("render in.png out.png --quiet --preset elsewhere.q9q --environment " + pictures +
                  "/Chrome.bmp'"),
              0);
    // The complaint moves on from the environment to the texture, which shows that the first
    // picture was accepted and the second is still needed.
    EXPECT_NE(stderr_.find("\"stripes.bmp\""), std::string::npos) << stderr_;
}

// Transparency plays the part of a selection: pixels outside the disc keep their colour, those
// inside change, and alpha stays the same throughout.
TEST_F(CliLooks, RenderBevelsTheOpaqueShapeOfATransparentPicture) {
    Picture p;
    p.width = 48;
    p.height = 36;
    p.planes = 3;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // The colours run across and down and stay within a byte: at most 40 + 47 * 3 = 181
            // and 60 + 35 * 4 = 200.
            p.pixels.push_back((uint8_t)(40 + x * 3));
            p.pixels.push_back((uint8_t)(60 + y * 4));
            p.pixels.push_back(150);
            // A disc of radius 12 around the centre covers x 12 to 36 and y 6 to 30, so it touches
            // no border of the picture.
            const int dx = x - 24, dy = y - 18;
            p.alpha.push_back(dx * dx + dy * dy <= 12 * 12 ? 255 : 0);
        }
    }
    std::vector<uint8_t> bytes;
    std::string error;
    ImageWriteOptions png;
    png.format = ImageFormat::Png;
    ASSERT_TRUE(EncodeImage(p, png, &bytes, &error)) << error;
    WriteBytes(Path("shape.png"), bytes);
    Ok("render shape.png out.png --quiet --seed 1");
    const Image in = Load(Path("shape.png"), 4), out = Load(Path("out.png"), 4);
    // The loops below use one size for both pictures, so a mismatch must stop the test here.
    ASSERT_EQ(out.w, in.w);
    ASSERT_EQ(out.h, in.h);
    int inside = 0, changedInside = 0;
    for (int y = 0; y < in.h; ++y) {
        for (int x = 0; x < in.w; ++x) {
            const uint8_t *a = in.At(x, y), *b = out.At(x, y);
            ASSERT_EQ(a[3], b[3]) << x << "," << y;
            if (a[3] == 0) {
                // Even colours that nobody sees, under zero alpha, must come through unchanged.
                ASSERT_TRUE(std::equal(a, a + 3, b)) << "changed outside at " << x << "," << y;
            } else {
                ++inside;
                if (!std::equal(a, a + 3, b)) ++changedInside;
            }
        }
    }
    // More than nine tenths must change, as a few pixels may keep their colour by chance. Written
    // as products to avoid division; with no pixel inside, 0 > 0 fails as well.
    EXPECT_GT(changedInside * 10, inside * 9) << changedInside << " of " << inside;
}

TEST_F(CliLooks, EnvironmentCanvasHoldsThePictureAndItsCopies) {
    const std::string chrome = std::string(" --environment '") + kPictures + "/Chrome.bmp'";
    Ok("environment env.png" + chrome);
    Ok("environment turned.png" + chrome + " --set environmentTurns=1");
    const Image env = Load(Path("env.png"), 3), turned = Load(Path("turned.png"), 3);
    ASSERT_EQ(env.w, 128);
    ASSERT_EQ(env.h, 128);
    // The limits lie well away from the source colours (220 and 10, 10 and 200), leaving room for
    // rounding in the scaling.
    auto isRed = [](const uint8_t* p) { return p[0] > 150 && p[2] < 60; };
    auto isBlue = [](const uint8_t* p) { return p[2] > 150 && p[0] < 60; };
    // The base, scaled from 32 x 32 to 64 x 64, and the copy halved across.
    EXPECT_TRUE(isRed(env.At(10, 10)));
    // The base is doubled, so column 50 comes from source column 25, in the blue half; column 10
    // comes from 5, in the red.
    EXPECT_TRUE(isBlue(env.At(50, 10)));
    EXPECT_TRUE(isRed(env.At(64 + 5, 40)));
    // This copy is 32 wide with its colour change at 16, so column 26 within it is blue and column
    // 5 is red.
    EXPECT_TRUE(isBlue(env.At(64 + 26, 40)));
    // The copy halved down, below the base.
    EXPECT_TRUE(isRed(env.At(10, 64 + 20)));
    // The last column and row stay black.
    for (int k = 0; k < 128; ++k) {
        // The OR of the three channels is 0 only if each of them is 0.
        EXPECT_EQ(env.At(127, k)[0] | env.At(127, k)[1] | env.At(127, k)[2], 0) << k;
        EXPECT_EQ(env.At(k, 127)[0] | env.At(k, 127)[1] | env.At(k, 127)[2], 0) << k;
    }
    // A quarter turn clockwise puts the left half on top.
    EXPECT_TRUE(isRed(turned.At(50, 10)));
    // The right half has gone to the bottom, so row 50 is blue at a column that was red before the
    // turn.
    EXPECT_TRUE(isBlue(turned.At(10, 50)));
}

TEST_F(CliLooks, TextureCanvasAndItsSize) {
    struct Case {
        std::string args;
        const char* printed;
    };
    const Case cases[] = {
        {"--set texturePreset=1", "texture size 256 x 256\n"},
        {"--set texturePreset=2 --seed 5", "texture size 256 x 240\n"},
        {"--set texturePreset=9 --seed 5", "texture size 256 x 256\n"},
        {std::string("--texture '") + kPictures + "/Stripes.bmp'", "texture size 20 x 12\n"},
    };
    for (const Case& c : cases) {
        Ok("texture tex.png " + c.args);
        // The printed size is that of the texture itself; the canvas below is 256 x 256 in every
        // case.
        EXPECT_EQ(stdout_, c.printed) << c.args;
        const Image t = Load(Path("tex.png"), 3);
        ASSERT_EQ(t.w, 256) << c.args;
        ASSERT_EQ(t.h, 256) << c.args;
    }
    // Flat grey; a walk whose first row repeats row 239; a small picture
    // repeated down and across to 64.
    Ok("texture flat.png --set texturePreset=1");
    const Image flat = Load(Path("flat.png"), 3);
    EXPECT_TRUE(std::all_of(flat.bytes.begin(), flat.bytes.end(), [](uint8_t v) { return v == 192; }));
    Ok("texture walk.png --set texturePreset=2 --seed 5");
    const Image walk = Load(Path("walk.png"), 3);
    // The first two arguments are the start and end of row 0, the third the start of row 239.
    EXPECT_TRUE(std::equal(walk.At(0, 0), walk.At(0, 1), walk.At(0, 239)));
    Ok(std::string("texture stripes.png --texture '") + kPictures + "/Stripes.bmp'");
    const Image stripes = Load(Path("stripes.png"), 3);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(stripes.At(x, y)[1], Stripes(x, y).g) << x << "," << y;
            // Two repeats across (2 * 20) and four down (4 * 12). The farthest pixel read is (59,
            // 59), still within the 64 that are filled.
            ASSERT_EQ(stripes.At(x + 40, y + 48)[1], Stripes(x, y).g) << x << "," << y;
        }
    }
    // The seed fixes the random texture; another seed gives another one.
    Ok("texture a.png --set texturePreset=2 --seed 5");
    Ok("texture b.png --set texturePreset=2 --seed 6");
    // Same settings and seed under another file name, so the bytes must be equal.
    EXPECT_EQ(Bytes("a.png"), Bytes("walk.png"));
    EXPECT_NE(Bytes("b.png"), Bytes("walk.png"));
}

TEST_F(CliLooks, DemoSizeAndLook) {
    Ok("demo small.png --quiet --size 90x30");
    const Image small = Load(Path("small.png"), 3);
    EXPECT_EQ(small.w, 90);
    EXPECT_EQ(small.h, 30);
    Ok("demo shape3.png --quiet --size 90x30 --set shape=3");
    // Same size and no other option changed, so the difference shows that the demo takes its look
    // from --set.
    EXPECT_NE(Bytes("shape3.png"), Bytes("small.png"));
}

}  // namespace
