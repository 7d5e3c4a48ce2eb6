#include "gimp_dialog.h"
bool RunLustrataDialog(const DrawableTarget&, FilterSettings*) {
    return true;
}
