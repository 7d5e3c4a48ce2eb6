// The settings record: everything the user sets, a few derived values, the
// switches of the current run and the dialog's interaction state. It lives in
// the host's `parameters` handle, so the host keeps it from run to run.
#pragma once
#include "pi_types.h"

struct FilterGlobals;

enum { kPathFieldSize = 260 };

struct FilterSettings {
    uint32 showDialog;
    int16 scriptAmount;
    int32 trackedControl;
    int32 previousTexturePreset;
    uint8 dragMoved;
    Point lastMousePoint;
    Point mousePoint;
    uint8 environmentChanged;
    uint8 textureChanged;
    uint32 scriptDisposition;
    uint8 scriptEntire;
    uint8 previewAvailable;
    uint8 texturePassOn;
    uint8 surfacePassesOn;
    uint8 shadePassOn;
    float light1Direction[3];
    float light2Direction[3];
    int32 texturePattern;
    int32 textureRoughness;
    int32 textureCoarseness;
    int32 textureBias;
    int32 textureAmount;
    int32 textureWave;
    int32 iriColors;
    int32 iridescence;
    int32 tarnish;
    int32 caustic;
    int32 textureScale;
    int32 reflection;
    int32 height;
    int32 radius;
    int32 texturePreset;
    int32 blendMode;
    int32 shape;
    int32 spareChoice;
    int32 environmentTurns;
    int32 gloss;
    int32 glare;
    int32 glassiness;
    int32 confirmFlag;
    int32 previewScale;
    int32 previewMode;
    int32 autoPreview;
    int32 previewLeft;
    int32 previewTop;
    intptr_t environmentCanvas;
    intptr_t textureCanvas;
    intptr_t environmentReference;
    intptr_t textureReference;
    int32 light1Azimuth;
    int32 light2Azimuth;
    int32 textureOffsetX;
    int32 textureOffsetY;
    int32 causticGrey;
    int32 textureWidth;
    int32 textureHeight;
    uint16 light1Color[3];
    uint16 light2Color[3];
    uint16 tarnishColor[3];
    int32 light1Lift;
    int32 light2Lift;
    char texturePath[kPathFieldSize];
    char environmentPath[kPathFieldSize];
    char pictureFolder[kPathFieldSize];
};

// The default light direction component: (float)(-0.70710677f * 0.6).
float DefaultLightComponent();

// Writes the defaults of a new record (the fields a new record sets).
void SetDefaultSettings(FilterSettings* s);

// The record behind the filter record's `parameters` handle, or null.
FilterSettings* Settings(FilterGlobals* g);
