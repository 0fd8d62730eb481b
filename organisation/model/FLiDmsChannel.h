#pragma once

#include "organisation/model/FLXmlNode.h"

// A channel of an iDms unit.
class CFLiDmsChannel : public CFLXmlNode, public IFLiDmsChannel
{
public:
    CFLiDmsChannel();
    // A copy of every field; its parent is this node's until it is added somewhere.
    CFLiDmsChannel(const CFLiDmsChannel& source);

    IFLXmlNode* Clone() override;
};
