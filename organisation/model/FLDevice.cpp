/*
 * Keeps a device's channels, alarm inputs and alarm outputs in three maps, each with its own
 * cursor, next to the five collections inherited from the base node. The methods on these maps are
 * mostly thin calls into the orgnode helpers. A walk keeps its place in the device and not with
 * the caller, so two walks over one map share a single cursor. Copying rebuilds the three maps
 * through the add methods.
 */
#include "organisation/model/FLDevice.h"

#include "organisation/model/NodeMap.h"

CFLDevice::CFLDevice() : CFLXmlNode(FL_NODE_DEVICE)
{
}

CFLDevice::CFLDevice(const CFLDevice& source) : CFLXmlNode(source), IFLDevice(source)
{
    SetChannelCursor(source.channelCursor);
    SetAlarmInCursor(source.alarmInCursor);
    SetAlarmOutCursor(source.alarmOutCursor);
    // Each copy is filed under its own channelNumber, so a channel kept under key 3 whose number
    // is 5 goes under 5 in the new device. Inside a constructor the virtual AddChannel resolves to
    // this class's version. When it returns a negative number nothing holds the copy, so it is
    // deleted here.
    for (const auto& entry : source.channels) {
        auto* copy = new CFLChannel(*entry.second);
        if (AddChannel(copy->channelNumber, copy) < 0)
            delete copy;
    }
    for (const auto& entry : source.alarmInputs) {
        auto* copy = new CFLAlarm(*entry.second);
        if (AddAlarmIn(copy->alarmNumber, copy) < 0)
            delete copy;
    }
    for (const auto& entry : source.alarmOutputs) {
        auto* copy = new CFLAlarmOut(*entry.second);
        if (AddAlarmOut(copy->alarmNumber, copy) < 0)
            delete copy;
    }
    source.CopyChildrenInto(*this);
}

CFLDevice::~CFLDevice()
{
    // RemoveAll in the base class does not reach these three maps, so a device emptied with it
    // still has its channels and alarm points until this runs.
    orgnode::DeleteAll(channels);
    orgnode::DeleteAll(alarmInputs);
    orgnode::DeleteAll(alarmOutputs);
}

bool CFLDevice::IsChannelOnline(int channelNumber) const
{
    // The range is tested first, so the array is not read outside its bounds: were it 64 bytes
    // long, 63 would be the last number looked up and 64 would give false. sizeof counts bytes,
    // which equals the number of channels as long as each flag is one byte.
    return channelNumber >= 0 && channelNumber < static_cast<int>(sizeof(rights.channelPlayback)) &&
           rights.channelPlayback[channelNumber] != 0;
}

int CFLDevice::AddChannel(int index, IFLXmlNode* node)
{
    return orgnode::AddAt<CFLXmlNode>(this, channels, index, dynamic_cast<CFLChannel*>(node));
}

int CFLDevice::RemoveChannel(int index, int)
{
    // The cursor is not handed on, so unlike RemoveDevice in the base class this leaves it where
    // it was.
    return orgnode::Remove<CFLXmlNode>(this, channels, index);
}

int CFLDevice::GetChannelCount()
{
    return static_cast<int>(channels.size());
}

int CFLDevice::GetFirstChannelIndex()
{
    return orgnode::First(channels, channelCursor);
}

IFLXmlNode* CFLDevice::GetNextChannel()
{
    return orgnode::Next(channels, channelCursor);
}

IFLXmlNode* CFLDevice::GetChannelAt(int index)
{
    return orgnode::At(channels, channelCursor, index, false);
}

void CFLDevice::SetChannelCursor(int index)
{
    channelCursor = index;
}

bool CFLDevice::HasCurrentChannel()
{
    return orgnode::HasCurrent(channels, channelCursor);
}

int CFLDevice::AddAlarmIn(int index, IFLXmlNode* node)
{
    return orgnode::AddAt<CFLXmlNode>(this, alarmInputs, index, dynamic_cast<CFLAlarm*>(node));
}

int CFLDevice::RemoveAlarmIn(int index, int)
{
    return orgnode::Remove<CFLXmlNode>(this, alarmInputs, index);
}

int CFLDevice::GetAlarmInCount()
{
    return static_cast<int>(alarmInputs.size());
}

int CFLDevice::GetFirstAlarmInIndex()
{
    return orgnode::First(alarmInputs, alarmInCursor);
}

IFLXmlNode* CFLDevice::GetNextAlarmIn()
{
    return orgnode::Next(alarmInputs, alarmInCursor);
}

IFLXmlNode* CFLDevice::GetAlarmInAt(int index)
{
    return orgnode::At(alarmInputs, alarmInCursor, index, false);
}

void CFLDevice::SetAlarmInCursor(int index)
{
    alarmInCursor = index;
}

bool CFLDevice::HasCurrentAlarmIn()
{
    return orgnode::HasCurrent(alarmInputs, alarmInCursor);
}

int CFLDevice::AddAlarmOut(int index, IFLXmlNode* node)
{
    return orgnode::AddAt<CFLXmlNode>(this, alarmOutputs, index, dynamic_cast<CFLAlarmOut*>(node));
}

int CFLDevice::RemoveAlarmOut(int index, int)
{
    return orgnode::Remove<CFLXmlNode>(this, alarmOutputs, index);
}

int CFLDevice::GetAlarmOutCount()
{
    return static_cast<int>(alarmOutputs.size());
}

int CFLDevice::GetFirstAlarmOutIndex()
{
    return orgnode::First(alarmOutputs, alarmOutCursor);
}

IFLXmlNode* CFLDevice::GetNextAlarmOut()
{
    return orgnode::Next(alarmOutputs, alarmOutCursor);
}

IFLXmlNode* CFLDevice::GetAlarmOutAt(int index)
{
    return orgnode::At(alarmOutputs, alarmOutCursor, index, false);
}

void CFLDevice::SetAlarmOutCursor(int index)
{
    alarmOutCursor = index;
}

bool CFLDevice::HasCurrentAlarmOut()
{
    return orgnode::HasCurrent(alarmOutputs, alarmOutCursor);
}
