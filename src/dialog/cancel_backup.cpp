// Cancel's copy of the settings: the same fields one way at the start and the
// other way at Cancel.
#include "cancel_backup.h"

#include <string.h>

namespace {

// Copies every backed-up field from one record shape to the other; both
// directions go through this one list.
template <typename From, typename To>
void CopyFields(const From* from, To* to) {
    memcpy(to->light1Direction, from->light1Direction, sizeof to->light1Direction);
    memcpy(to->light2Direction, from->light2Direction, sizeof to->light2Direction);
    to->textureAmount = from->textureAmount;
    to->reflection = from->reflection;
    to->height = from->height;
    to->radius = from->radius;
    to->texturePreset = from->texturePreset;
    to->blendMode = from->blendMode;
    to->shape = from->shape;
    to->spareChoice = from->spareChoice;
    to->environmentTurns = from->environmentTurns;
    to->gloss = from->gloss;
    to->glare = from->glare;
    to->confirmFlag = from->confirmFlag;
    to->autoPreview = from->autoPreview;
    to->causticGrey = from->causticGrey;
    to->iriColors = from->iriColors;
    to->iridescence = from->iridescence;
    to->tarnish = from->tarnish;
    to->textureScale = from->textureScale;
    memcpy(to->light1Color, from->light1Color, sizeof to->light1Color);
    memcpy(to->light2Color, from->light2Color, sizeof to->light2Color);
    memcpy(to->tarnishColor, from->tarnishColor, sizeof to->tarnishColor);
    to->glassiness = from->glassiness;
    to->caustic = from->caustic;
    to->textureWidth = from->textureWidth;
    to->textureHeight = from->textureHeight;
}

}  // namespace

void FillCancelBackup(CancelBackup* backup, const FilterSettings* s) {
    CopyFields(s, backup);
}

void RestoreCancelBackup(const CancelBackup* backup, FilterSettings* s) {
    CopyFields(backup, s);
}
