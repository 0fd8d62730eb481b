#pragma once

#include "organisation/model/FLXmlNode.h"

// An alarm output of a device or of an alarm host.
class CFLAlarmOut : public CFLXmlNode, public IFLAlarmOut
{
public:
    CFLAlarmOut();
    // A copy of every field; its parent is this node's until it is added somewhere.
    CFLAlarmOut(const CFLAlarmOut& source);

    IFLXmlNode* Clone() override;
};
