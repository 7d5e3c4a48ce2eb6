// The built module driven from the host side: loaded with LoadLibrary, its
// entry point found through its PiPL, its selectors called with a host's
// filter record and handle procedures.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "plugin_loader.h"

namespace {

// A variable that is set but empty counts as unset, so the compiled-in path is used in that case
// too.
std::string ModulePath() {
    const char* path = getenv("LUSTRATA_MODULE");
    return path != nullptr && path[0] != '\0' ? path : LUSTRATA_MODULE_PATH;
}

// The module, loaded once for all tests.
LoadedPlugin& Plugin() {
    // Both statics last until the process ends. The flag goes up before the load, so a failed load
    // is reported once, in the test that asked first, and is not tried again. Later callers get
    // the same object with whatever state the failure left.
    static LoadedPlugin plugin;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string error;
        if (!LoadPlugin(ModulePath().c_str(), &plugin, &error)) ADD_FAILURE() << error;
    }
    return plugin;
}

// --- The host's handle procedures: blocks with a lock count. ---

struct HostBlock {
    // A Handle is the address of this field, not of the data, so the data can move when it is
    // resized while the Handle stays valid. Code that holds a Handle has to read through it again
    // after a resize.
    char* data;  // master pointer: a Handle points here
    int32 size;
    int32 locks;
};

// Blocks are added here and not taken out again, even after disposal.
std::vector<HostBlock*>& HostBlocks() {
    static std::vector<HostBlock*> blocks;
    return blocks;
}

// Matches by the address of the data field. A handle that did not come from HostNewHandle gives
// null, which lets the tests tell whether a block was made by the host.
HostBlock* BlockOf(Handle h) {
    for (HostBlock* block : HostBlocks()) {
        if ((Handle)&block->data == h) return block;
    }
    return nullptr;
}

Handle PI_CALL HostNewHandle(int32 size) {
    // A request of zero bytes still allocates one, so the master pointer is not null merely
    // because the size is 0, while size keeps the number asked for. The memory is zeroed, and
    // ExpectedDefaults counts on that for the fields that creation leaves alone.
    HostBlock* block = new HostBlock{(char*)calloc(1, size > 0 ? size : 1), size, 0};
    HostBlocks().push_back(block);
    return (Handle)&block->data;
}

// Frees only the data. The HostBlock itself stays in the list, so its address cannot come back as
// a new handle, and disposing twice just frees a null pointer.
void PI_CALL HostDisposeHandle(Handle h) {
    HostBlock* block = BlockOf(h);
    if (block == nullptr) return;
    free(block->data);
    block->data = nullptr;
    block->size = 0;
}

int32 PI_CALL HostGetHandleSize(Handle h) {
    HostBlock* block = BlockOf(h);
    return block != nullptr ? block->size : 0;
}

OSErr PI_CALL HostSetHandleSize(Handle h, int32 size) {
    HostBlock* block = BlockOf(h);
    if (block == nullptr) return nilHandleErr;
    // When realloc fails the old data is still valid, so it goes into a local first and the block
    // is left unchanged on the error path.
    char* data = (char*)realloc(block->data, size > 0 ? size : 1);
    if (data == nullptr) return memFullErr;
    // realloc leaves the grown part undefined. Growing from 8 to 12 bytes clears bytes 8 to 11;
    // shrinking clears nothing.
    if (size > block->size) memset(data + block->size, 0, size - block->size);
    block->data = data;
    block->size = size;
    return noErr;
}

Ptr PI_CALL HostLockHandle(Handle h, Boolean) {
    HostBlock* block = BlockOf(h);
    if (block == nullptr) return nullptr;
    // The count does not pin anything. It exists so that a test can check that locks and unlocks
    // balance.
    ++block->locks;
    return block->data;
}

void PI_CALL HostUnlockHandle(Handle h) {
    HostBlock* block = BlockOf(h);
    // The count may go below zero, so comparing it with 0 catches an unlock too many as well as
    // one too few.
    if (block != nullptr) --block->locks;
}

struct Host {
    HandleProcs handleProcs{};
    FilterRecord record{};
    // Passed by address on each call, so what the module stores here in one call is there for the
    // next call on the same Host.
    intptr_t data = 0;
    // Differs from the results the tests expect, so a call that never writes its result is
    // noticed.
    int16 result = 12345;

    // The record points at this object's own table, so a copied Host would still refer to the
    // original. Without the offer, record.handleProcs stays null and the module has to find memory
    // by itself.
    explicit Host(bool offerHandleProcs) {
        handleProcs.handleProcsVersion = 1;
        handleProcs.numHandleProcs = 6;
        handleProcs.newProc = HostNewHandle;
        handleProcs.disposeProc = HostDisposeHandle;
        handleProcs.getSizeProc = HostGetHandleSize;
        handleProcs.setSizeProc = HostSetHandleSize;
        handleProcs.lockProc = HostLockHandle;
        handleProcs.unlockProc = HostUnlockHandle;
        if (offerHandleProcs) record.handleProcs = &handleProcs;
    }
    void Call(int16 selector) { Plugin().entry(selector, &record, &data, &result); }
};

// The parameter says whether the host offers its handle procedures; each test runs once either
// way.
class HostEntry : public ::testing::TestWithParam<bool> {
   protected:
    // A fatal failure here keeps the test body from running, so Call does not go through a null
    // entry point.
    void SetUp() override { ASSERT_NE(Plugin().entry, nullptr); }
};

TEST_P(HostEntry, BadSelectorsLeaveBadParametersAndUnlock) {
    // The filter selectors run from 0 to 5, so these are the first value past the end and one
    // below the start.
    for (int16 selector : {(int16)6, (int16)-1}) {
        Host host(GetParam());
        host.Call(selector);
        EXPECT_EQ(host.result, filterBadParameters) << selector;
        ASSERT_NE(host.data, 0) << selector;
        // Only a block made by HostNewHandle can be looked up. Without host handles, BlockOf would
        // not know the module's own memory.
        if (GetParam()) {
            HostBlock* global = BlockOf((Handle)host.data);
            ASSERT_NE(global, nullptr) << "the global block comes from the host's handles";
            EXPECT_EQ(global->locks, 0) << selector;
        }
        // A second call reuses the block.
        intptr_t first = host.data;
        host.Call(selector);
        EXPECT_EQ(host.data, first);
        EXPECT_EQ(host.result, filterBadParameters);
        if (GetParam()) {
            EXPECT_EQ(BlockOf((Handle)host.data)->locks, 0);
        }
    }
}

// The defaults of a new record as the host sees them; the fields that record
// creation leaves alone hold the new handle's zeros.
FilterSettings ExpectedDefaults() {
    FilterSettings e;
    // Zeroes the whole record first, so a field not set below is expected to be 0, as
    // trackedControl and light2Color are.
    memset(&e, 0, sizeof e);
    // Gives about 0.42426407, whose square is 0.18. With 0.8 as the third component the sum is
    // 0.18 + 0.18 + 0.64 = 1, so both directions have unit length. The product is formed in double
    // and rounded once, because the fields are compared for exact equality.
    const float c = (float)((double)0.70710677f * 0.6);
    e.showDialog = 1;
    e.scriptAmount = 50;
    e.environmentChanged = 1;
    e.textureChanged = 1;
    e.light1Direction[0] = -c;
    e.light1Direction[1] = -c;
    e.light1Direction[2] = 0.8f;
    e.light2Direction[0] = c;
    e.light2Direction[1] = c;
    e.light2Direction[2] = 0.8f;
    e.texturePattern = 1;
    e.textureRoughness = 5;
    e.textureCoarseness = 1;
    e.textureAmount = 50;
    e.textureWave = 1;
    e.iridescence = 100;
    e.caustic = 50;
    e.textureScale = 55;
    e.height = 60;
    e.radius = 10;
    e.texturePreset = 6;
    e.blendMode = 1;
    e.shape = 4;
    e.spareChoice = 1;
    e.gloss = 50;
    e.glare = 50;
    e.confirmFlag = 1;
    e.previewScale = 1;
    e.autoPreview = 1;
    e.textureWidth = 256;
    e.textureHeight = 256;
    for (int k = 0; k < 3; ++k) e.light1Color[k] = 65535;
    e.tarnishColor[0] = 18944;
    e.tarnishColor[1] = 41984;
    e.tarnishColor[2] = 35072;
    return e;
}

// Needs locals named s and e where it is used. The field's text goes into the failure message,
// since the values alone would not tell which field differs.
#define EXPECT_FIELD(f) EXPECT_EQ(s.f, e.f) << #f

void ExpectDefaults(const FilterSettings& s) {
    const FilterSettings e = ExpectedDefaults();
    EXPECT_FIELD(showDialog);
    EXPECT_FIELD(scriptAmount);
    EXPECT_FIELD(trackedControl);
    EXPECT_FIELD(previousTexturePreset);
    EXPECT_FIELD(dragMoved);
    EXPECT_FIELD(lastMousePoint.v);
    EXPECT_FIELD(lastMousePoint.h);
    EXPECT_FIELD(mousePoint.v);
    EXPECT_FIELD(mousePoint.h);
    EXPECT_FIELD(environmentChanged);
    EXPECT_FIELD(textureChanged);
    EXPECT_FIELD(scriptDisposition);
    EXPECT_FIELD(scriptEntire);
    EXPECT_FIELD(previewAvailable);
    EXPECT_FIELD(texturePassOn);
    EXPECT_FIELD(surfacePassesOn);
    EXPECT_FIELD(shadePassOn);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FIELD(light1Direction[k]);
        EXPECT_FIELD(light2Direction[k]);
    }
    // Checks against written-out numbers, so an error in the formula shared through
    // ExpectedDefaults would still show. EXPECT_FLOAT_EQ allows a few units in the last place.
    EXPECT_FLOAT_EQ(s.light1Direction[0], -0.42426407f);
    EXPECT_FLOAT_EQ(s.light2Direction[1], 0.42426407f);
    EXPECT_FIELD(texturePattern);
    EXPECT_FIELD(textureRoughness);
    EXPECT_FIELD(textureCoarseness);
    EXPECT_FIELD(textureBias);
    EXPECT_FIELD(textureAmount);
    EXPECT_FIELD(textureWave);
    EXPECT_FIELD(iriColors);
    EXPECT_FIELD(iridescence);
    EXPECT_FIELD(tarnish);
    EXPECT_FIELD(caustic);
    EXPECT_FIELD(textureScale);
    EXPECT_FIELD(reflection);
    EXPECT_FIELD(height);
    EXPECT_FIELD(radius);
    EXPECT_FIELD(texturePreset);
    EXPECT_FIELD(blendMode);
    EXPECT_FIELD(shape);
    EXPECT_FIELD(spareChoice);
    EXPECT_FIELD(environmentTurns);
    EXPECT_FIELD(gloss);
    EXPECT_FIELD(glare);
    EXPECT_FIELD(glassiness);
    EXPECT_FIELD(confirmFlag);
    EXPECT_FIELD(previewScale);
    EXPECT_FIELD(previewMode);
    EXPECT_FIELD(autoPreview);
    EXPECT_FIELD(previewLeft);
    EXPECT_FIELD(previewTop);
    EXPECT_FIELD(environmentCanvas);
    EXPECT_FIELD(textureCanvas);
    EXPECT_FIELD(environmentReference);
    EXPECT_FIELD(textureReference);
    // light1Azimuth, light2Azimuth, light1Lift and light2Lift are derived
    // from the directions; whether creation derives them is the module's
    // choice, so they are not compared here.
    EXPECT_FIELD(textureOffsetX);
    EXPECT_FIELD(textureOffsetY);
    EXPECT_FIELD(causticGrey);
    EXPECT_FIELD(textureWidth);
    EXPECT_FIELD(textureHeight);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FIELD(light1Color[k]);
        EXPECT_FIELD(light2Color[k]);
        EXPECT_FIELD(tarnishColor[k]);
    }
    EXPECT_EQ(s.texturePath[0], '\0');
    EXPECT_EQ(s.environmentPath[0], '\0');
    EXPECT_STREQ(s.pictureFolder, "");
}

TEST_P(HostEntry, ParametersCreatesTheDefaults) {
    // Defaults only: no settings cached by an earlier confirmed run.
    DeleteFileA("C:\\Windows\\Temp\\Lustrata cached settings");
    // A new Host has null parameters, so the record checked below must have been created by this
    // call.
    Host host(GetParam());
    host.Call(filterSelectorParameters);
    ASSERT_EQ(host.result, noErr);
    ASSERT_NE(host.data, 0);
    ASSERT_NE(host.record.parameters, nullptr);
    if (GetParam()) {
        HostBlock* parameters = BlockOf(host.record.parameters);
        ASSERT_NE(parameters, nullptr) << "the settings record comes from the host's handles";
        EXPECT_EQ(parameters->size, (int32)sizeof(FilterSettings));
        EXPECT_EQ(BlockOf((Handle)host.data)->locks, 0);
    }
    // Two dereferences: the Handle gives the master pointer, and that gives the record. Reading it
    // without a lock works because this host moves data only in HostSetHandleSize.
    ExpectDefaults(*(const FilterSettings*)*host.record.parameters);
}

TEST_P(HostEntry, FinishLeavesZero) {
    Host host(GetParam());
    // No other selector has been called on this Host, so Finish must also cope with having no
    // settings record and no earlier global data.
    host.Call(filterSelectorFinish);
    EXPECT_EQ(host.result, noErr);
    if (GetParam()) {
        EXPECT_EQ(BlockOf((Handle)host.data)->locks, 0);
    }
}

// The returned text becomes the end of the test name, as in
// Handles/HostEntry.FinishLeavesZero/HostHandles. It must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Handles, HostEntry, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("HostHandles") : std::string("OwnHandles");
                         });

TEST(HostModule, ExportsTheEntryPointNamedInItsPipl) {
    LoadedPlugin& plugin = Plugin();
    ASSERT_NE(plugin.module, nullptr);
    EXPECT_EQ(plugin.entryName, "ENTRYPOINT");
    // LoadPlugin used the name stored in the resource; looking the export up again by a literal
    // name must lead to the same address.
    EXPECT_EQ((void*)GetProcAddress(plugin.module, "ENTRYPOINT"), (void*)plugin.entry);
}

}  // namespace
