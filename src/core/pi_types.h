// Declarations of the host plug-in interface the module is called through:
// the filter record, the callback suites and the constants used here.
// Written from the interface's published layout; hosts fill the whole record,
// so every field is present in its published order.
#pragma once
#include <stdint.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef double real64;
// One byte wide, unlike a four-byte Windows BOOL; test it against 0, since any other value counts
// as true.
typedef uint8_t Boolean;
typedef int16 OSErr;
typedef uint32 OSType;
// The value is the integer divided by 65536: 1.5 is stored as 98304, and a resolution of 72 as
// 4718592.
typedef int32 Fixed;  // 16.16 fixed point
typedef char* Ptr;
// Points to a master pointer, so *h is the data address. The module's own handle blocks keep their
// data pointer first to match this.
typedef char** Handle;
// The struct is never defined here, so an ID can be stored and passed on but not dereferenced; the
// data address comes from lockProc.
typedef struct BufferOpaque* BufferID;

#if defined(_WIN32)
// Fixes the convention whatever the compiler's default is. In a 32-bit build a mismatch between
// caller and callee would unbalance the stack; 64-bit Windows ignores the keyword.
#define PI_CALL __cdecl
#else
#define PI_CALL
#endif

// Four-character code, first character in the high byte.
#define PI_FOURCC(a, b, c, d) \
    ((uint32)(uint8)(a) << 24 | (uint32)(uint8)(b) << 16 | (uint32)(uint8)(c) << 8 | (uint32)(uint8)(d))

// Vertical comes first, so a brace initialiser reads {v, h}: {20, 30} is row 20, column 30.
struct Point {
    int16 v;
    int16 h;
};

// Order is top, left, bottom, right, not the left-first order of a Windows RECT, so the two cannot
// be copied over each other. Coordinates stop at 32767.
struct Rect {
    int16 top;
    int16 left;
    int16 bottom;
    int16 right;
};

// The 32-bit counterpart of Rect, used by displayPixels and PSPixelMap. Values from a Rect have to
// be widened field by field.
struct VRect {
    int32 top;
    int32 left;
    int32 bottom;
    int32 right;
};

// Channels are 16 bits wide, while FilterColor holds 8-bit ones; a value needs scaling when it
// passes between the two.
struct RGBColor {
    uint16 red;
    uint16 green;
    uint16 blue;
};

// An array type: as a parameter it decays to a pointer, and it cannot be assigned as a whole, only
// copied by element or by memcpy.
typedef uint8 FilterColor[4];

// Selectors.
enum : int16 {
    // These values cross the host boundary, so they must not be renumbered. The int16 base gives
    // the enumerators the width of the selector argument.
    filterSelectorAbout = 0,
    filterSelectorParameters = 1,
    filterSelectorPrepare = 2,
    filterSelectorStart = 3,
    filterSelectorContinue = 4,
    filterSelectorFinish = 5,
};

// Image modes.
enum : int16 {
    plugInModeBitmap = 0,
    plugInModeGrayScale = 1,
    plugInModeIndexedColor = 2,
    plugInModeRGBColor = 3,
};

// Result codes.
enum : int16 {
    // Every code must fit the 16-bit OSErr; the lowest here, -30100, is still above the limit of
    // -32768.
    noErr = 0,
    memFullErr = -108,
    nilHandleErr = -109,
    memWZErr = -111,
    userCanceledErr = -128,
    filterBadParameters = -30100,
    errMissingParameter = -1715,
};

// Descriptor play and record requests.
enum : int16 {
    plugInDialogDontDisplay = 0,
    plugInDialogDisplay = 1,
    plugInDialogSilent = 2,
};

typedef Boolean(PI_CALL* TestAbortProc)(void);
typedef void(PI_CALL* ProgressProc)(int32 done, int32 total);
typedef OSErr(PI_CALL* HostProc)(int16 selector, intptr_t* data);
typedef int16(PI_CALL* AdvanceStateProc)(void);
typedef OSErr(PI_CALL* ProcessEventProc)(void* event);
// Declared ahead of its definition because the procedure type below needs only a pointer to it.
struct PSPixelMap;
typedef OSErr(PI_CALL* DisplayPixelsProc)(const PSPixelMap* source, const VRect* srcRect, int32 dstRow,
                                          int32 dstCol, void* platformContext);
// A property comes back through one of two outputs: a pointer-sized integer for simple values or a
// handle for larger ones.
typedef OSErr(PI_CALL* GetPropertyProc)(uint32 signature, uint32 key, int32 index, intptr_t* simpleProperty,
                                        Handle* complexProperty);
struct ColorServicesInfo;
typedef OSErr(PI_CALL* ColorServicesProc)(ColorServicesInfo* info);

// Buffer suite.
typedef OSErr(PI_CALL* AllocateBufferProc)(int32 size, BufferID* bufferID);
// Takes the ID and returns the address. Freeing needs the ID again, which is why RunBuffer keeps
// both id and data.
typedef Ptr(PI_CALL* LockBufferProc)(BufferID bufferID, Boolean moveHigh);
typedef void(PI_CALL* UnlockBufferProc)(BufferID bufferID);
typedef void(PI_CALL* FreeBufferProc)(BufferID bufferID);
typedef int32(PI_CALL* BufferSpaceProc)(void);

struct BufferProcs {
    int16 bufferProcsVersion;
    int16 numBufferProcs;
    AllocateBufferProc allocateProc;
    LockBufferProc lockProc;
    UnlockBufferProc unlockProc;
    FreeBufferProc freeProc;
    BufferSpaceProc spaceProc;
};

// Handle suite.
typedef Handle(PI_CALL* NewPIHandleProc)(int32 size);
typedef void(PI_CALL* DisposePIHandleProc)(Handle h);
typedef int32(PI_CALL* GetPIHandleSizeProc)(Handle h);
typedef OSErr(PI_CALL* SetPIHandleSizeProc)(Handle h, int32 newSize);
typedef Ptr(PI_CALL* LockPIHandleProc)(Handle h, Boolean moveHigh);
typedef void(PI_CALL* UnlockPIHandleProc)(Handle h);
typedef void(PI_CALL* RecoverSpaceProc)(int32 size);
typedef void(PI_CALL* DisposeRegularHandlePIHandleProc)(Handle h);

// The order of the pointers is the interface: the host fills them by position, so none may be
// moved or dropped. In a 64-bit build four padding bytes follow the two counts.
struct HandleProcs {
    int16 handleProcsVersion;
    int16 numHandleProcs;
    NewPIHandleProc newProc;
    DisposePIHandleProc disposeProc;
    GetPIHandleSizeProc getSizeProc;
    SetPIHandleSizeProc setSizeProc;
    LockPIHandleProc lockProc;
    UnlockPIHandleProc unlockProc;
    RecoverSpaceProc recoverSpaceProc;
    DisposeRegularHandlePIHandleProc disposeRegularHandleProc;
};

// Descriptor suites (scripting).
typedef Handle PIDescriptorHandle;
typedef struct PIOpaqueReadDescriptor* PIReadDescriptor;
typedef struct PIOpaqueWriteDescriptor* PIWriteDescriptor;
typedef uint32 DescriptorKeyID;
typedef uint32 DescType;
typedef uint32 DescEnum;
typedef uint32 DescUnitID;
// An array of unknown length, which becomes a plain pointer as a parameter, so no element count
// reaches the callee.
typedef DescriptorKeyID DescriptorKeyIDArray[];

typedef PIReadDescriptor(PI_CALL* OpenReadDescriptorProc)(PIDescriptorHandle, DescriptorKeyIDArray);
typedef OSErr(PI_CALL* CloseReadDescriptorProc)(PIReadDescriptor);
// Delivers the next key with its type. The get procedures below take no key argument: they read
// the value of the key this call last returned, so the order of calls matters.
typedef Boolean(PI_CALL* GetKeyProc)(PIReadDescriptor, DescriptorKeyID* key, DescType* type, int32* flags);
typedef OSErr(PI_CALL* GetIntegerProc)(PIReadDescriptor, int32*);
typedef OSErr(PI_CALL* GetFloatProc)(PIReadDescriptor, real64*);
typedef OSErr(PI_CALL* GetUnitFloatProc)(PIReadDescriptor, DescUnitID*, real64*);
typedef OSErr(PI_CALL* GetBooleanProc)(PIReadDescriptor, Boolean*);
typedef OSErr(PI_CALL* GetTextProc)(PIReadDescriptor, Handle*);
typedef OSErr(PI_CALL* GetAliasProc)(PIReadDescriptor, Handle*);
typedef OSErr(PI_CALL* GetEnumeratedProc)(PIReadDescriptor, DescEnum*);
typedef OSErr(PI_CALL* GetClassProc)(PIReadDescriptor, DescType*);
typedef OSErr(PI_CALL* GetSimpleReferenceProc)(PIReadDescriptor, void*);
typedef OSErr(PI_CALL* GetObjectProc)(PIReadDescriptor, DescType*, PIDescriptorHandle*);
typedef OSErr(PI_CALL* GetCountProc)(PIReadDescriptor, uint32*);
typedef OSErr(PI_CALL* GetStringProc)(PIReadDescriptor, uint8* /* Str255 */);
typedef OSErr(PI_CALL* GetPinnedIntegerProc)(PIReadDescriptor, int32 min, int32 max, int32*);
// Limits and result are passed by pointer, unlike the integer form above, which takes its limits
// by value.
typedef OSErr(PI_CALL* GetPinnedFloatProc)(PIReadDescriptor, const real64* min, const real64* max, real64*);
typedef OSErr(PI_CALL* GetPinnedUnitFloatProc)(PIReadDescriptor, const real64* min, const real64* max,
                                               DescUnitID*, real64*);

// Eighteen procedures after two counts. The members repeat the order of the typedefs above;
// swapping two with the same signature would compile and call the wrong one.
struct ReadDescriptorProcs {
    int16 readDescriptorProcsVersion;
    int16 numReadDescriptorProcs;
    OpenReadDescriptorProc openReadDescriptorProc;
    CloseReadDescriptorProc closeReadDescriptorProc;
    GetKeyProc getKeyProc;
    GetIntegerProc getIntegerProc;
    GetFloatProc getFloatProc;
    GetUnitFloatProc getUnitFloatProc;
    GetBooleanProc getBooleanProc;
    GetTextProc getTextProc;
    GetAliasProc getAliasProc;
    GetEnumeratedProc getEnumeratedProc;
    GetClassProc getClassProc;
    GetSimpleReferenceProc getSimpleReferenceProc;
    GetObjectProc getObjectProc;
    GetCountProc getCountProc;
    GetStringProc getStringProc;
    GetPinnedIntegerProc getPinnedIntegerProc;
    GetPinnedFloatProc getPinnedFloatProc;
    GetPinnedUnitFloatProc getPinnedUnitFloatProc;
};

typedef PIWriteDescriptor(PI_CALL* OpenWriteDescriptorProc)(void);
// Closing is what yields the finished descriptor, through the second argument; the write
// descriptor itself is only a token for the put calls made before it.
typedef OSErr(PI_CALL* CloseWriteDescriptorProc)(PIWriteDescriptor, PIDescriptorHandle*);
// Each put call names its own key, so unlike reading, writing does not depend on a current key.
typedef OSErr(PI_CALL* PutIntegerProc)(PIWriteDescriptor, DescriptorKeyID, int32);
typedef OSErr(PI_CALL* PutFloatProc)(PIWriteDescriptor, DescriptorKeyID, const real64*);
typedef OSErr(PI_CALL* PutUnitFloatProc)(PIWriteDescriptor, DescriptorKeyID, DescUnitID, const real64*);
typedef OSErr(PI_CALL* PutBooleanProc)(PIWriteDescriptor, DescriptorKeyID, Boolean);
typedef OSErr(PI_CALL* PutTextProc)(PIWriteDescriptor, DescriptorKeyID, Handle);
typedef OSErr(PI_CALL* PutAliasProc)(PIWriteDescriptor, DescriptorKeyID, Handle);
typedef OSErr(PI_CALL* PutEnumeratedProc)(PIWriteDescriptor, DescriptorKeyID, DescType, DescEnum);
typedef OSErr(PI_CALL* PutClassProc)(PIWriteDescriptor, DescriptorKeyID, DescType);
typedef OSErr(PI_CALL* PutSimpleReferenceProc)(PIWriteDescriptor, DescriptorKeyID, const void*);
typedef OSErr(PI_CALL* PutObjectProc)(PIWriteDescriptor, DescriptorKeyID, DescType, PIDescriptorHandle);
typedef OSErr(PI_CALL* PutCountProc)(PIWriteDescriptor, DescriptorKeyID, uint32);
typedef OSErr(PI_CALL* PutStringProc)(PIWriteDescriptor, DescriptorKeyID, const uint8* /* Str255 */);
typedef OSErr(PI_CALL* PutScopedClassProc)(PIWriteDescriptor, DescriptorKeyID, DescType);
// Takes the descriptor handle by pointer, where PutObjectProc takes it by value.
typedef OSErr(PI_CALL* PutScopedObjectProc)(PIWriteDescriptor, DescriptorKeyID, DescType,
                                            PIDescriptorHandle*);

struct WriteDescriptorProcs {
    int16 writeDescriptorProcsVersion;
    int16 numWriteDescriptorProcs;
    OpenWriteDescriptorProc openWriteDescriptorProc;
    CloseWriteDescriptorProc closeWriteDescriptorProc;
    PutIntegerProc putIntegerProc;
    PutFloatProc putFloatProc;
    PutUnitFloatProc putUnitFloatProc;
    PutBooleanProc putBooleanProc;
    PutTextProc putTextProc;
    PutAliasProc putAliasProc;
    PutEnumeratedProc putEnumeratedProc;
    PutClassProc putClassProc;
    PutSimpleReferenceProc putSimpleReferenceProc;
    PutObjectProc putObjectProc;
    PutCountProc putCountProc;
    PutStringProc putStringProc;
    PutScopedClassProc putScopedClassProc;
    PutScopedObjectProc putScopedObjectProc;
};

// The three int16 fields take 6 bytes and 2 of padding follow, so descriptor lies at offset 8 in
// both 32-bit and 64-bit builds.
struct PIDescriptorParameters {
    int16 descriptorParametersVersion;
    int16 playInfo;
    int16 recordInfo;
    PIDescriptorHandle descriptor;
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
};

// Colour services.
struct ColorServicesInfo {
    // The struct's size in bytes, 36 in a 32-bit build; set it with sizeof, since it grows with
    // the pointers in a 64-bit build.
    int32 infoSize;
    int16 selector;
    int16 sourceSpace;
    int16 resultSpace;
    Boolean resultGamutInfoValid;
    Boolean resultInGamut;
    void* reservedSourceSpaceInfo;
    void* reservedResultSpaceInfo;
    int16 colorComponents[4];
    void* reserved;
    // The selector decides which member is meant. In a 64-bit build specialColorID fills only half
    // of the union, so the other members are not valid after writing it.
    union {
        uint8* pickerPrompt;  // Str255*
        Point* globalSamplePoint;
        int32 specialColorID;
    } selectorParameter;
};

enum : int16 {
    // Both names are 0 but belong to different fields: the first goes in selector, the second in
    // sourceSpace or resultSpace.
    plugIncolorServicesChooseColor = 0,
    plugIncolorServicesRGBSpace = 0,
};

// Pixel map handed to displayPixels.
struct PSPixelMask;
// Three separate strides let one map describe interleaved or planar pixels. For interleaved 8-bit
// RGB, colBytes is 3 and planeBytes 1, so plane 2 of column 10 lies 10 * 3 + 2 = 32 bytes into its
// row; for planar data colBytes is 1 and planeBytes the size of a plane.
struct PSPixelMap {
    int32 version;
    VRect bounds;
    int32 imageMode;
    int32 rowBytes;
    int32 colBytes;
    int32 planeBytes;
    void* baseAddr;
    PSPixelMask* mat;
    PSPixelMask* masks;
    int32 maskPhaseRow;
    int32 maskPhaseCol;
};

// Host window, as handed in the record's platformData.
struct PlatformData {
    // Pointer-sized, so it holds a window handle in either build; cast it to HWND before use.
    intptr_t hwnd;
};

// Takes 3 * 4 + 244 = 256 bytes in a 32-bit build; with 8-byte pointers it is 268, rounded up to
// 272.
struct AboutRecord {
    void* platformData;
    void* sSPBasic;
    void* plugInRef;
    char reserved[244];
};

// Ten 16.16 values, 40 bytes, embedded whole in the filter record; a change of size here would
// shift each later field there.
struct MonitorInfo {
    Fixed gamma;
    Fixed redX, redY;
    Fixed greenX, greenY;
    Fixed blueX, blueY;
    Fixed whiteX, whiteY;
    Fixed ambient;
};

#if defined(_WIN32)
#pragma pack(push, 4)
#endif
// Host and module share this memory, so a field's offset matters as much as its type. On Windows
// the packing keeps pointers on 4-byte boundaries even in a 64-bit build: abortProc sits at offset
// 4, where default alignment would put it at 8.
struct FilterRecord {
    int32 serialNumber;
    // This and progressProc may be null; TestAbort and ReportProgress check before calling.
    TestAbortProc abortProc;
    ProgressProc progressProc;
    Handle parameters;
    Point imageSize;
    int16 planes;
    Rect filterRect;
    RGBColor background;
    RGBColor foreground;
    // The colours end at offset 42 in a 32-bit Windows build, so two padding bytes put this field
    // at 44.
    int32 maxSpace;
    int32 bufferSpace;
    Rect inRect;
    // Plane ranges include both ends: 0 to 2 asks for three planes.
    int16 inLoPlane;
    int16 inHiPlane;
    Rect outRect;
    int16 outLoPlane;
    int16 outHiPlane;
    void* inData;
    // Step from one row to the next in bytes; use it rather than the rectangle's width, since rows
    // may be padded.
    int32 inRowBytes;
    void* outData;
    int32 outRowBytes;
    Boolean isFloating;
    Boolean haveMask;
    Boolean autoMask;
    Rect maskRect;
    void* maskData;
    int32 maskRowBytes;
    FilterColor backColor;
    FilterColor foreColor;
    OSType hostSig;
    HostProc hostProc;
    int16 imageMode;
    Fixed imageHRes;
    Fixed imageVRes;
    Point floatCoord;
    Point wholeSize;
    MonitorInfo monitor;
    void* platformData;
    BufferProcs* bufferProcs;
    void* resourceProcs;
    ProcessEventProc processEvent;
    DisplayPixelsProc displayPixels;
    // When this is null or lacks a needed procedure, the handle functions fall back to the
    // module's own layer.
    HandleProcs* handleProcs;
    Boolean supportsDummyChannels;
    Boolean supportsAlternateLayouts;
    int16 wantLayout;
    int16 filterCase;
    int16 dummyPlaneValue;
    void* premiereHook;
    AdvanceStateProc advanceState;
    Boolean supportsAbsolute;
    Boolean wantsAbsolute;
    GetPropertyProc getPropertyObsolete;
    Boolean cannotUndo;
    Boolean supportsPadding;
    int16 inputPadding;
    int16 outputPadding;
    int16 maskPadding;
    char samplingSupport;
    char reservedByte;
    Fixed inputRate;
    Fixed maskRate;
    ColorServicesProc colorServices;
    // From here nineteen int16 fields run on without a gap. They take 38 bytes, so two padding
    // bytes come before inColumnBytes.
    int16 inLayerPlanes;
    int16 inTransparencyMask;
    int16 inLayerMasks;
    int16 inInvertedLayerMasks;
    int16 inNonLayerPlanes;
    int16 outLayerPlanes;
    int16 outTransparencyMask;
    int16 outLayerMasks;
    int16 outInvertedLayerMasks;
    int16 outNonLayerPlanes;
    int16 absLayerPlanes;
    int16 absTransparencyMask;
    int16 absLayerMasks;
    int16 absInvertedLayerMasks;
    int16 absNonLayerPlanes;
    int16 inPreDummyPlanes;
    int16 inPostDummyPlanes;
    int16 outPreDummyPlanes;
    int16 outPostDummyPlanes;
    int32 inColumnBytes;
    int32 inPlaneBytes;
    int32 outColumnBytes;
    int32 outPlaneBytes;
    void* imageServicesProcs;
    void* propertyProcs;
    int16 inTileHeight;
    int16 inTileWidth;
    Point inTileOrigin;
    int16 absTileHeight;
    int16 absTileWidth;
    Point absTileOrigin;
    int16 outTileHeight;
    int16 outTileWidth;
    Point outTileOrigin;
    int16 maskTileHeight;
    int16 maskTileWidth;
    Point maskTileOrigin;
    PIDescriptorParameters* descriptorParameters;
    // A Pascal string: the first byte holds the length, so at most 255 characters follow and no
    // terminating zero is implied.
    uint8* errorString;  // Str255*
    void* channelPortProcs;
    void* documentInfo;
    void* sSPBasic;
    void* plugInRef;
    int32 depth;
    Handle iCCprofileData;
    int32 iCCprofileSize;
    int32 canUseICCProfiles;
    int32 hasImageScrap;
    int32 imageScrapSize;
    void* bigDocumentData;
    void* input3DScene;
    void* output3DScene;
    Boolean createNewLayer;
    // Spells out the padding after the one-byte flag, so the next handle starts on a 4-byte
    // boundary.
    char reserved1[3];
    Handle iCCWorkingProfileData;
    int32 iCCWorkingProfileSize;
    char reserved[60];
};
#if defined(_WIN32)
#pragma pack(pop)
#endif

#if defined(_WIN32)
// Checks the total only: exchanging two fields of equal size would still pass, so field order
// needs care of its own.
static_assert(sizeof(void*) != 4 || sizeof(FilterRecord) == 488,
              "FilterRecord is 488 bytes in a 32-bit build");
// The 120 bytes above the 32-bit size are the record's 30 pointers growing by 4 bytes each; the
// 4-byte packing adds no further padding.
static_assert(sizeof(void*) != 8 || sizeof(FilterRecord) == 608,
              "FilterRecord is 608 bytes in a 64-bit build");
#endif
// This struct lies outside the packed region, yet its first pointer falls at offset 12, already
// aligned for 4-byte pointers, so no padding arises.
static_assert(sizeof(void*) != 4 || sizeof(ColorServicesInfo) == 36,
              "ColorServicesInfo is 36 bytes in a 32-bit build");
static_assert(sizeof(Rect) == 8 && sizeof(Point) == 4 && sizeof(RGBColor) == 6, "packed interface basics");
