// The plug-in's dialog: GIMP's widgets over the module's settings, with a
// live preview rendered through the module.
#pragma once
#include "gimp_pixels.h"
#include "core/settings.h"

// Shows the dialog for the target, starting from *s. Returns true when the
// user pressed OK; *s then holds the confirmed settings.
bool RunLustrataDialog(const DrawableTarget& target, FilterSettings* s);
