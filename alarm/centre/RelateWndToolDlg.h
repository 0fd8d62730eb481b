#pragma once

// CRelateWndToolDlg: the strip of six skinned buttons beside the alarm
// centre's alarm video area (talk, main view, VMS, up, down, confirm). It
// keeps no state; each button hands its command to the alarm centre.

#include "platform/win/Dialog.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/xSkinButton.h"

#include <array>

class CAlarmDlg;
class CRelateWndToolDlg;

class CRelateWndToolBmp : public CLoadBmp
{
public:
    static constexpr int kButtonCount = 6;
    explicit CRelateWndToolBmp(CRelateWndToolDlg& strip) : m_strip(strip) {}
    void LoadControls() override;

    std::array<CxSkinButton, kButtonCount> m_buttons;

private:
    CRelateWndToolDlg& m_strip;
};

class CRelateWndToolDlg : public CDialog
{
public:
    enum { IDD = 197 };
    static constexpr UINT kUpId = 1190;
    static constexpr UINT kDownId = 1191;
    static constexpr UINT kTalkId = 1192;
    static constexpr UINT kMainId = 1193;
    static constexpr UINT kVmsId = 1194;
    static constexpr UINT kConfirmId = 1195;

    explicit CRelateWndToolDlg(CWnd* pParent);
    // The talk button follows the current alarm pane: enabled or not, drawn
    // pressed while a talk with its device runs.
    void ShowTalkState(bool enabled, bool pressed);

    CRelateWndToolBmp m_skin;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnPaint();
    void OnUp();
    void OnDown();
    void OnTalk();
    void OnMain();
    void OnVms();
    void OnConfirm();
    DECLARE_MESSAGE_MAP()

private:
    CAlarmDlg* AlarmParent() const;
};
