// Colour choice for the swatches: the host's colour picker when the host
// offers one, else the system colour dialog with custom colours kept while
// the module is loaded.
#include <string.h>

#include <windows.h>
#include <commdlg.h>

#include "dialog_parts_win32.h"
#include "../platform/module_instance.h"

namespace {

COLORREF customColours[16] = {
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
};

bool PickWithHost(FilterGlobals* g, const char* prompt, uint16 colour[3]) {
    // The prompt as a length byte followed by its characters.
    uint8 pascalPrompt[256];
    size_t length = strlen(prompt);
    if (length > 255) length = 255;
    pascalPrompt[0] = (uint8)length;
    memcpy(pascalPrompt + 1, prompt, length);

    ColorServicesInfo info;
    memset(&info, 0, sizeof info);
    info.infoSize = (int32)sizeof info;
    info.selector = plugIncolorServicesChooseColor;
    info.sourceSpace = plugIncolorServicesRGBSpace;
    info.resultSpace = plugIncolorServicesRGBSpace;
    for (int k = 0; k < 3; ++k) info.colorComponents[k] = (int16)(colour[k] >> 8);
    info.colorComponents[3] = 0;
    info.selectorParameter.pickerPrompt = pascalPrompt;
    g->filterRecord->colorServices(&info);
    // The components come back whatever the host answered.
    for (int k = 0; k < 3; ++k) colour[k] = (uint16)(info.colorComponents[k] * 256);
    return true;
}

bool PickWithSystem(uint16 colour[3]) {
    CHOOSECOLORA choice;
    memset(&choice, 0, sizeof choice);
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = nullptr;
    choice.hInstance = (HWND)ModuleInstance();
    choice.rgbResult = RGB(colour[0] >> 8, colour[1] >> 8, colour[2] >> 8);
    choice.lpCustColors = customColours;
    choice.Flags = CC_RGBINIT;
    if (!ChooseColorA(&choice)) return false;
    colour[0] = (uint16)(GetRValue(choice.rgbResult) * 256);
    colour[1] = (uint16)(GetGValue(choice.rgbResult) * 256);
    colour[2] = (uint16)(GetBValue(choice.rgbResult) * 256);
    return true;
}

}  // namespace

bool PickColor(FilterGlobals* g, const char* prompt, uint16 colour[3]) {
    if (g->filterRecord != nullptr && g->filterRecord->colorServices != nullptr)
        return PickWithHost(g, prompt, colour);
    return PickWithSystem(colour);
}
