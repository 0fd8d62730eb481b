/*
 * Builds alarm input nodes, empty or as copies that take the child nodes along.
 */
#include "organisation/model/FLAlarm.h"

CFLAlarm::CFLAlarm() : CFLXmlNode(FL_NODE_ALARM)
{
}

CFLAlarm::CFLAlarm(const CFLAlarm& source) : CFLXmlNode(source), IFLAlarm(source)
{
    source.CopyChildrenInto(*this);
}
