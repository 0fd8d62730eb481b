/*
 * Creates empty tree nodes by type number for callers that cannot construct the node classes
 * themselves, and serves as the root above them.
 */
#include "organisation/model/FLOrganization.h"

#include "organisation/model/FLAlarm.h"
#include "organisation/model/FLAlarmHost.h"
#include "organisation/model/FLAlarmOut.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDepartment.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/FLHostChannel.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/FLiDms.h"
#include "organisation/model/FLiDmsChannel.h"

CFLOrganization::CFLOrganization() : CFLXmlNode(FL_NODE_ORGANIZATION)
{
}

IFLXmlNode* CFLOrganization::Clone()
{
    // Callers have to expect null here, unlike with the Clone of a channel or an alarm output.
    return nullptr;
}

IFLXmlNode* CFLOrganization::CreateNode(int type)
{
    // These are the same types that DeepCopy in CFLXmlNode handles. One added here alone could be
    // created but would be left out whenever its parent is copied.
    switch (type) {
    case FL_NODE_DEPARTMENT:
        return new CFLDepartment;
    case FL_NODE_DEVICE:
        return new CFLDevice;
    case FL_NODE_CHANNEL:
        return new CFLChannel;
    case FL_NODE_ALARM:
        return new CFLAlarm;
    case FL_NODE_SERVER:
        return new CFLServer;
    case FL_NODE_ALARM_HOST:
        return new CFLAlarmHost;
    case FL_NODE_HOST_CHANNEL:
        return new CFLHostChannel;
    case FL_NODE_IDMS:
        return new CFLiDms;
    case FL_NODE_IDMS_CHANNEL:
        return new CFLiDmsChannel;
    case FL_NODE_ALARM_OUT:
        return new CFLAlarmOut;
    default:
        return nullptr;
    }
}
