/*
 * Keeps the unit's channels in an owned map ordered by index and walks them with one stored
 * cursor. First, At and Next all share that cursor, so nested walks disturb each other.
 */
#include "organisation/model/FLiDms.h"

#include "organisation/model/NodeMap.h"

CFLiDms::CFLiDms() : CFLXmlNode(FL_NODE_IDMS)
{
}

CFLiDms::CFLiDms(const CFLiDms& source) : CFLXmlNode(source), IFLiDms(source)
{
    SetChannelCursor(source.channelCursor);
    for (const auto& entry : source.channels) {
        auto* copy = new CFLiDmsChannel(*entry.second);
        // Filed under the channel's own number, not the source's key: of two channels numbered 5,
        // the second gets -1 and is deleted here.
        if (AddChannel(copy->channelNumber, copy) < 0)
            delete copy;
    }
    source.CopyChildrenInto(*this);
}

CFLiDms::~CFLiDms()
{
    orgnode::DeleteAll(channels);
}

int CFLiDms::AddChannel(int index, IFLXmlNode* node)
{
    // A node of another type casts to null and gets -1.
    return orgnode::AddAt<CFLXmlNode>(this, channels, index, dynamic_cast<CFLiDmsChannel*>(node));
}

int CFLiDms::RemoveChannel(int index, int)
{
    return orgnode::Remove<CFLXmlNode>(this, channels, index);
}

int CFLiDms::GetChannelCount()
{
    return static_cast<int>(channels.size());
}

int CFLiDms::GetFirstChannelIndex()
{
    return orgnode::First(channels, channelCursor);
}

void CFLiDms::SetChannelCursor(int index)
{
    channelCursor = index;
}

IFLXmlNode* CFLiDms::GetChannelAt(int index)
{
    return orgnode::At(channels, channelCursor, index, false);
}

IFLXmlNode* CFLiDms::GetNextChannel()
{
    return orgnode::Next(channels, channelCursor);
}

bool CFLiDms::HasCurrentChannel()
{
    return orgnode::HasCurrent(channels, channelCursor);
}
