/*
 * Answers false without asking CSourceAccess when the camera has no alarm inputs.
 */
#include "organisation/model/ListedSources.h"

#include "organisation/model/SourceAccess.h"

bool IsCameraInputInUse(const CFLDevice& device)
{
    return !device.alarmInputs.empty() && CSourceAccess::AlarmInput(device, 0, SourceUse::See);
}
