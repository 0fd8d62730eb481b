#pragma once

// CSaveToConfig: the small dialog in which the operator names the new alarm
// task that keeps the arming standing now. The save itself is a window-free
// function over the engine's task side, the grid rows and the organisation.

#include "alarm/centre/DeviceGridRows.h"
#include "core/events/AlarmTaskRecords.h"
#include "platform/win/Dialog.h"

#include <vector>

class CAlarmDlg;
class COrganizationDirectory;
class IAlarmTaskSource;
class IDorvan;

enum class SaveTaskResult
{
    Saved,
    NameTooLong,
    NameTaken,
    IdsExhausted,
    NodeMissing
};

// Checks the name against a fresh copy of the engine's tasks, collects the
// armed sources of the rows (a row whose node left the organisation ends the
// save with nothing saved), puts the task with them into that fresh copy and
// hands it back, then saves and sends the operation-log line. The task's
// name becomes name on success.
SaveTaskResult SaveArmedSourcesAsTask(IAlarmTaskSource& engine, tagAlarmTask& task, const CString& name,
                                      const GridRowList& rows, COrganizationDirectory& directory,
                                      IDorvan* module);

class CSaveToConfig : public CDialog
{
public:
    enum { IDD = 150 };
    static constexpr UINT kNameEditId = 1086;
    static constexpr UINT kSaveId = 1087;
    static constexpr UINT kCancelId = 1088;
    static constexpr int kMaxNameLength = 31;

    explicit CSaveToConfig(CAlarmDlg* owner);

    // The task's name into the edit, all of it selected.
    void ShowName();
    void OnSave();
    void OnCancelButton();

    tagAlarmTask m_task;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { OnCancelButton(); }
    DECLARE_MESSAGE_MAP()

private:
    void Refuse(LPCTSTR key);

    CAlarmDlg* m_owner;
};
