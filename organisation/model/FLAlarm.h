#pragma once

#include "organisation/model/FLXmlNode.h"

// An alarm input of a device.
class CFLAlarm : public CFLXmlNode, public IFLAlarm
{
public:
    CFLAlarm();
    // A copy of every field; its parent is this node's until it is added somewhere.
    CFLAlarm(const CFLAlarm& source);
};
