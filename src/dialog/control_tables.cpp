// The dialog's module-wide control tables. They keep their contents after the
// dialog ends; every dialog start fills them again.
#include "control_tables.h"

int32 ControlValue[kControlCount];
int32 ControlMin[kControlCount];
int32 ControlMax[kControlCount];
int32 ControlBitmap[kControlCount];

FilterGlobals* DialogGlobals = nullptr;
