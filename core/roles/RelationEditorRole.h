#pragma once

// `CRelateAlarmDlg` (slot 13), as the alarm centre opens it on a source: the
// editor opens itself through the bottom bar when it is not shown, then
// selects the source's rule or makes it.

class IRelationEditorRole
{
public:
    virtual ~IRelationEditorRole() = default;
    // devtype is the rule source kind 1..8, serviceKind the device service's
    // alarm kind (1 loss, 2 input, 3 motion, 4 cover, 7 disconnection).
    virtual void EditRelationFor(const char* sourceId, int chlindex, int devtype, int serviceKind) = 0;
    virtual void EditIdmsRelation(int channel, int code, const char* unitId) = 0;
};
