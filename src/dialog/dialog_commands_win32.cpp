// The dialog's commands: Cancel and OK, the pictures, colours, zoom, presets,
// spin and Randomize, and the choices of the picture menus.
#include "../pictures/picture_canvases.h"
#include "../pictures/texture_generator.h"
#include "../preview/preview.h"
#include "../preview/randomizer.h"
#include "control_math.h"
#include "control_tables.h"
#include "dialog_parts_win32.h"
#include "dialog_shared_win32.h"
#include "picture_choices.h"
#include "picture_pickers_win32.h"
#include "settings_loading.h"

namespace {

// Carries out the dialog's button clicks and the choices of its picture menus. DialogCommand sorts
// the ids: menu choices go to PictureMenuChoice, the rest through one switch that changes the
// settings record or the ControlValue table. These two copies must be kept in step:
// ControlsToSettings brings the record up to date before a render, and SettingsToControls goes the
// other way once the record has been replaced. Cases that leave the switch by break end in
// UpdatePreview, while zooming renders through FinishZoom.
const char kLightPrompt[] = "Choose the light's color";
const char kTarnishPrompt[] = "Choose the tarnish color";
const int32 kPictureFilePreset = 13;

void RedrawPickerButtons(HWND dialog) {
    DrawPickerButton(dialog, 21);
    DrawPickerButton(dialog, 17);
    DrawPickerButton(dialog, 66);
}

// The end of every zoom command: marks, settings, a render whatever Auto
// preview says, and the repaint.
void FinishZoom(HWND dialog, FilterGlobals* g) {
    SetZoomMarks(dialog, g);
    ControlsToSettings(g);
    RenderPreviewNow(g);
    InvalidateControl(dialog, 35);
}

// Zooming out to the fit factor shows the whole image from its corner.
void ZoomTo(HWND dialog, FilterGlobals* g, int32 scale, bool zoomingOut) {
    FilterSettings* s = Settings(g);
    // KeepPreviewCentre needs the old scale, so it runs before previewScale is overwritten; the
    // proxy is requested after that, so that it fits the new scale when FinishZoom renders.
    KeepPreviewCentre(g, s->previewScale, scale);
    s->previewScale = scale;
    // A larger scale is a smaller picture: with fitScale 4, zooming out from 3 gives 4, both
    // offsets become 0 and SetZoomMarks then clears zoomOutEnabled.
    if (zoomingOut && scale == g->fitScale) s->previewLeft = s->previewTop = 0;
    RequestPreviewProxy(g, s->previewScale);
    FinishZoom(dialog, g);
}

// previousTexturePreset is the way back from a failed file choice, so it changes only once a
// choice has succeeded. If it is 4 and the file entry yields no picture, 4 returns to both record
// and control, and the preview is left alone.
INT_PTR PictureMenuChoice(HWND dialog, FilterGlobals* g, int commandId) {
    FilterSettings* s = Settings(g);
    int picker = PickerCommand(commandId);
    if (picker < 0) return 1;
    ControlsToSettings(g);
    RedrawPickerButtons(dialog);
    if (picker == 17) {
        RegenerateTexture(g);
        InvalidateControl(dialog, 50);
        if (ControlValue[17] != kPictureFilePreset) {
            s->textureOffsetX = s->textureOffsetY = 0;
            s->previousTexturePreset = s->texturePreset;
        } else if (!ChooseTexturePicture(g)) {
            s->texturePreset = s->previousTexturePreset;
            ControlValue[17] = s->texturePreset;
            InvalidateControl(dialog, 17);
            return 1;
        } else {
            s->textureOffsetX = s->textureOffsetY = 0;
            s->texturePreset = kPictureFilePreset;
            ControlValue[17] = kPictureFilePreset;
            InvalidateControl(dialog, 17);
            s->previousTexturePreset = kPictureFilePreset;
        }
    }
    UpdatePreview(dialog, g);
    return 1;
}

}  // namespace

void RenderPreviewNow(FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    // A preview that failed at the start has no proxy to render into; a host
    // without displayPixels still gets its message at every attempt.
    if (!s->previewAvailable && g->filterRecord->displayPixels != nullptr) return;
    RenderPreview(g);
}

// With Auto preview off even the copy from controls to record is skipped; OK and the zoom commands
// therefore make that copy themselves.
void UpdatePreview(HWND dialog, FilterGlobals* g) {
    if (Settings(g)->autoPreview == 0) return;
    ControlsToSettings(g);
    RenderPreviewNow(g);
    InvalidateControl(dialog, 35);
}

void SetZoomMarks(HWND dialog, FilterGlobals* g) {
    FilterSettings* s = Settings(g);
    // Scales run from 1, the closest view, up to fitScale; when both are 1, neither direction is
    // enabled.
    g->zoomOutEnabled = s->previewScale < g->fitScale ? 1 : 0;
    g->zoomInEnabled = s->previewScale > 1 ? 1 : 0;
    InvalidateControl(dialog, 48);
    InvalidateControl(dialog, 47);
    InvalidateControl(dialog, 72);
}

void SettingsToControls(FilterGlobals* g, HWND dialog, bool refreshPictures) {
    CopySettingsToControls(g);
    static const int repaint[] = {33, 45, 44, 46, 60};
    for (int id : repaint) InvalidateControl(dialog, id);
    for (int32 id : kReadoutIds) InvalidateControl(dialog, id);
    if (refreshPictures) {
        InvalidateControl(dialog, 38);
        InvalidateControl(dialog, 50);
    }
    RedrawPickerButtons(dialog);
}

INT_PTR DialogCommand(HWND dialog, int id, int code) {
    FilterGlobals* g = DialogGlobals;
    FilterSettings* s = g != nullptr ? Settings(g) : nullptr;
    if (s == nullptr) return 1;
    // Set for every command, even one that is ignored further down; Cancel replaces it with 1.
    s->scriptAmount = 50;
    if (id >= 2000) return PictureMenuChoice(dialog, g, id);
    // A quick second click on an owner-drawn button arrives as a double-click
    // notification; it is a click like the first.
    if (code == BN_DOUBLECLICKED) code = BN_CLICKED;
    if (id < 2 || id > 72 || code != BN_CLICKED) return 1;
    switch (id) {
        case 2:
            RestoreCancelBackup(&DialogCancelBackup, s);
            // Written after the restore, so these values stand whatever the backup puts into the
            // record.
            s->scriptAmount = 1;
            s->scriptDisposition = 0;
            s->scriptEntire = 0;
            SetResult(g, userCanceledErr);
            FreePictureMenus();
            EndDialog(dialog, 2);
            return 1;
        case 3:
            s->confirmFlag = 1;
            // Needed here because with Auto preview off the record may still lack the latest
            // control values.
            ControlsToSettings(g);
            FreePictureMenus();
            SetResult(g, noErr);
            EndDialog(dialog, 3);
            return 1;
        case 38:
            if (!ChooseEnvironmentPicture(g)) return 0;
            if (s->reflection == 0) {
                // Only the control changes here; the record receives the 100 at the next
                // ControlsToSettings.
                ControlValue[15] = 100;
                InvalidateControl(dialog, 15);
            }
            InvalidateControl(dialog, 38);
            break;
        case 44:
        case 46:
            PickColor(g, kLightPrompt, id == 44 ? s->light1Color : s->light2Color);
            InvalidateControl(dialog, id);
            break;
        case 60:
            PickColor(g, kTarnishPrompt, s->tarnishColor);
            InvalidateControl(dialog, 60);
            break;
        case 47:
            // The guard keeps the scale from falling below 1. Zoom cases return directly, since
            // FinishZoom has already rendered and a break would render again under Auto preview.
            if (s->previewScale >= 2) ZoomTo(dialog, g, s->previewScale - 1, false);
            return 0;
        case 48:
            if (s->previewScale < g->fitScale) ZoomTo(dialog, g, s->previewScale + 1, true);
            return 0;
        case 72:
            ZoomTo(dialog, g, 1, false);
            return 0;
        case 61:
            SavePreset(g);
            return 0;
        case 62:
            LoadPreset(g);
            // Must come before UpdatePreview, whose ControlsToSettings would otherwise write the
            // old control values over the loaded preset. Randomize below needs the same order.
            SettingsToControls(g, dialog, true);
            break;
        case 63:
            TurnEnvironmentOnce(g);
            InvalidateControl(dialog, 38);
            break;
        case 65:
            RandomizeSettings(g);
            SettingsToControls(g, dialog, false);
            break;
        default:
            return 1;
    }
    UpdatePreview(dialog, g);
    return 0;
}
