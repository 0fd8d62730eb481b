#pragma once

#include "organisation/model/FLXmlNode.h"

// A department: holds departments, devices, servers, alarm hosts and iDms units.
class CFLDepartment : public CFLXmlNode, public IFLDepartment
{
public:
    CFLDepartment();
    // A deep copy: every field, and a copy of each child numbered from 0 in
    // each collection, then this node's cursors and counters.
    CFLDepartment(const CFLDepartment& source);
};
