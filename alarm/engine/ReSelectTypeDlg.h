#pragma once

// CReSelectTypeDlg: the small pop-up of the linkage rule editor in which the
// alarm types are ticked for which rules are made for one source. Types the
// source already has a rule for are ticked and disabled. The editor also
// fills it hidden and ticks one box itself.

#include "alarm/engine/RelateEditRules.h"
#include "alarm/engine/RelateMessages.h"
#include "platform/win/Dialog.h"

class CReSelectTypeDlg : public CDialog
{
public:
    enum { IDD = 195 };

    CReSelectTypeDlg();
    ~CReSelectTypeDlg() override;

    void LoadTypes(const char* devid, const UsedTypes& used, int chlindex, int devtype);
    int PreselectType(int devtype, int serviceKind);
    // The check boxes into the values.
    void ReadBoxes();

    const tagTypeChoice& Choice() const { return m_choice; }
    const char* SourceId() const { return m_szDevId; }
    int SourceNumber() const { return m_nChlIndex; }
    int SourceKind() const { return m_nDevType; }

    void OnClickOK();
    void OnClickCancel();

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override { OnClickOK(); }
    void OnCancel() override { OnClickCancel(); }
    void OnLButtonDown(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    void ApplyBoxes();

    tagTypeChoice m_choice;
    char m_szDevId[32] = {};
    int m_nChlIndex = 0;
    int m_nDevType = 0;
};
