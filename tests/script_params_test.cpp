// Scripting parameters exchanged with the host's descriptor suites: what
// playback reads, what the finish selector records, and how reading errors
// end the start selector.
#include <gtest/gtest.h>

#include "filter/script_params.h"
#include "run_fixture.h"

namespace {

using testhost::MakeImage;
using testhost::RunFixture;

const uint32 kAmnt = PI_FOURCC('A', 'm', 'n', 't');
const uint32 kDisP = PI_FOURCC('d', 'i', 's', 'P');
const uint32 kEntI = PI_FOURCC('e', 'n', 't', 'I');
const uint32 kUntF = PI_FOURCC('U', 'n', 't', 'F');
const uint32 kEnum = PI_FOURCC('e', 'n', 'u', 'm');
const uint32 kBool = PI_FOURCC('b', 'o', 'o', 'l');
const uint32 kPrc = PI_FOURCC('#', 'P', 'r', 'c');
const uint32 kMood = PI_FOURCC('m', 'o', 'o', 'D');

// A unit-float item carries its value in the last member and leaves the integer member 0; the
// enumerated and Boolean builders below do the reverse.
HostDescriptorItem Amount(double v) {
    return HostDescriptorItem{kAmnt, kUntF, kPrc, 0, v};
}
HostDescriptorItem Disposition(uint32 v) {
    return HostDescriptorItem{kDisP, kEnum, kMood, v, 0.0};
}
HostDescriptorItem Entire(bool v) {
    return HostDescriptorItem{kEntI, kBool, 0, v ? 1u : 0u, 0.0};
}

// Reads the parameters with a global block over the session's record.
struct Reader {
    // Declared first, so it is destroyed last: g.filterRecord points at the record of this
    // fixture's session. g.result points into the Reader itself, so a copied Reader would still
    // report into the first one.
    RunFixture fx;
    FilterGlobals g{};
    int16 result = 0;

    explicit Reader(const HostOptions& options, uint32 showDialog = 1) {
        // The settings must be handed to the session before Settings() is used, since that returns
        // the session's own parameter record.
        fx.UseSettings();
        fx.Settings()->showDialog = showDialog;
        HostImage image = MakeImage(4, 4, 3);
        EXPECT_EQ(PrepareHostRecord(fx.session, image, options), noErr);
        g.result = &result;
        g.filterRecord = HostRecord(fx.session);
    }
};

// Each Reader starts with showDialog at 1, so a 0 afterwards shows that the read cleared it. The
// cases pair every play mode with and without a descriptor: the outcome follows the play mode
// alone.
TEST(ScriptParameters, PlayInfoDecidesTheDialog) {
    const std::vector<HostDescriptorItem> items = {Amount(50), Disposition(PI_FOURCC('m', 'o', 'D', '1'))};
    struct Case {
        int16 playInfo;
        bool withDescriptor;
        uint32 showDialog;
    };
    const Case cases[] = {
        {plugInDialogDontDisplay, true, 0},  {plugInDialogDisplay, true, 1},  {plugInDialogSilent, true, 0},
        {plugInDialogDontDisplay, false, 0}, {plugInDialogDisplay, false, 1}, {plugInDialogSilent, false, 0},
    };
    for (const Case& c : cases) {
        HostOptions options;
        options.playInfo = c.playInfo;
        options.playDescriptor = c.withDescriptor ? &items : nullptr;
        Reader r(options, 1);
        ReadScriptParameters(&r.g);
        EXPECT_EQ(r.result, noErr);
        EXPECT_EQ(r.fx.Settings()->showDialog, c.showDialog) << c.playInfo << " " << c.withDescriptor;
        // The host's descriptor is disposed once read.
        EXPECT_EQ(HostRecord(r.fx.session)->descriptorParameters->descriptor, nullptr);
    }
}

// Silent playback would normally turn showDialog to 0, so a flag still at 1 means the read was
// given up before the play mode counted. Variants 2 and 3 spoil just the write suite, yet reading
// is given up as well: both suites must be usable for either direction. Writing then ends without
// an error and leaves no descriptor.
TEST(ScriptParameters, UnusableSuitesKeepTheDialogSetting) {
    // No suites, an incomplete read suite, a later suite version, a missing
    // procedure that the module calls.
    for (int variant = 0; variant < 4; ++variant) {
        HostOptions options;
        options.playInfo = plugInDialogSilent;
        options.offerDescriptors = variant != 0;
        Reader r(options, 1);
        PIDescriptorParameters* d = HostRecord(r.fx.session)->descriptorParameters;
        if (variant == 1) d->readDescriptorProcs->numReadDescriptorProcs = 17;
        if (variant == 2) d->writeDescriptorProcs->writeDescriptorProcsVersion = 1;
        if (variant == 3) d->writeDescriptorProcs->putBooleanProc = nullptr;
        ReadScriptParameters(&r.g);
        EXPECT_EQ(r.fx.Settings()->showDialog, 1u) << variant;
        WriteScriptParameters(&r.g);
        EXPECT_EQ(r.result, noErr);
        // Without descriptor suites the record may hold no parameter block, so it is checked
        // before use.
        if (d != nullptr) {
            EXPECT_EQ(d->descriptor, nullptr) << variant;
        }
    }
}

TEST(ScriptParameters, ReadStoresTheDeliveredKeys) {
    struct Case {
        std::vector<HostDescriptorItem> items;
        int16 amount;
        uint32 disposition;
        uint8 entire;
    };
    const uint32 moD2 = PI_FOURCC('m', 'o', 'D', '2');
    // Amounts lose their fraction toward zero: 37.9 is stored as 37 and -12.7 as -12, not -13.
    // Keys may come in a different order, as in the third case. A key that is not delivered gives
    // 50 for the amount, 0 for the disposition and 0 for the entire flag. The unknown key in the
    // last case is passed over, and its 5.0 does not become the amount.
    const Case cases[] = {
        {{Amount(37.9), Disposition(moD2)}, 37, moD2, 0},
        {{Amount(-12.7), Disposition(moD2), Entire(true)}, -12, moD2, 1},
        {{Entire(true), Amount(100.0)}, 100, 0, 1},  // no 'disP': not an error
        {{Disposition(moD2), HostDescriptorItem{PI_FOURCC('x', 'x', 'x', 'x'), kUntF, kPrc, 0, 5.0}},
         50,
         moD2,
         0},
    };
    for (const Case& c : cases) {
        HostOptions options;
        options.playDescriptor = &c.items;
        Reader r(options);
        ReadScriptParameters(&r.g);
        EXPECT_EQ(r.result, noErr);
        const FilterSettings* s = r.fx.Settings();
        EXPECT_EQ(s->scriptAmount, c.amount);
        EXPECT_EQ(s->scriptDisposition, c.disposition);
        EXPECT_EQ(s->scriptEntire, c.entire);
    }
}

// Both items are readable and the error comes from closing the descriptor, so a failure reported
// that late must still stop the run. The host gets the same code back, with buffers and memory
// released, the windows empty and no image data exchanged.
TEST(ScriptParameters, ReadingErrorEndsTheStart) {
    const std::vector<HostDescriptorItem> items = {Amount(20), Disposition(1)};
    RunFixture fx;
    fx.UseSettings();
    HostOptions options;
    options.playDescriptor = &items;
    options.readCloseError = -1;
    HostImage image = MakeImage(10, 6, 3);
    EXPECT_EQ(RunHostFilter(fx.session, image, options, nullptr), -1);
    EXPECT_EQ(HostBuffersInUse(fx.session), 0);
    EXPECT_EQ(OwnMemoryBlocksInUse(), 0);
    EXPECT_TRUE(fx.WindowsEmpty());
    EXPECT_TRUE(HostExchanges(fx.session).empty());
}

TEST(ScriptParameters, FinishRecordsAmountDispositionAndEntireWhenSet) {
    for (uint8 entire : {(uint8)0, (uint8)1}) {
        RunFixture fx;
        fx.UseSettings();
        FilterSettings* s = fx.Settings();
        s->scriptAmount = 37;
        s->scriptDisposition = PI_FOURCC('m', 'o', 'D', '3');
        s->scriptEntire = entire;
        HostImage image = MakeImage(4, 4, 3);
        ASSERT_EQ(PrepareHostRecord(fx.session, image, HostOptions{}), noErr);
        // Set to a nonzero value so that the 0 expected below must have been written by the finish
        // selector.
        HostRecord(fx.session)->descriptorParameters->recordInfo = 2;
        // Finish succeeds whatever the module records.
        EXPECT_EQ(CallHostSelector(fx.session, filterSelectorFinish), noErr);
        // Counted after the first finish, when one descriptor is already recorded. A second finish
        // makes another, so an equal count shows that the earlier one was disposed.
        const int32 handles = HostHandlesInUse(fx.session);
        EXPECT_EQ(CallHostSelector(fx.session, filterSelectorFinish), noErr);
        EXPECT_EQ(HostHandlesInUse(fx.session), handles);  // the old descriptor went

        PIDescriptorParameters* d = HostRecord(fx.session)->descriptorParameters;
        EXPECT_EQ(d->recordInfo, 0);
        ASSERT_NE(d->descriptor, nullptr);
        // Read back through the host's own reading suite.
        DescriptorKeyID none[] = {0};
        PIReadDescriptor token = d->readDescriptorProcs->openReadDescriptorProc(d->descriptor, none);
        ASSERT_NE(token, nullptr);
        std::vector<uint32> keys;
        DescriptorKeyID key;
        DescType type;
        int32 flags;
        // The order of arrival is kept and compared with the list below: amount, then disposition,
        // then the entire flag, which is recorded when set and left out when 0.
        while (d->readDescriptorProcs->getKeyProc(token, &key, &type, &flags)) {
            keys.push_back(key);
            if (key == kAmnt) {
                DescUnitID unit = 0;
                real64 v = 0;
                EXPECT_EQ(d->readDescriptorProcs->getUnitFloatProc(token, &unit, &v), noErr);
                EXPECT_EQ(unit, kPrc);
                EXPECT_EQ(v, 37.0);
            } else if (key == kDisP) {
                DescEnum v = 0;
                EXPECT_EQ(type, kEnum);
                EXPECT_EQ(d->readDescriptorProcs->getEnumeratedProc(token, &v), noErr);
                EXPECT_EQ(v, PI_FOURCC('m', 'o', 'D', '3'));
            } else if (key == kEntI) {
                Boolean v = 0;
                EXPECT_EQ(d->readDescriptorProcs->getBooleanProc(token, &v), noErr);
                EXPECT_EQ(v, 1);
            }
        }
        EXPECT_EQ(d->readDescriptorProcs->closeReadDescriptorProc(token), noErr);
        std::vector<uint32> want = {kAmnt, kDisP};
        if (entire) want.push_back(kEntI);
        EXPECT_EQ(keys, want);
    }
}

TEST(ScriptParameters, RecordedRunReplaysSilently) {
    RunFixture fx;
    fx.UseSettings();
    fx.Settings()->scriptAmount = 64;
    HostImage image = MakeImage(6, 3, 3);
    HostOptions options;
    options.runParametersSelector = true;
    options.playInfo = plugInDialogDisplay;
    ASSERT_EQ(RunHostFilter(fx.session, image, options, nullptr), noErr);
    std::vector<HostDescriptorItem> recorded = HostRecordedDescriptor(fx.session);
    // Two items, amount and disposition: the entire flag is off in these settings and therefore
    // not recorded.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].key, kAmnt);
    EXPECT_EQ(recorded[0].number, 64.0);

    // Differs from the 64 still held in the settings, so the 12 expected below can come from the
    // replayed descriptor alone, with the fraction dropped.
    recorded[0].number = 12.5;
    HostOptions replay;
    replay.playInfo = plugInDialogSilent;
    replay.playDescriptor = &recorded;
    ASSERT_EQ(PrepareHostRecord(fx.session, image, replay), noErr);
    // Raised by hand so that the 0 found after the start selector shows the silent play mode at
    // work.
    fx.Settings()->showDialog = 1;
    EXPECT_EQ(CallHostSelector(fx.session, filterSelectorPrepare), noErr);
    EXPECT_EQ(CallHostSelector(fx.session, filterSelectorStart), noErr);
    EXPECT_EQ(fx.Settings()->showDialog, 0u);
    EXPECT_EQ(fx.Settings()->scriptAmount, 12);
    // Carries the replay past the start selector, so that the buffer count is taken after the run
    // has had its chance to release them.
    CallHostSelector(fx.session, filterSelectorContinue);
    EXPECT_EQ(HostBuffersInUse(fx.session), 0);
}

}  // namespace
