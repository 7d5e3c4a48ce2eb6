// The about information in words, for builds that show it as text.
#pragma once
#include <stdio.h>

// Name and version, category and a one-line description, one per line.
void WriteAboutText(FILE* out);
