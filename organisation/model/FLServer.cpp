/*
 * Keeps a server's channels in one map with one cursor, next to the collections inherited from the
 * base node. Lookup and walking share that cursor, so one walk at a time can use it.
 */
#include "organisation/model/FLServer.h"

#include "organisation/model/NodeMap.h"

CFLServer::CFLServer() : CFLXmlNode(FL_NODE_SERVER)
{
}

CFLServer::CFLServer(const CFLServer& source) : CFLXmlNode(source), IFLServer(source)
{
    channelCursor = source.channelCursor;
    // A copy is filed under its own channelNumber, and one that AddChannel turns down is deleted
    // because nothing else holds it.
    for (const auto& entry : source.channels) {
        auto* copy = new CFLChannel(*entry.second);
        if (AddChannel(copy->channelNumber, copy) < 0)
            delete copy;
    }
    source.CopyChildrenInto(*this);
}

CFLServer::~CFLServer()
{
    // The base destructor does not know this map, so its channels are deleted here.
    orgnode::DeleteAll(channels);
}

int CFLServer::AddChannel(int index, IFLXmlNode* node)
{
    return orgnode::AddAt<CFLXmlNode>(this, channels, index, dynamic_cast<CFLChannel*>(node));
}

int CFLServer::RemoveChannel(int index, int)
{
    return orgnode::Remove<CFLXmlNode>(this, channels, index);
}

int CFLServer::GetChannelCount()
{
    return static_cast<int>(channels.size());
}

int CFLServer::GetFirstChannelIndex()
{
    return orgnode::First(channels, channelCursor);
}

IFLXmlNode* CFLServer::GetChannelAt(int index)
{
    return orgnode::At(channels, channelCursor, index, false);
}

IFLXmlNode* CFLServer::GetNextChannel()
{
    return orgnode::Next(channels, channelCursor);
}

bool CFLServer::HasCurrentChannel()
{
    return orgnode::HasCurrent(channels, channelCursor);
}
