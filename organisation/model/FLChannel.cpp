/*
 * Builds video channel nodes; a clone is a full copy, child nodes included.
 */
#include "organisation/model/FLChannel.h"

CFLChannel::CFLChannel() : CFLXmlNode(FL_NODE_CHANNEL)
{
}

CFLChannel::CFLChannel(const CFLChannel& source) : CFLXmlNode(source), IFLChannel(source)
{
    source.CopyChildrenInto(*this);
}

IFLXmlNode* CFLChannel::Clone()
{
    return new CFLChannel(*this);
}
