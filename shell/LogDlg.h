#pragma once

#include "shell/LogTreeDlg.h"

#include "core/logs/LogEntry.h"
#include "core/roles/UserListOwner.h"
#include "toolkit/ResizableLayout.h"

#include "platform/win/ComboBox.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Dialog.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/TreeCtrl.h"
#include "res/resource.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the log window reads of the program.
struct tagLogDlgParts
{
    std::function<HANDLE()> database;
    std::function<CString()> userName;
    std::function<bool()> allRights;
    // Ending with its separator.
    CString programFolder;
    // The most rows one query reads.
    std::function<int()> maxRows;
    // Timer 1: the log intake's tick.
    std::function<void()> onTick;
};

// The log window: rows of the local log database chosen by a time range and
// a user, filtered by the category tree, exported to CSV. Created once,
// hidden, with the application; shown and hidden after that. Its one-second
// timer drives the log intake whether it is shown or not.
class CLogDlg : public CDialog, public CResizableLayout, public IUserListOwner
{
public:
    enum { IDD = IDD_LOG };
    static constexpr UINT_PTR kIntakeTimer = 1;
    static constexpr UINT kIntakeMs = 1000;
    // A long result is shown a slice at a time, so the window answers while
    // the list fills: the first slice at once, each next one on this timer.
    static constexpr UINT_PTR kFillTimer = 2;
    static constexpr int kFillSliceRows = 2000;

    explicit CLogDlg(tagLogDlgParts parts);

    // Created hidden; its timer runs from then on.
    BOOL CreateHidden();
    // Centres the window over the given one, shows it and resets it.
    void Open(CWnd* over);
    // Caption, columns, tree, pickers for today, user filter; leaves the query view.
    void InitView();
    // Refills the list from the query result for a category.
    void ShowEntries(int category);
    // True while rows of the last refill are still to be added.
    bool IsFilling() const { return m_fillNumber > 0; }
    // The logged-in user, and with all rights every user folder under "log".
    void FillUserCombo() override;

    const std::vector<CLogEntry>& QueryResult() const { return m_result; }
    CListCtrl& List() { return m_list; }
    CTreeCtrl& Tree() { return m_tree; }
    CComboBox& UserCombo() { return m_user; }
    CDateTimeCtrl& StartDate() { return m_startDate; }
    CDateTimeCtrl& StartTime() { return m_startTime; }
    CDateTimeCtrl& EndDate() { return m_endDate; }
    CDateTimeCtrl& EndTime() { return m_endTime; }

    // The device popup below the device edit, 236 x 477 pixels.
    void ShowDeviceTree();
    // A picked device becomes the query's device filter; its name is shown.
    void SetDeviceFilter(const tagLogDevice& device);
    void ClearDeviceFilter();
    const std::optional<tagLogDevice>& DeviceFilter() const { return m_device; }
    CLogTreeDlg* DeviceTree() { return m_pDeviceTree.get(); }

    void OnQuery();
    void OnClean();
    void OnExport();

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { OnCloseWindow(); }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    CWnd* GetLayoutWindow() override { return this; }
    void OnTimer(UINT_PTR nIDEvent);
    void OnSize(UINT nType, int cx, int cy);
    void OnCloseWindow();
    void OnCategoryChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDropDownType() { WidenDropDown(m_type); }
    void OnDropDownUser() { WidenDropDown(m_user); }
    void OnDeleteOne() {}
    void OnDestroy();

private:
    // The drop-down list as wide as its longest entry.
    void WidenDropDown(CComboBox& combo);
    void InsertCategoryTree();
    // The device popup, created hidden on first need; false when it cannot be.
    bool EnsureDeviceTree();
    // "%04d-%02d-%02d %02d:%02d:%02d" of a date picker's day and a time picker's time.
    CString PickedTime(CDateTimeCtrl& date, CDateTimeCtrl& time) const;
    void Prompt(LPCTSTR key);
    // Adds the next slice of the refill's rows below those already shown.
    void FillSlice();
    void StopFill();

    tagLogDlgParts m_parts;
    CTreeCtrl m_tree;
    CListCtrl m_list;
    CComboBox m_user;
    CComboBox m_type;
    CDateTimeCtrl m_startDate;
    CDateTimeCtrl m_startTime;
    CDateTimeCtrl m_endDate;
    CDateTimeCtrl m_endTime;
    std::unique_ptr<CLogTreeDlg> m_pDeviceTree;
    std::optional<tagLogDevice> m_device;
    std::vector<CLogEntry> m_result;
    int m_nCategory = 0;
    bool m_bQueryView = false;
    // The refill under way: the entries shown, and the number of the next
    // row's entry (counting from 1; 0 when the list is whole).
    std::vector<const CLogEntry*> m_fillEntries;
    int m_fillNumber = 0;
};

// The user folders under "<program folder>log" in the order the file system
// lists them, without ".", "..", hidden or system folders and without the
// given user; the folder is created when missing.
std::vector<CString> LogUserFolders(const CString& programFolder, const CString& except);
