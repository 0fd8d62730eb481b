/*
 * Builds alarm host zone nodes; Clone goes through the copy constructor, so child nodes are copied
 * too.
 */
#include "organisation/model/FLHostChannel.h"

CFLHostChannel::CFLHostChannel() : CFLXmlNode(FL_NODE_HOST_CHANNEL)
{
}

CFLHostChannel::CFLHostChannel(const CFLHostChannel& source) : CFLXmlNode(source), IFLHostChannel(source)
{
    source.CopyChildrenInto(*this);
}

IFLXmlNode* CFLHostChannel::Clone()
{
    return new CFLHostChannel(*this);
}
