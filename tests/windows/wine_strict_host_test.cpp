// The built module in the strict host: no descriptor suite, no suite-lookup
// service, no optional procedures, a null parameters handle and the
// parameters selector at every run, and every handle, buffer and row window
// in guarded memory. The module loads, shows its dialog, filters RGB and
// grey images with and without a selection, leaves everything outside the
// selection as it was, and gives the bytes the kind host gives.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "dialog_driver.h"
#include "hostlib/host.h"
#include "plugin_loader.h"

namespace {

const char kCachedSettings[] = "C:\\Windows\\Temp\\Lustrata cached settings";
const int32 kWidth = 40;
const int32 kHeight = 30;
typedef void(PI_CALL* FixClockProc)(uint32 seconds);

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

HostImage MakeImage(int32 planes) {
    HostImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.planes = planes;
    image.pixels.resize((size_t)kWidth * kHeight * planes);
    for (int32 y = 0; y < kHeight; ++y)
        for (int32 x = 0; x < kWidth; ++x)
            for (int32 k = 0; k < planes; ++k)
                image.pixels[((size_t)y * kWidth + x) * planes + k] = (uint8)(40 + 4 * x + 3 * y + 50 * k);
    return image;
}

// A soft-edged selection inside rows 6..23 and columns 8..31; the filter
// rectangle is its bounding box, as editors hand it.
std::vector<uint8> MakeSelection() {
    std::vector<uint8> mask((size_t)kWidth * kHeight, 0);
    for (int32 y = 6; y < 24; ++y)
        for (int32 x = 8; x < 32; ++x) {
            const bool edge = y == 6 || y == 23 || x == 8 || x == 31;
            mask[(size_t)y * kWidth + x] = edge ? 128 : 255;
        }
    return mask;
}
const Rect kSelectionBounds = {6, 8, 24, 32};

// A strict host runs a module only on what its PiPL admits: the image mode
// among its modes, and the filter case (flat image, without or with a
// selection) not marked as one it cannot filter.
bool PiplAdmits(const LoadedPlugin& plugin, int32 planes, bool selected) {
    const PiplProperty* mode = FindPiplProperty(plugin.properties, PI_FOURCC('m', 'o', 'd', 'e'));
    const PiplProperty* cases = FindPiplProperty(plugin.properties, PI_FOURCC('f', 'i', 'c', 'i'));
    if (mode == nullptr || mode->data.size() < 2 || cases == nullptr || cases->data.size() < 28) return false;
    const uint16 modes = (uint16)(mode->data[0] | mode->data[1] << 8);
    const int16 imageMode = planes == 3 ? plugInModeRGBColor : plugInModeGrayScale;
    const size_t filterCase = selected ? 1 : 0;
    return (modes & (0x8000 >> imageMode)) != 0 && cases->data[filterCase * 4] != 0;
}

struct StrictHost : ::testing::Test {
    LoadedPlugin plugin;
    FixClockProc fixClock = nullptr;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadPlugin(LUSTRATA_MODULE_PATH, &plugin, &error)) << error;
        fixClock = (FixClockProc)(void*)GetProcAddress(plugin.module, "LustrataFixClock");
        ASSERT_NE(fixClock, nullptr);
        remove(kCachedSettings);
    }
    void TearDown() override {
        remove(kCachedSettings);
        UnloadPlugin(&plugin);
    }

    // One run with the dialog confirmed, from the same start every time: no
    // settings in the host, no cached settings file, the same clock.
    int16 Confirmed(HostSession* session, const HostImage& in, HostOptions options, HostImage* out) {
        remove(kCachedSettings);
        fixClock(1234567);
        return RunWithDialog(
            session, in, options, [](DialogDriver& d) { d.Command(3); }, out);
    }
};

TEST_F(StrictHost, FiltersRgbAndGreyWithAndWithoutASelection) {
    const std::vector<uint8> selection = MakeSelection();
    struct Case {
        const char* name;
        int32 planes;
        bool selected;
    } cases[] = {
        {"RGB, whole image", 3, false},
        {"RGB, selection", 3, true},
        {"grey, whole image", 1, false},
        {"grey, selection", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PiplAdmits(plugin, c.planes, c.selected));
        const HostImage in = MakeImage(c.planes);
        HostOptions strict;
        strict.strict = true;
        if (c.selected) {
            strict.mask = selection.data();
            strict.filterRect = kSelectionBounds;
        }
        HostSession* session = NewHostSession(plugin.entry);
        HostImage first, second;
        // Two runs in one session: the second finds no parameters again and
        // must not reach anything of the first.
        ASSERT_EQ(Confirmed(session, in, strict, &first), 0);
        EXPECT_TRUE(HostViolations(session).empty()) << Lines(HostViolations(session));
        const std::vector<HostProgressReport> progress = HostProgressReports(session);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back().done, progress.back().total);
        ASSERT_EQ(Confirmed(session, in, strict, &second), 0);
        EXPECT_TRUE(HostViolations(session).empty()) << Lines(HostViolations(session));
        EXPECT_EQ(HostBuffersInUse(session), 0);
        EXPECT_TRUE(first.pixels == second.pixels);
        DeleteHostSession(session);

        // Nothing changes outside the selection, something inside it.
        ASSERT_EQ(first.pixels.size(), in.pixels.size());
        size_t changedInside = 0, changedOutside = 0;
        for (int32 y = 0; y < kHeight; ++y)
            for (int32 x = 0; x < kWidth; ++x) {
                const bool inside = !c.selected || selection[(size_t)y * kWidth + x] != 0;
                for (int32 k = 0; k < c.planes; ++k) {
                    const size_t at = ((size_t)y * kWidth + x) * c.planes + k;
                    if (first.pixels[at] != in.pixels[at]) ++(inside ? changedInside : changedOutside);
                }
            }
        EXPECT_EQ(changedOutside, 0u);
        EXPECT_GT(changedInside, 0u);

        // The kind host, from the same start, gives the same bytes.
        HostOptions kind;
        kind.mask = strict.mask;
        kind.filterRect = strict.filterRect;
        HostSession* kindSession = NewHostSession(plugin.entry);
        HostImage kindOut;
        ASSERT_EQ(Confirmed(kindSession, in, kind, &kindOut), 0);
        EXPECT_TRUE(kindOut.pixels == first.pixels);
        DeleteHostSession(kindSession);
    }
}

TEST_F(StrictHost, ACancelledDialogLeavesTheImageAndNothingHeld) {
    HostOptions strict;
    strict.strict = true;
    const HostImage in = MakeImage(3);
    HostSession* session = NewHostSession(plugin.entry);
    fixClock(1234567);
    HostImage out;
    EXPECT_EQ(RunWithDialog(
                  session, in, strict, [](DialogDriver& d) { d.Command(2); }, &out),
              userCanceledErr);
    EXPECT_TRUE(HostViolations(session).empty()) << Lines(HostViolations(session));
    EXPECT_EQ(HostBuffersInUse(session), 0);
    EXPECT_TRUE(out.pixels == in.pixels);
    DeleteHostSession(session);
}

// The strict host itself: a module that misuses what it is given is caught,
// each fault named, and the run goes on to its end.
namespace misuse {

FilterRecord* record = nullptr;

void PI_CALL Entry(int16 selector, void* block, intptr_t*, int16* result) {
    record = (FilterRecord*)block;
    *result = noErr;
    if (selector == filterSelectorStart) {
        HandleProcs* handles = record->handleProcs;
        Handle h = handles->newProc(64);
        handles->disposeProc(h);
        volatile char* stale = *(char* volatile*)h;  // the master pointer, after dispose
        (void)stale;
        handles->lockProc(h, false);
        BufferProcs* buffers = record->bufferProcs;
        BufferID id = nullptr;
        buffers->allocateProc(96, &id);
        volatile char* data = buffers->lockProc(id, true);
        data[96] = 1;  // one past the end
        buffers->freeProc(id);
        record->progressProc(5, 10);
        record->inRect = record->outRect = record->maskRect = Rect{0, 0, 0, 0};
    }
}

}  // namespace misuse

TEST(StrictHostChecks, CatchWhatAModuleMisuses) {
    HostOptions strict;
    strict.strict = true;
    HostImage in = MakeImage(1);
    HostSession* session = NewHostSession(misuse::Entry);
    EXPECT_EQ(RunHostFilter(session, in, strict, nullptr), 0);
    const std::vector<std::string>& found = HostViolations(session);
    const char* expected[] = {
        "read of a handle's master pointer after the host took it back",
        "lockProc was given a disposed handle",
        "write past the end of a buffer",
        "the run ended with progress at 5 of 10",
    };
    for (const char* text : expected) {
        bool seen = false;
        for (const std::string& line : found) seen = seen || line.find(text) != std::string::npos;
        EXPECT_TRUE(seen) << text << Lines(found);
    }
    // What the strict host offers and withholds.
    ASSERT_NE(misuse::record, nullptr);
    EXPECT_EQ(misuse::record->descriptorParameters, nullptr);
    EXPECT_EQ(misuse::record->sSPBasic, nullptr);
    EXPECT_EQ(misuse::record->colorServices, nullptr);
    EXPECT_EQ(misuse::record->handleProcs->recoverSpaceProc, nullptr);
    EXPECT_EQ(misuse::record->handleProcs->disposeRegularHandleProc, nullptr);
    EXPECT_EQ(misuse::record->bufferProcs->spaceProc, nullptr);
    DeleteHostSession(session);
}

}  // namespace
