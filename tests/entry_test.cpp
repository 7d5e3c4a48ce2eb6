// Selector dispatch and the settings record, driven as a host drives them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "filter/entry.h"
#include "core/handles.h"
#include "core/settings.h"

namespace {

// Plays the host's part: data and record persist between calls, so one call can build on what an
// earlier one left there. The odd starting result shows whether the module wrote one at all.
struct MiniHost {
    FilterRecord record{};
    intptr_t data = 0;
    int16 result = 12345;
    void Call(int16 selector) { ENTRYPOINT(selector, &record, &data, &result); }
    // Without handle procedures the module's own handles stand in; the host
    // drops them when it drops the module.
    ~MiniHost() {
        // This also suits the test with its own handle procedures, because HostNew takes its
        // handles from OwnNewHandle.
        OwnDisposeHandle(record.parameters);
        OwnDisposeHandle((Handle)data);
    }
};

TEST(EntryPoint, BadSelectorsLeaveBadParameters) {
    for (int16 selector : {(int16)6, (int16)-1, (int16)100}) {
        MiniHost host;
        host.Call(selector);
        EXPECT_EQ(host.result, filterBadParameters) << selector;
        // The global block is created even for a selector that is then refused, so the destructor
        // has something to release here too.
        EXPECT_NE(host.data, 0);
    }
}

TEST(EntryPoint, ParametersCreatesDefaults) {
    MiniHost host;
    host.Call(filterSelectorParameters);
    ASSERT_EQ(host.result, noErr);
    ASSERT_NE(host.record.parameters, nullptr);
    // One dereference of the handle gives the master pointer, which points at the settings.
    const FilterSettings* s = (const FilterSettings*)*host.record.parameters;
    EXPECT_EQ(s->showDialog, 1u);
    EXPECT_EQ(s->shape, 4);
    EXPECT_EQ(s->radius, 10);
    EXPECT_EQ(s->height, 60);
    EXPECT_EQ(s->texturePreset, 6);
    EXPECT_EQ(s->textureAmount, 50);
    EXPECT_EQ(s->textureScale, 55);
    EXPECT_EQ(s->gloss, 50);
    EXPECT_EQ(s->glare, 50);
    EXPECT_EQ(s->caustic, 50);
    EXPECT_EQ(s->iridescence, 100);
    EXPECT_EQ(s->reflection, 0);
    EXPECT_EQ(s->blendMode, 1);
    EXPECT_EQ(s->light1Color[0], 65535);
    EXPECT_EQ(s->light2Color[2], 0);
    // Colour channels have 16 bits, with 65535 as full intensity. The shift compares the upper
    // byte alone.
    EXPECT_EQ(s->tarnishColor[0] >> 8, 74);
    EXPECT_EQ(s->tarnishColor[1] >> 8, 164);
    EXPECT_EQ(s->tarnishColor[2] >> 8, 137);
    // The directions have unit length: 0.42426407 is 0.6 times the square root of one half, and
    // 0.18 + 0.18 + 0.64 = 1.
    EXPECT_FLOAT_EQ(s->light1Direction[0], -0.42426407f);
    EXPECT_FLOAT_EQ(s->light2Direction[1], 0.42426407f);
    EXPECT_FLOAT_EQ(s->light1Direction[2], 0.8f);
    EXPECT_STREQ(s->pictureFolder, "");
}

TEST(EntryPoint, FinishLeavesZero) {
    MiniHost host;
    host.Call(filterSelectorFinish);
    EXPECT_EQ(host.result, noErr);
}

}  // namespace

namespace {

// Handle procedures of a host that counts its locks, to see that every call
// which locked the global block unlocks it again.
int hostLocks = 0;
Handle PI_CALL HostNew(int32 size) {
    return OwnNewHandle(size);
}
void PI_CALL HostDispose(Handle h) {
    OwnDisposeHandle(h);
}
int32 PI_CALL HostSize(Handle h) {
    return OwnGetHandleSize(h);
}
OSErr PI_CALL HostSetSize(Handle h, int32 size) {
    return OwnSetHandleSize(h, size);
}
Ptr PI_CALL HostLock(Handle h, Boolean) {
    // The count covers all handles together, so it shows a missing or surplus unlock but not which
    // handle it belongs to.
    ++hostLocks;
    return OwnLockHandle(h);
}
void PI_CALL HostUnlock(Handle) {
    --hostLocks;
}

// About receives an AboutRecord where other selectors receive a FilterRecord, so the entry point
// must branch before it reads the record as a filter's. The text is captured because this build
// prints it to standard output.
TEST(EntryPoint, AboutCreatesNoGlobalBlockAndLeavesTheResult) {
    AboutRecord about{};
    intptr_t data = 0;
    int16 result = 4321;
    testing::internal::CaptureStdout();
    ENTRYPOINT(filterSelectorAbout, &about, &data, &result);
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(data, 0);
    EXPECT_EQ(result, 4321);
    EXPECT_NE(shown.find("Lustrata"), std::string::npos);
}

TEST(EntryPoint, HostHandlesAreLockedAndUnlockedInPairs) {
    HandleProcs procs{};
    // Six matches the number of procedures filled in below.
    procs.numHandleProcs = 6;
    procs.newProc = HostNew;
    procs.disposeProc = HostDispose;
    procs.getSizeProc = HostSize;
    procs.setSizeProc = HostSetSize;
    procs.lockProc = HostLock;
    procs.unlockProc = HostUnlock;
    MiniHost host;
    host.record.handleProcs = &procs;
    hostLocks = 0;
    // All three calls share one host, so the later ones run on the blocks the first one made. The
    // count must return to zero after each: above zero means a lock was kept, below zero an unlock
    // too many.
    for (int16 selector : {(int16)filterSelectorParameters, (int16)7, (int16)filterSelectorFinish}) {
        host.Call(selector);
        EXPECT_EQ(hostLocks, 0) << selector;
    }
    ASSERT_NE(host.record.parameters, nullptr);
    // The defaults are still readable after Finish, so the settings handle outlives the run and
    // stays with the host.
    EXPECT_EQ(((const FilterSettings*)*host.record.parameters)->shape, 4);
    EXPECT_EQ(host.result, noErr);
}

}  // namespace
