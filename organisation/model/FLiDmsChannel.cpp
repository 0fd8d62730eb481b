/*
 * Builds and duplicates channel nodes; Clone returns a new heap object that its caller must own.
 */
#include "organisation/model/FLiDmsChannel.h"

CFLiDmsChannel::CFLiDmsChannel() : CFLXmlNode(FL_NODE_IDMS_CHANNEL)
{
}

CFLiDmsChannel::CFLiDmsChannel(const CFLiDmsChannel& source) : CFLXmlNode(source), IFLiDmsChannel(source)
{
    source.CopyChildrenInto(*this);
}

IFLXmlNode* CFLiDmsChannel::Clone()
{
    return new CFLiDmsChannel(*this);
}
