// Placeholder replacement in the message dialogs' texts.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "dialog/message_dialogs.h"

namespace {

// Runs the replacement on a private copy, since ReplacePlaceholders writes in place and may
// lengthen the text. The strcpy needs a text shorter than kMessageTextSize. The parameters come
// from the latest SetMessageParameters call, so that call has to come first.
std::string Filled(const char* text) {
    char buffer[kMessageTextSize];
    strcpy(buffer, text);
    ReplacePlaceholders(buffer, sizeof(buffer));
    return buffer;
}

TEST(MessageDialogs, PlaceholdersAreReplaced) {
    struct Case {
        // Entry k is what ^k stands for. Both nullptr and "" leave the placeholder standing, so
        // "^0^1" with "" and "one" gives "^0one".
        const char* p[4];
        const char* text;
        const char* filled;
    };
    const Case cases[] = {
        {{"texture", "gold.bmp", nullptr, nullptr},
         "Can't open the ^0 file \"^1\".",
         "Can't open the texture file \"gold.bmp\"."},
        {{"a", "b", "c", "d"}, "^4 ^x ^3^2^1^0 ^", "^4 ^x dcba ^"},
        {{"X", nullptr, nullptr, nullptr}, "^^0", "^X"},
        {{nullptr, nullptr, nullptr, nullptr}, "^0 and ^1 stay", "^0 and ^1 stay"},
        {{"", "one", nullptr, nullptr}, "^0^1", "^0one"},
        {{"x", nullptr, nullptr, nullptr}, "no carets here", "no carets here"},
        // The scan goes on inside an inserted parameter.
        {{"^1", "deep", nullptr, nullptr}, "[^0]", "[deep]"},
    };
    for (const Case& c : cases) {
        SetMessageParameters(c.p[0], c.p[1], c.p[2], c.p[3]);
        EXPECT_EQ(Filled(c.text), c.filled) << c.text;
    }
}

// A parameter that holds its own placeholder would be expanded for ever;
// the replacement stops within the buffer.
TEST(MessageDialogs, SelfReferenceIsBounded) {
    SetMessageParameters("^0", nullptr, nullptr, nullptr);
    EXPECT_EQ(Filled("A^0B"), "A^0B");
    SetMessageParameters("xy^0", nullptr, nullptr, nullptr);
    // Each round puts two more letters in front of the placeholder: "^0!", "xy^0!", "xyxy^0!".
    // Growth ends only at the buffer's limit, and the checks below accept the three greatest
    // lengths that still leave room for the terminator.
    std::string grown = Filled("^0!");
    EXPECT_LE(grown.size(), (size_t)kMessageTextSize - 1);
    EXPECT_GT(grown.size(), (size_t)kMessageTextSize - 4);
    EXPECT_EQ(grown.substr(0, 6), "xyxyxy");
    // Long parameters are cut at 255 characters; the text at the buffer.
    std::string longText(400, 'p');
    SetMessageParameters(longText.c_str(), nullptr, nullptr, nullptr);
    EXPECT_EQ(Filled("^0").size(), 255u);
    // Sixteen bytes hold 15 characters and the terminator: "ab" and 13 of the 255 p's. The "cd"
    // after the placeholder is pushed out.
    char buffer[16] = "ab^0cd";
    ReplacePlaceholders(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "abppppppppppppp");
    // The parameters outlive the test, so they are cleared for whichever test runs next.
    SetMessageParameters(nullptr, nullptr, nullptr, nullptr);
}

TEST(MessageDialogs, PortableDialogAnswersCancel) {
    SetMessageParameters("environment", "sky.bmp", nullptr, nullptr);
    testing::internal::CaptureStderr();
    // The portable dialog asks nobody: it writes its text to stderr, which is why stderr is
    // captured first, and answers 1 at once.
    EXPECT_EQ(ShowMessageDialog("FILE_NOT_FOUND"), 1);
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_NE(shown.find("Can't open the environment file \"sky.bmp\"."), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"environments and textures\" folder."), std::string::npos);
    SetMessageParameters(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
