// The settings the dialog's Cancel puts back: copied from the record when the
// dialog starts.
#pragma once
#include "../core/settings.h"

// Field names must match those of FilterSettings, since one template copies by name in both
// directions. A field added here also needs a line in CopyFields.
struct CancelBackup {
    float light1Direction[3];
    float light2Direction[3];
    int32 textureAmount;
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
    int32 confirmFlag;
    int32 autoPreview;
    int32 causticGrey;
    int32 iriColors;
    int32 iridescence;
    int32 tarnish;
    int32 textureScale;
    uint16 light1Color[3];
    uint16 light2Color[3];
    uint16 tarnishColor[3];
    int32 glassiness;
    int32 caustic;
    int32 textureWidth;
    int32 textureHeight;
};

void FillCancelBackup(CancelBackup* backup, const FilterSettings* s);
// Needs a backup filled earlier. Fields outside the backup, such as the light azimuths and lifts,
// keep their current values.
void RestoreCancelBackup(const CancelBackup* backup, FilterSettings* s);
