/*
 * Keeps an alarm host's zones and alarm outputs in two maps, next to the five collections
 * inherited from the base node. Each map has its own cursor, which its lookup and walking methods
 * share, so two walks over the same map at once disturb each other. The orgnode helpers do the
 * work on whichever map and cursor they are handed.
 */
#include "organisation/model/FLAlarmHost.h"

#include "organisation/model/NodeMap.h"

CFLAlarmHost::CFLAlarmHost() : CFLXmlNode(FL_NODE_ALARM_HOST)
{
}

CFLAlarmHost::CFLAlarmHost(const CFLAlarmHost& source) : CFLXmlNode(source), IFLAlarmHost(source)
{
    SetChannelCursor(source.channelCursor);
    SetAlarmOutCursor(source.alarmOutCursor);
    // Each copy is filed under its own channelNumber, not under the key it had in the source map.
    // A negative result means that the map did not take the copy, so it is deleted here.
    for (const auto& entry : source.channels) {
        auto* copy = new CFLHostChannel(*entry.second);
        if (AddChannel(copy->channelNumber, copy) < 0)
            delete copy;
    }
    for (const auto& entry : source.alarmOutputs) {
        auto* copy = new CFLAlarmOut(*entry.second);
        if (AddAlarmOut(copy->alarmNumber, copy) < 0)
            delete copy;
    }
    source.CopyChildrenInto(*this);
}

CFLAlarmHost::~CFLAlarmHost()
{
    // The base destructor empties just its own five collections, so these two maps have to be
    // emptied here.
    orgnode::DeleteAll(channels);
    orgnode::DeleteAll(alarmOutputs);
}

int CFLAlarmHost::AddChannel(int index, IFLXmlNode* node)
{
    // The cast hands AddAt a null in place of a node of another class.
    return orgnode::AddAt<CFLXmlNode>(this, channels, index, dynamic_cast<CFLHostChannel*>(node));
}

int CFLAlarmHost::RemoveChannel(int index, int)
{
    return orgnode::Remove<CFLXmlNode>(this, channels, index);
}

int CFLAlarmHost::GetChannelCount()
{
    return static_cast<int>(channels.size());
}

int CFLAlarmHost::GetFirstChannelIndex()
{
    return orgnode::First(channels, channelCursor);
}

void CFLAlarmHost::SetChannelCursor(int index)
{
    channelCursor = index;
}

int CFLAlarmHost::AddAlarmOut(int index, IFLXmlNode* node)
{
    return orgnode::AddAt<CFLXmlNode>(this, alarmOutputs, index, dynamic_cast<CFLAlarmOut*>(node));
}

int CFLAlarmHost::RemoveAlarmOut(int index, int)
{
    return orgnode::Remove<CFLXmlNode>(this, alarmOutputs, index);
}

int CFLAlarmHost::GetAlarmOutCount()
{
    return static_cast<int>(alarmOutputs.size());
}

int CFLAlarmHost::GetFirstAlarmOutIndex()
{
    return orgnode::First(alarmOutputs, alarmOutCursor);
}

void CFLAlarmHost::SetAlarmOutCursor(int index)
{
    alarmOutCursor = index;
}

IFLXmlNode* CFLAlarmHost::GetChannelAt(int index)
{
    return orgnode::At(channels, channelCursor, index, false);
}

IFLXmlNode* CFLAlarmHost::GetNextChannel()
{
    return orgnode::Next(channels, channelCursor);
}

bool CFLAlarmHost::HasCurrentChannel()
{
    return orgnode::HasCurrent(channels, channelCursor);
}

IFLXmlNode* CFLAlarmHost::GetAlarmOutAt(int index)
{
    return orgnode::At(alarmOutputs, alarmOutCursor, index, false);
}

IFLXmlNode* CFLAlarmHost::GetNextAlarmOut()
{
    return orgnode::Next(alarmOutputs, alarmOutCursor);
}
