#pragma once

// The relation records the alarm centre's tests give the engine double: the
// source a relation links (device, channel, alarm kind, node type) and a
// linked channel shown in a pane.

#include "alarm/centre/AlarmVideoItems.h"
#include "core/roles/AlarmLinkSource.h"

inline tagCentreLinkedChannel LinkedChannel(int window, const char* deviceId, int channel)
{
    tagCentreLinkedChannel linked;
    linked.window = window;
    CopyAlarmText(linked.deviceId, deviceId);
    linked.channel = channel;
    return linked;
}

inline tagCentreRelation CentreRelation(const char* deviceId, int channel, int kind, int nodeType)
{
    tagCentreRelation relation;
    CopyAlarmText(relation.deviceId, deviceId);
    relation.channel = channel;
    relation.kind = kind;
    relation.nodeType = nodeType;
    return relation;
}
