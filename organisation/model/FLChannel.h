#pragma once

#include "organisation/model/FLXmlNode.h"

// A video channel of a device or of a server.
class CFLChannel : public CFLXmlNode, public IFLChannel
{
public:
    CFLChannel();
    // A copy of every field; its parent is this node's until it is added somewhere.
    CFLChannel(const CFLChannel& source);

    IFLXmlNode* Clone() override;
};
