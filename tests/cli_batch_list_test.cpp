// A batch whose inputs come from a list (a file or standard input, one
// path a line or NUL-separated) and that reports each result as a JSON
// line: listed inputs render as the same inputs given as arguments, bad
// lists are usage errors that render nothing, and every line is strict
// UTF-8 JSON whatever bytes the paths hold.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

class CliBatchList : public CliTest {
   protected:
    void SetUp() override {
        CliTest::SetUp();
        WritePicture("a.png", 30, 20, 3, true);
        WritePicture("b c.png", 17, 23, 1, true);
        mkdir(Path("sub").c_str(), 0755);
        WritePicture("sub/a.png", 12, 12, 3, true);
    }
    void Ok(const std::string& args) { ASSERT_EQ(Run(args), 0) << args << ": " << stderr_; }
    std::string Bytes(const std::string& name) { return ReadText(Path(name)); }
    bool Exists(const std::string& name) { return access(Path(name).c_str(), F_OK) == 0; }
    void WriteList(const std::string& bytes) {
        WriteBytes(Path("list"), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
};

TEST_F(CliBatchList, ListedInputsRenderAsArgumentsDo) {
    const std::string look = " --quiet --set reflection=40";
    Ok("render a.png 'b c.png' --output-dir ref" + look);
    struct Case {
        const char* what;
        std::string list;
        const char* args;
        const char* note;  // on standard error, or ""
    };
    const Case cases[] = {
        {"lines in a file", "a.png\nb c.png\n", "--inputs-from list", ""},
        {"no closing newline", "a.png\nb c.png", "--inputs-from list", ""},
        {"Windows line ends", "a.png\r\nb c.png\r\n", "--inputs-from list", ""},
        {"empty lines", "\na.png\n\n\nb c.png\n", "--inputs-from list",
         "3 empty entries of the input list skipped"},
        {"standard input", "a.png\nb c.png\n", "--inputs-from - < list", ""},
        {"NUL-separated", std::string("a.png\0b c.png\0", 14), "--inputs-from - -0 < list", ""},
        {"NUL-separated, an empty entry", std::string("a.png\0\0b c.png", 14), "--null --inputs-from list",
         "1 empty entry of the input list skipped"},
        {"after the arguments", "b c.png\n", "a.png --inputs-from list", ""},
    };
    for (const Case& c : cases) {
        WriteList(c.list);
        system(("rm -rf '" + Path("out") + "'").c_str());
        Ok(std::string("render ") + c.args + " --output-dir out" + look);
        EXPECT_EQ(Bytes("out/a.png"), Bytes("ref/a.png")) << c.what;
        EXPECT_EQ(Bytes("out/b c.png"), Bytes("ref/b c.png")) << c.what;
        if (*c.note != '\0') {
            EXPECT_NE(stderr_.find(c.note), std::string::npos) << c.what << ": " << stderr_;
        }
        EXPECT_NE(stderr_.find("2 of 2 files rendered"), std::string::npos) << c.what << ": " << stderr_;
    }
}

// Refused before anything is rendered: nothing is written and no input
// changes.
TEST_F(CliBatchList, BadListsAreUsageErrors) {
    struct Case {
        std::string list;
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"", "--inputs-from list --output-dir out", "the input list 'list' names no inputs"},
        {"\n\r\n\n", "--inputs-from list --output-dir out", "names no inputs"},
        {"", "--inputs-from - --output-dir out < list", "the input list on standard input names no inputs"},
        {"", "--output-dir out", "needs inputs"},
        {std::string("a.png\0b c.png\0", 14), "--inputs-from list --output-dir out", "give -0"},
        {"a.png\n-\n", "--inputs-from list --output-dir out", "names '-' (entry 2)"},
        {"a.png\n", "--inputs-from no-such-list --output-dir out",
         "cannot read the input list 'no-such-list'"},
        {"a.png\n", "--inputs-from list x.png", "--inputs-from renders into a folder: give --output-dir DIR"},
        {"a.png\n", "-0 a.png --output-dir out", "--null requires --inputs-from"},
        {"a.png\nsub/a.png\n", "--inputs-from list --output-dir out", "'a.png' and 'sub/a.png' would both"},
        {"b c.png\n./a.png\n", "--inputs-from list --output-dir .", "never writes over its inputs"},
        {"a.png\n", "a.png - --json-lines", "--json-lines prints on standard output"},
        {"a.png\n", "- --inputs-from - --output-dir out < a.png", "both the input list and an input"},
    };
    const std::string a = Bytes("a.png"), bc = Bytes("b c.png");
    for (const Case& c : cases) {
        WriteList(c.list);
        EXPECT_EQ(Run(std::string("render ") + c.args), 2) << c.args << ": " << stderr_;
        EXPECT_NE(stderr_.find(c.message), std::string::npos) << c.args << ": " << stderr_;
        EXPECT_FALSE(Exists("out")) << c.args;
        EXPECT_EQ(Bytes("a.png"), a) << c.args;
        EXPECT_EQ(Bytes("b c.png"), bc) << c.args;
    }
}

// One line for each input, in the order they end (one job: the list's),
// past a missing or broken file, with every path escaped and any byte that
// is not UTF-8 written as U+FFFD.
TEST_F(CliBatchList, JsonLinesReportEachResult) {
    const std::string odd = "q\"b\\\xff\t.png";  // a quote, a backslash, a Latin-1 byte, a tab
    WritePicture(odd, 9, 9, 3, true);
    WriteBytes(Path("junk.png"), {'n', 'o', 't'});
    WriteList("a.png\nmissing.png\n" + odd + "\njunk.png\n");
    EXPECT_EQ(Run("render --inputs-from list --output-dir out --jobs 1 --json-lines --quiet"), 1) << stderr_;
    const std::string lines =
        std::regex_replace(stdout_, std::regex(", \"seconds\": [0-9]+\\.[0-9]{3}\\}"), "}");
    EXPECT_EQ(
        lines,
        "{\"input\": \"a.png\", \"output\": \"out/a.png\", \"status\": \"ok\"}\n"
        "{\"input\": \"missing.png\", \"output\": \"out/missing.png\", \"status\": \"failed\", "
        "\"error\": \"cannot open input 'missing.png': No such file or directory\"}\n"
        "{\"input\": \"q\\\"b\\\\\xef\xbf\xbd\\t.png\", \"output\": \"out/q\\\"b\\\\\xef\xbf\xbd\\t.png\", "
        "\"status\": \"ok\"}\n"
        "{\"input\": \"junk.png\", \"output\": \"out/junk.png\", \"status\": \"failed\", \"error\": "
        "\"input 'junk.png' is not a supported picture: its contents are none of PNG, JPEG, TIFF, WebP, "
        "BMP, TGA or PNM\"}\n")
        << stdout_;
    EXPECT_TRUE(Exists("out/" + odd.substr(0, odd.size() - 4) + ".png"));
    // Strict UTF-8, strict JSON, the four fields and seconds as a number.
    WriteBytes(Path("lines.jsonl"), std::vector<uint8_t>(stdout_.begin(), stdout_.end()));
    const std::string parse =
        "cd '" + dir_ +
        "' && python3 -c 'import json,sys\n"
        "for line in open(sys.argv[1], \"rb\").read().decode(\"utf-8\", \"strict\").splitlines():\n"
        "    r = json.loads(line)\n"
        "    assert {\"input\", \"output\", \"status\", \"seconds\"} <= set(r), r\n"
        "    assert isinstance(r[\"seconds\"], float) and r[\"seconds\"] >= 0, r\n"
        "    assert (r[\"status\"] == \"failed\") == (\"error\" in r), r\n' lines.jsonl";
    EXPECT_EQ(system(parse.c_str()), 0) << stdout_;
    // The summary stays on standard error; a single render reports too.
    EXPECT_NE(stderr_.find("2 of 4 files rendered, 2 failed"), std::string::npos) << stderr_;
    Ok("render a.png single.png --json-lines --quiet");
    EXPECT_EQ(std::regex_replace(stdout_, std::regex("[0-9]+\\.[0-9]{3}"), "N"),
              "{\"input\": \"a.png\", \"output\": \"single.png\", \"status\": \"ok\", \"seconds\": N}\n");
    EXPECT_EQ(Bytes("single.png"), Bytes("out/a.png"));
}

}  // namespace
