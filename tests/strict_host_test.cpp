// The module in the strict host, in process: a null parameters handle and
// the parameters selector at every run, no descriptor suite, no optional
// procedures, handles, buffers and windows taken back and poisoned. The
// Windows builds run the same under Wine (tests/windows).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostlib/host.h"
#include "filter/entry.h"
#include "platform/clock.h"

namespace {

// Runs the module inside a host session, twice under strict rules and once under the default ones,
// and requires the same bytes from all three runs. This is repeated for one and three planes, with
// and without a selection. The clock is fixed to the same value before each run so that the
// results can be compared, and the violations are read after each strict run and joined into one
// failure message.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

// Byte i is 30 + (7 * i) % 190, so values stay within 30..219 and neighbouring bytes differ: the
// first three are 30, 37 and 44.
HostImage Gradient(int32 width, int32 height, int32 planes) {
    HostImage image;
    image.width = width;
    image.height = height;
    image.planes = planes;
    image.pixels.resize((size_t)width * height * planes);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = (uint8)(30 + (i * 7) % 190);
    return image;
}

TEST(StrictHost, RunsTheModuleAsTheKindHostDoes) {
    const int32 w = 24, h = 16;
    std::vector<uint8> mask((size_t)w * h, 0);
    // The top row and left column of the selection get partial coverage 100, the rest 255; the
    // ends 12 and 19 are exclusive, as in filterRect.
    for (int32 y = 4; y < 12; ++y)
        for (int32 x = 5; x < 19; ++x) mask[(size_t)y * w + x] = (y == 4 || x == 5) ? 100 : 255;
    for (int32 planes : {1, 3}) {
        for (bool selected : {false, true}) {
            SCOPED_TRACE(std::to_string(planes) + (selected ? " planes, selection" : " planes, whole image"));
            const HostImage in = Gradient(w, h, planes);
            HostOptions strict;
            strict.strict = true;
            if (selected) {
                strict.mask = mask.data();
                strict.filterRect = Rect{4, 5, 12, 19};
            }
            HostSession* session = NewHostSession(ENTRYPOINT);
            HostImage first, second;
            FixClock(4321);
            ASSERT_EQ(RunHostFilter(session, in, strict, &first), 0);
            EXPECT_TRUE(HostViolations(session).empty()) << Lines(HostViolations(session));
            FixClock(4321);
            // The same session runs again, so anything it kept from the first run must not change
            // the result.
            ASSERT_EQ(RunHostFilter(session, in, strict, &second), 0);
            EXPECT_TRUE(HostViolations(session).empty()) << Lines(HostViolations(session));
            const std::vector<HostProgressReport>& progress = HostProgressReports(session);
            // An empty list has no back(), so the test has to stop here before the next line.
            ASSERT_FALSE(progress.empty());
            EXPECT_EQ(progress.back().done, progress.back().total);
            EXPECT_EQ(HostBuffersInUse(session), 0);
            DeleteHostSession(session);
            EXPECT_TRUE(first.pixels == second.pixels);
            // Nothing outside the selection changes.
            for (int32 y = 0; y < h; ++y)
                for (int32 x = 0; x < w; ++x) {
                    // Only pixels of coverage 0 must keep their bytes; those at 100 may change.
                    if (!selected || mask[(size_t)y * w + x] != 0) continue;
                    for (int32 k = 0; k < planes; ++k) {
                        const size_t at = ((size_t)y * w + x) * planes + k;
                        ASSERT_EQ(first.pixels[at], in.pixels[at]) << x << "," << y;
                    }
                }
            // Equal outputs alone would also come from a module that does nothing.
            EXPECT_FALSE(first.pixels == in.pixels);

            // The kind host, from no settings either, gives the same bytes.
            HostOptions kind;
            kind.mask = strict.mask;
            kind.filterRect = strict.filterRect;
            kind.runParametersSelector = true;
            // A new session, so that nothing is carried over from the strict runs.
            HostSession* kindSession = NewHostSession(ENTRYPOINT);
            HostImage kindOut;
            FixClock(4321);
            ASSERT_EQ(RunHostFilter(kindSession, in, kind, &kindOut), 0);
            EXPECT_TRUE(kindOut.pixels == first.pixels);
            DeleteHostSession(kindSession);
        }
    }
}

}  // namespace
