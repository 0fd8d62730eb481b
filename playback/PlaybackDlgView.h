#pragma once

#include "platform/win/CString.h"
#include "platform/win/Time.h"
#include "platform/win/WinTypes.h"

class IFLXmlNode;

// What the record search asks of the playback window's controls: the device
// tree's selection, the date controls and choices, the record list control,
// the pane selection and the status text. The window implements it; tests
// answer it from a table.
class IPlaybackDlgView
{
public:
    virtual ~IPlaybackDlgView() = default;

    // False when no tree item is selected; otherwise the organisation nodes
    // of the item and of its parent item (either may be null).
    virtual bool GetSelectedNodes(IFLXmlNode** node, IFLXmlNode** parent) = 0;
    // 1: the first date (month grid and time bar cursor); 2: the second mark.
    virtual __time64_t GetSelectedTime(int which) = 0;
    // Codes of the "ReSource" and "ReType" choices, -1 when none is selected.
    virtual int GetRecordSourceChoice() = 0;
    virtual int GetRecordTypeChoice() = 0;
    // The local setting "GoToPlaybackBefor" in minutes.
    virtual int GetGoToPlaybackBefore() = 0;
    virtual bool IsPrepared() = 0;

    virtual void StopPanePlayback(int pane) = 0;
    virtual void SelectPane(int pane) = 0;
    virtual void ShowPaneRecords(int pane) = 0;
    virtual void UpdateStatusText(bool querying) = 0;

    // The record list control.
    virtual void SetRecordListRedraw(bool on) = 0;
    virtual void DeleteAllRecordRows() = 0;
    virtual void AddRecordRow(const wchar_t* const* columns, int columnCount, int key) = 0;

    virtual void PostToSelf(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // Selects the tree item of a channel's numeric id (kind 0) or of a
    // device id (other kinds) as the caret; false when there is none.
    virtual bool SelectTreeKey(const CString& key, int kind) = 0;
};
