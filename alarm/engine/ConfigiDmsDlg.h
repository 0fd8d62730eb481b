#pragma once

// CConfigiDmsDlg: the small chooser of the iDms alarm kinds one source reacts
// to, one byte per kind. Two owners use it, each with itself as the parent
// window: the alarm task editor for a task source (mode 1: the 25 kinds) and
// the linkage rule editor for a rule (mode 2: "Disconnect" and the 25 kinds,
// a kind already chosen cannot be taken back here). The owner creates the
// window on first use, places and shows it; OK hands the bytes to the parent.

#include "platform/win/Dialog.h"
#include "toolkit/ProcessListCtrl.h"

#include <string>
#include <vector>

// The parent in mode 1: the row of its list the choice belongs to.
class IIDmsTaskChoiceTarget
{
public:
    virtual ~IIDmsTaskChoiceTarget() = default;
    virtual void SetIDmsChoice(const char* kinds, int count, int row) = 0;
};

// The parent in mode 2: the key text and value it handed over, unchanged.
class IIDmsRelationChoiceTarget
{
public:
    virtual ~IIDmsRelationChoiceTarget() = default;
    virtual void SetRelationIDmsChoice(const char* key, int value, const char* kinds, int count) = 0;
};

// Rows of the chooser in a mode, in the order of the owner's bytes
// (untranslated names).
std::vector<std::wstring> IDmsChooserRows(int mode);

class CConfigiDmsDlg : public CDialog
{
public:
    enum { IDD = 246 };
    enum { kModeNone = 0, kModeTask = 1, kModeRelation = 2 };
    static constexpr int kKindCount = 25;

    CConfigiDmsDlg();
    ~CConfigiDmsDlg() override;

    // Mode 1: kinds holds 25 bytes; every row may be changed.
    void ShowForTask(const char* kinds, int row);
    // Mode 2: kinds holds 26 bytes, the first for "Disconnect".
    void ShowForRelation(const char* kinds, const char* key, int value);

    int GetMode() const { return m_nMode; }
    // The check state of every row, in order.
    std::vector<char> ReadChoice() const;
    CProcessListCtrl& List() { return m_list; }

protected:
    // OK (button 145): the choice to the parent window.
    void OnConfirm();
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override { OnConfirm(); }
    void OnCancel() override;
    void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()

private:
    void FillRows(int mode, const char* kinds, bool lockChosen);

    CProcessListCtrl m_list;
    int m_nMode = kModeNone;
    int m_nRow = -1;
    char m_szKey[32] = {};
    int m_nValue = 0;
};
