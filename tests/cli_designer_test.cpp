// The command line as a designer uses it: nothing overwritten, the output
// folder made, the whole-image selection said, colours and choices as they
// are written, preset JSON in UTF-8 from either code page, profiles that
// describe the pixels, and exit codes that tell usage from failure.
#include <gtest/gtest.h>
#include <stdio.h>

#include <jpeglib.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "image_files.h"

namespace {

class CliDesigner : public CliTest {
   protected:
    void Ok(const std::string& args) { ASSERT_EQ(Run(args), 0) << args << ": " << stderr_; }
    std::string Bytes(const std::string& name) { return ReadText(Path(name)); }
    bool Exists(const std::string& name) { return access(Path(name).c_str(), F_OK) == 0; }
    // The value of "name" in the JSON that preset show printed, as text.
    std::string Field(const std::string& name) {
        const size_t at = stdout_.find("\"" + name + "\": ");
        if (at == std::string::npos) return "<absent>";
        const size_t from = at + name.size() + 4;
        std::string value = stdout_.substr(from, stdout_.find('\n', from) - from);
        if (!value.empty() && value.back() == ',') value.pop_back();
        return value;
    }
    // What preset show prints for a setting after --set NAME=VALUE.
    std::string Shown(const std::string& set) {
        if (Run("preset write p.q9q --set '" + set + "'") != 0) return "refused: " + stderr_;
        if (Run("preset show p.q9q") != 0) return "show failed: " + stderr_;
        return Field(set.substr(0, set.find('=')));
    }
};

TEST_F(CliDesigner, ARenderNeverWritesOverItsInputs) {
    WritePicture("a.png", 12, 10, 3, true);
    WritePicture("b.png", 12, 10, 3, true);
    const std::string a = Bytes("a.png"), b = Bytes("b.png");
    // The default name {stem}.png in the inputs' own folder, the same file
    // spelled another way, and a link's output named as the file it links.
    ASSERT_EQ(symlink("a.png", Path("link.png").c_str()), 0);
    const char* const refused[] = {
        "render a.png b.png --output-dir .",
        "render a.png ./a.png",
        "render link.png --output-dir . --name a.png",
    };
    for (const char* args : refused) {
        EXPECT_EQ(Run(args), 2) << args;
        EXPECT_NE(stderr_.find("never writes over"), std::string::npos) << args << ": " << stderr_;
        EXPECT_EQ(Bytes("a.png"), a) << args;
        EXPECT_EQ(Bytes("b.png"), b) << args;
    }
    // Two inputs to one name: refused before anything is rendered, naming both.
    mkdir(Path("sub").c_str(), 0755);
    WritePicture("sub/a.png", 12, 10, 3, true);
    EXPECT_EQ(Run("render a.png sub/a.png --output-dir out"), 2);
    EXPECT_NE(stderr_.find("'a.png' and 'sub/a.png' would both be written to 'out/a.png'"), std::string::npos)
        << stderr_;
    EXPECT_FALSE(Exists("out"));
    // A missing output folder is made, with its parents; an existing output
    // that is no input is replaced.
    Ok("render a.png b.png --output-dir new/deeper --quiet");
    EXPECT_TRUE(Exists("new/deeper/a.png") && Exists("new/deeper/b.png"));
    Ok("render a.png b.png --output-dir new/deeper --quiet --set radius=3");
}

TEST_F(CliDesigner, TheWholeImageAsSelectionIsSaid) {
    WritePicture("rgb.png", 12, 10, 3, false);
    WritePicture("rgba.png", 12, 10, 3, true);
    const std::string note = "the whole image is the selection";
    struct Case {
        const char* args;
        bool said;
    };
    const Case cases[] = {
        {"render rgb.png out.png --quiet", true},
        {"render rgb.png out.png --quiet --mask none", false},
        {"render rgba.png out.png --quiet", false},
        {"heightmap rgb.png h.png", true},
    };
    for (const Case& c : cases) {
        Ok(c.args);
        EXPECT_EQ(stderr_.find(note) != std::string::npos, c.said) << c.args << ": " << stderr_;
    }
}

TEST_F(CliDesigner, ColoursAsDesignersWriteThem) {
    struct Case {
        const char* set;
        const char* shown;
    };
    const Case cases[] = {
        {"light1Color=255,128,0", "\"#ff8000\""},                  // 8-bit, stored x 256
        {"light1Color=#ff8800", "\"#ff8800\""},                    // as --background takes it
        {"light1Color=#FF8800", "\"#ff8800\""},                    // any case
        {"light1Color=white", "\"#ffffff\""},                      // 65280, as the dialog stores white
        {"light1Color=16bit:65535,34952,1", "\"#ffff88880001\""},  // exact
        {"tarnishColor=#ffff88880001", "\"#ffff88880001\""},       // exact, as shown
        {"light2Color=0,0,0", "\"#000000\""},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.set), c.shown) << c.set;
    for (const char* bad : {"light1Color=256,0,0", "light1Color=#ff88", "light1Color=1,2",
                            "light1Color=16bit:70000,0,0", "light1Color=#ff880", "light1Color=red"}) {
        EXPECT_EQ(Run(std::string("preset write p.q9q --set ") + bad), 2) << bad;
        EXPECT_NE(stderr_.find("#RRGGBB"), std::string::npos) << bad << ": " << stderr_;
    }
    // --background takes the same forms.
    WritePicture("rgba.png", 12, 10, 3, true);
    Ok("render rgba.png hex.jpg --quiet --background '#ff0000'");
    Ok("render rgba.png list.jpg --quiet --background 255,0,0");
    Ok("render rgba.png exact.jpg --quiet --background 16bit:65280,0,0");
    EXPECT_EQ(Bytes("hex.jpg"), Bytes("list.jpg"));
    EXPECT_EQ(Bytes("hex.jpg"), Bytes("exact.jpg"));
    EXPECT_EQ(Run("render rgba.png x.jpg --background '#ff00'"), 2);
}

TEST_F(CliDesigner, ChoicesAndLooksByName) {
    struct Case {
        const char* set;
        const char* shown;
    };
    const Case cases[] = {
        {"shape=Round Edge", "5"},
        {"shape=round-edge", "5"},
        {"shape=5", "5"},
        {"texturePreset=cells, large", "7"},
        {"texturePreset=Cells-Large", "7"},
        {"texturePreset=flat", "1"},
        {"blendMode=Multiply", "9"},
        {"blendMode=procedural +", "2"},
        {"environmentTurns=half a turn", "2"},
        {"causticGrey=grey", "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.set), c.shown) << c.set;
    EXPECT_EQ(Run("preset write p.q9q --set shape=blob"), 2);
    EXPECT_NE(stderr_.find("round edge"), std::string::npos) << stderr_;
    // Looks in any case, with spaces for hyphens.
    WritePicture("rgba.png", 24, 20, 3, true);
    Ok("render rgba.png a.png --quiet --look brushed-steel");
    Ok("render rgba.png b.png --quiet --look 'Brushed Steel'");
    EXPECT_EQ(Bytes("a.png"), Bytes("b.png"));
    Ok("render rgba.png c.png --quiet --look Chrome");
    EXPECT_EQ(Run("render rgba.png d.png --look chromium"), 2);
}

// A version-31 settings file of the defaults whose environment is named
// with the bytes given, in the character set given (1: code page 1252,
// else Mac OS Roman).
std::string PresetNaming(const std::string& defaults, uint32_t charset, const std::string& name) {
    std::string file = defaults.substr(0, 188);
    auto put32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k) file += (char)(v >> (24 - 8 * k));
    };
    put32(charset);
    put32((uint32_t)name.size());
    file += name + '\0';
    put32(0);
    file += '\0';
    return file;
}

TEST_F(CliDesigner, PresetShowIsUtf8JsonFromEitherCodePage) {
    Ok("preset write defaults.q9q");
    const std::string defaults = Bytes("defaults.q9q");
    ASSERT_EQ(defaults.size(), 202u);
    struct Case {
        uint32_t charset;
        std::string name;
    };
    // "café.bmp": é is 0xE9 in code page 1252 and 0x8E in Mac OS Roman.
    const Case cases[] = {{1, "caf\xe9.bmp"}, {0, "caf\x8e.bmp"}};
    for (const Case& c : cases) {
        const std::string file = PresetNaming(defaults, c.charset, c.name);
        WriteBytes(Path("named.q9q"), std::vector<uint8_t>(file.begin(), file.end()));
        Ok("preset show named.q9q");
        EXPECT_NE(stdout_.find("\"environment\": \"caf\xc3\xa9.bmp\""), std::string::npos) << stdout_;
        // Strict UTF-8 and strict JSON.
        WriteBytes(Path("shown.json"), std::vector<uint8_t>(stdout_.begin(), stdout_.end()));
        const std::string parse = "cd '" + dir_ +
                                  "' && python3 -c 'import json,sys; json.loads(open(sys.argv[1], \"rb\")"
                                  ".read().decode(\"utf-8\", \"strict\"))' shown.json";
        EXPECT_EQ(system(parse.c_str()), 0) << stdout_;
        // Only what a user sets, unless --all.
        EXPECT_EQ(Field("mousePoint"), "<absent>");
        Ok("preset show --all named.q9q");
        EXPECT_NE(Field("mousePoint"), "<absent>");
    }
    // Written back from UTF-8: the name is stored in code page 1252, and the
    // copy beside the preset carries that name, so that the module finds it.
    const std::string folder = "environments and textures";
    mkdir(Path(folder).c_str(), 0755);
    WritePicture("caf\xc3\xa9.png", 8, 8, 3, false);
    Ok("preset write '" + folder + "/p.q9q' --environment 'caf\xc3\xa9.png'");
    const std::string written = Bytes(folder + "/p.q9q");
    EXPECT_NE(written.find(std::string("\0\0\0\x08"
                                       "caf\xe9.bmp",
                                       12)),
              std::string::npos);
    EXPECT_TRUE(Exists(folder + "/caf\xe9.bmp"));
    Ok("preset show '" + folder + "/p.q9q'");
    EXPECT_NE(stdout_.find("\"environment\": \"caf\xc3\xa9.bmp\""), std::string::npos) << stdout_;
    WriteBytes(Path("p.json"), std::vector<uint8_t>(stdout_.begin(), stdout_.end()));
    Ok("preset write '" + folder + "/again.q9q' --from p.json");
    EXPECT_EQ(Bytes(folder + "/again.q9q"), written);
    // A name code page 1252 cannot hold is refused.
    WritePicture("\xe5\x90\x8d.png", 8, 8, 3, false);
    EXPECT_EQ(Run("preset write '" + folder + "/q.q9q' --environment '\xe5\x90\x8d.png'"), 1);
    EXPECT_NE(stderr_.find("cannot store"), std::string::npos) << stderr_;
}

// A 4 x 4 CMYK JPEG (as Adobe writes it) with a CMYK colour profile.
std::vector<uint8_t> CmykJpeg() {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 4;
    cinfo.image_height = 4;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> profile(200, 0);
    profile[3] = 200;
    std::string space = "CMYK";
    std::copy(space.begin(), space.end(), profile.begin() + 16);
    jpeg_write_icc_profile(&cinfo, profile.data(), (unsigned int)profile.size());
    unsigned char row[16];
    for (int k = 0; k < 16; ++k) row[k] = (unsigned char)(k * 15);
    for (int y = 0; y < 4; ++y) {
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}

TEST_F(CliDesigner, AProfileIsKeptOnlyWhenItDescribesThePixels) {
    WriteBytes(Path("cmyk.jpg"), CmykJpeg());
    Ok("render cmyk.jpg out.png --quiet --mask none");
    EXPECT_NE(stderr_.find("has a CMYK colour profile"), std::string::npos) << stderr_;
    Picture p;
    std::string error;
    const std::string bytes = Bytes("out.png");
    ASSERT_TRUE(DecodeImageBytes((const uint8_t*)bytes.data(), bytes.size(), "out.png", &p, &error)) << error;
    EXPECT_EQ(p.planes, 3);
    EXPECT_TRUE(p.metadata.iccProfile.empty());
}

TEST_F(CliDesigner, PicturesInAnyInputFormat) {
    // An environment picture as lossless WebP reflects as the same picture
    // in PNG, which the module reads itself.
    Picture env;
    env.width = env.height = 16;
    env.planes = 3;
    for (int i = 0; i < 16 * 16 * 3; ++i) env.pixels.push_back((uint8_t)(i * 37 % 251));
    for (ImageFormat f : {ImageFormat::Png, ImageFormat::Webp}) {
        ImageWriteOptions options;
        options.format = f;
        options.quality = 100;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(EncodeImage(env, options, &bytes, &error)) << error;
        WriteBytes(Path(f == ImageFormat::Png ? "env.png" : "env.webp"), bytes);
    }
    WritePicture("rgba.png", 24, 20, 3, true);
    Ok("render rgba.png png.png --quiet --environment env.png --set reflection=90");
    Ok("render rgba.png webp.png --quiet --environment env.webp --set reflection=90");
    EXPECT_EQ(Bytes("png.png"), Bytes("webp.png"));
}

TEST_F(CliDesigner, UsageErrorsExitTwoAndFailuresOne) {
    WritePicture("rgba.png", 12, 10, 3, true);
    mkdir(Path("folder").c_str(), 0755);
    struct Case {
        const char* args;
        int code;
    };
    const Case cases[] = {
        {"render rgba.png", 2},                              // INPUT without OUTPUT
        {"render rgba.png out.png --no-such-option", 2},     // unknown option
        {"render rgba.png out.png --set radius=500", 2},     // out of range
        {"render rgba.png out.png --set light1Color=x", 2},  // bad colour
        {"render rgba.png out.png --look nothing", 2},       // unknown look
        {"render rgba.png out.png --background pink", 2},    // bad background
        {"render rgba.png out.png --format gif", 2},         // unknown format
        {"render rgba.png rgba.png", 2},                     // would write over the input
        {"frobnicate", 2},                                   // unknown command
        {"render rgba.png out.xyz", 2},                      // no format for the output
        {"render rgba.png folder", 2},                       // a folder as the output
        {"heightmap rgba.png h.bmp", 2},                     // height maps are PNG
        {"demo d.png --size 3x3", 2},                        // too small
        {"render missing.png out.png", 1},                   // no such file
        {"render rgba.png no-folder/out.png", 1},            // cannot write
        {"preset show missing.q9q", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.args), c.code) << c.args << ": " << stderr_;
}

// The manual page names, and the completion offers, every option of every
// command's help: the completion reads the help itself.
TEST_F(CliDesigner, ManualPageAndCompletionFollowTheHelp) {
    const std::string manual = ReadText(std::string(LUSTRATA_SOURCE_DIR) + "/docs/lustrata.1");
    const std::string completion =
        std::string(LUSTRATA_SOURCE_DIR) + "/tools/lustrata/completion/lustrata.bash";
    ASSERT_FALSE(manual.empty());
    for (const char* command : {"render", "heightmap", "demo", "environment", "texture", "settings", "looks",
                                "preset show", "preset write"}) {
        Ok(std::string(command) + " --help");
        std::vector<std::string> options;
        std::istringstream help(stdout_);
        for (std::string line; std::getline(help, line);) {
            const size_t at = line.find("--");
            if (line.compare(0, 2, "  ") != 0 || at > 5 || line.compare(at, 6, "--help") == 0) continue;
            options.push_back(line.substr(at, line.find_first_of(" =", at) - at));
        }
        EXPECT_FALSE(options.empty()) << command;
        // What the completion offers after "lustrata COMMAND --".
        std::string words = "lustrata " + std::string(command) + " --";
        const std::string script =
            "cd '" + dir_ + "' && LUSTRATA_PROGRAM='" + LUSTRATA_CLI + "' bash -c 'source \"" + completion +
            "\"; COMP_WORDS=(" + words +
            "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _lustrata; echo \" ${COMPREPLY[*]} \"' "
            "> offered.txt";
        ASSERT_EQ(system(script.c_str()), 0) << script;
        const std::string offered = ReadText(Path("offered.txt"));
        for (const std::string& option : options) {
            std::string escaped;
            for (char ch : option) escaped += ch == '-' ? std::string("\\-") : std::string(1, ch);
            EXPECT_NE(manual.find(escaped), std::string::npos)
                << command << " " << option << " (" << escaped << ")";
            EXPECT_NE(offered.find(" " + option + " "), std::string::npos)
                << command << " " << option << ": " << offered;
        }
    }
}

}  // namespace
