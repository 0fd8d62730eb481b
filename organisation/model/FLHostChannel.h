#pragma once

#include "organisation/model/FLXmlNode.h"

// A zone (channel) of an alarm host.
class CFLHostChannel : public CFLXmlNode, public IFLHostChannel
{
public:
    CFLHostChannel();
    // A copy of every field; its parent is this node's until it is added somewhere.
    CFLHostChannel(const CFLHostChannel& source);

    IFLXmlNode* Clone() override;
};
