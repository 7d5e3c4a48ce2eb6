// Scripting parameters. Hosts that record actions take a descriptor at the
// end of a run; hosts that replay them hand it back at the start and say
// whether the dialog is to be shown. Three fields of the settings record
// travel in the descriptor; the look settings do not.
#include "script_params.h"

#include "../core/handles.h"
#include "../core/settings.h"

namespace {

const DescriptorKeyID kKeyAmount = PI_FOURCC('A', 'm', 'n', 't');
const DescriptorKeyID kKeyDisposition = PI_FOURCC('d', 'i', 's', 'P');
const DescriptorKeyID kKeyEntire = PI_FOURCC('e', 'n', 't', 'I');
const DescType kTypeDisposition = PI_FOURCC('m', 'o', 'o', 'D');
const DescUnitID kUnitPercent = PI_FOURCC('#', 'P', 'r', 'c');

// Counts of the two suites in their first published version.
const int16 kReadProcsCount = 18;
const int16 kWriteProcsCount = 16;

// The descriptor suites are usable when both are of version 0, complete, and
// offer every procedure used here.
bool DescriptorSuitesUsable(const FilterRecord* record) {
    const PIDescriptorParameters* params = record->descriptorParameters;
    if (params == nullptr || params->descriptorParametersVersion != 0) return false;
    const ReadDescriptorProcs* read = params->readDescriptorProcs;
    const WriteDescriptorProcs* write = params->writeDescriptorProcs;
    if (read == nullptr || read->readDescriptorProcsVersion != 0 ||
        read->numReadDescriptorProcs < kReadProcsCount)
        return false;
    if (write == nullptr || write->writeDescriptorProcsVersion != 0 ||
        write->numWriteDescriptorProcs < kWriteProcsCount)
        return false;
    return read->openReadDescriptorProc != nullptr && read->closeReadDescriptorProc != nullptr &&
           read->getKeyProc != nullptr && read->getUnitFloatProc != nullptr &&
           read->getEnumeratedProc != nullptr && read->getBooleanProc != nullptr &&
           write->openWriteDescriptorProc != nullptr && write->closeWriteDescriptorProc != nullptr &&
           write->putUnitFloatProc != nullptr && write->putEnumeratedProc != nullptr &&
           write->putBooleanProc != nullptr;
}

// The double truncated toward zero and kept to its low 16 bits; values
// beyond the 32-bit range give the integer indefinite value, as the
// processor's truncating conversion does.
int16 TruncateTo16(real64 value) {
    int32 whole = INT32_MIN;
    if (value > -2147483649.0 && value < 2147483648.0) whole = (int32)value;
    return (int16)(uint16)((uint32)whole & 0xFFFFu);
}

}  // namespace

void ReadScriptParameters(FilterGlobals* g) {
    FilterRecord* record = g->filterRecord;
    FilterSettings* s = Settings(g);
    if (s == nullptr) return;
    uint8 answer = (uint8)(s->showDialog & 0xFFu);

    if (DescriptorSuitesUsable(record)) {
        PIDescriptorParameters* params = record->descriptorParameters;
        ReadDescriptorProcs* read = params->readDescriptorProcs;
        DescriptorKeyID keys[] = {kKeyAmount, kKeyDisposition, 0};
        PIReadDescriptor token = read->openReadDescriptorProc(params->descriptor, keys);
        if (token != nullptr) {
            DescriptorKeyID key = 0;
            DescType type = 0;
            int32 flags = 0;
            while (read->getKeyProc(token, &key, &type, &flags)) {
                if (key == kKeyAmount) {
                    DescUnitID unit = 0;
                    real64 value = 0.0;
                    if (read->getUnitFloatProc(token, &unit, &value) == noErr)
                        s->scriptAmount = TruncateTo16(value);
                } else if (key == kKeyDisposition) {
                    DescEnum value = 0;
                    if (read->getEnumeratedProc(token, &value) == noErr) s->scriptDisposition = value;
                } else if (key == kKeyEntire) {
                    Boolean value = 0;
                    if (read->getBooleanProc(token, &value) == noErr) s->scriptEntire = value;
                }
            }
            OSErr err = read->closeReadDescriptorProc(token);
            DisposeModuleHandle(record, params->descriptor);
            params->descriptor = nullptr;
            // A key of the list missing from the descriptor is no error here.
            if (err != noErr && err != errMissingParameter) SetResult(g, err);
        }
        answer = (params->playInfo == plugInDialogDisplay) ? 1 : 0;
    }
    s->showDialog = answer;
}

void WriteScriptParameters(FilterGlobals* g) {
    FilterRecord* record = g->filterRecord;
    FilterSettings* s = Settings(g);
    if (s == nullptr || !DescriptorSuitesUsable(record)) return;
    PIDescriptorParameters* params = record->descriptorParameters;
    WriteDescriptorProcs* write = params->writeDescriptorProcs;
    PIWriteDescriptor token = write->openWriteDescriptorProc();
    if (token == nullptr) return;

    const real64 amount = (real64)s->scriptAmount;
    write->putUnitFloatProc(token, kKeyAmount, kUnitPercent, &amount);
    write->putEnumeratedProc(token, kKeyDisposition, kTypeDisposition, s->scriptDisposition);
    if (s->scriptEntire != 0) write->putBooleanProc(token, kKeyEntire, s->scriptEntire);

    // The new descriptor replaces the one the parameters held; the closing
    // result is not reported (finish always succeeds).
    PIDescriptorHandle descriptor = nullptr;
    write->closeWriteDescriptorProc(token, &descriptor);
    if (params->descriptor != nullptr) DisposeModuleHandle(record, params->descriptor);
    params->descriptor = descriptor;
    params->recordInfo = 0;
}
