/*
 * Builds department nodes; copying one copies its whole subtree through the base class.
 */
#include "organisation/model/FLDepartment.h"

CFLDepartment::CFLDepartment() : CFLXmlNode(FL_NODE_DEPARTMENT)
{
}

CFLDepartment::CFLDepartment(const CFLDepartment& source) : CFLXmlNode(source), IFLDepartment(source)
{
    source.CopyChildrenInto(*this);
}
