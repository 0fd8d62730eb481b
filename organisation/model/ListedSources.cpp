#include "organisation/model/ListedSources.h"

#include "organisation/model/TreeNodes.h"

bool IsChannelListed(const CFLDevice& device, int channelNumber)
{
    const CFLRights& rights = device.rights;
    return RightAt(rights.channelLiveView, channelNumber) || RightAt(rights.channelPlayback, channelNumber) ||
           RightAt(rights.channelThirdRight, channelNumber);
}

bool IsAlarmInputListed(const CFLDevice& device, int inputNumber)
{
    return RightAt(device.rights.alarmInputRight, inputNumber);
}

bool IsCameraInputInUse(const CFLDevice& device)
{
    return !device.alarmInputs.empty() && IsAlarmInputListed(device, 0);
}
