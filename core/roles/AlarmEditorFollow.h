#pragma once

// The alarm task editor and the alarm plan editor as the alarm centre's task
// and plan lists reach them: a row selected there shows that task or plan
// in the open editor (its channels or entries, view or edit mode).
class IAlarmEditorFollow
{
public:
    virtual ~IAlarmEditorFollow() = default;
    virtual void FollowCentreRow(int id) = 0;
};
