// The settings record at the start of a filter call: made with the defaults
// and the cached settings file when the host holds none.
#include "settings_start.h"

#include "../core/handles.h"
#include "../core/settings.h"
#include "../dialog/settings_loading.h"
#include "../persistence/settings_file.h"
#include "../shading/light_angles.h"

void EnsureSettings(FilterGlobals* g) {
    FilterRecord* record = g->filterRecord;
    if (record->parameters != nullptr) return;
    record->parameters = NewModuleHandle(record, (int32)sizeof(FilterSettings));
    if (record->parameters == nullptr) {
        SetResult(g, memFullErr);
        return;
    }
    FilterSettings* s = Settings(g);
    SetDefaultSettings(s);
    g->buffers[kEnvironmentBuffer].data = nullptr;
    g->buffers[kTextureBuffer].data = nullptr;
    g->spectralTablesReady = 0;
    ReadSettingsFile(g, CachedSettingsPath(), false);
    // The derived light fields always match the record's directions.
    DeriveLightAngles(g);
}
