/*
 * Builds alarm output nodes and clones them through the copy constructor, child nodes included.
 */
#include "organisation/model/FLAlarmOut.h"

CFLAlarmOut::CFLAlarmOut() : CFLXmlNode(FL_NODE_ALARM_OUT)
{
}

CFLAlarmOut::CFLAlarmOut(const CFLAlarmOut& source) : CFLXmlNode(source), IFLAlarmOut(source)
{
    source.CopyChildrenInto(*this);
}

IFLXmlNode* CFLAlarmOut::Clone()
{
    return new CFLAlarmOut(*this);
}
