/*
 * Writes three fixed lines to the caller's stream and leaves it open.
 */
#include "about_text.h"

void WriteAboutText(FILE* out) {
    fputs("Lustrata 4.0\n", out);
    fputs("Category: Tarnwick\n", out);
    fputs("Bevels the selection into a lit, reflective chrome surface.\n", out);
}
