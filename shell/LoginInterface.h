#pragma once

#include "toolkit/LoadBmp.h"
#include "toolkit/xSkinButton.h"

#include "platform/win/ComboBox.h"
#include "platform/win/Edit.h"
#include "platform/win/Static.h"

#include <array>

// Control ids of the login dialog; its template has no controls, the skin
// creates them all.
enum LoginControlId : UINT
{
    IDC_LOGIN_OK = 2301,
    IDC_LOGIN_CANCEL = 2302,
    IDC_LOGIN_SERVER = 2303,
    IDC_LOGIN_PORT = 2304,
    IDC_LOGIN_EDIT = 2305,
    IDC_LOGIN_PASSWORD = 2306,
    IDC_LOGIN_SAVE_PASSWORD = 2307,
    IDC_LOGIN_MONITOR1 = 2308,
    IDC_LOGIN_MONITOR2 = 2309,
    IDC_LOGIN_MONITOR3 = 2310,
    IDC_LOGIN_HIGH = 2311,
    IDC_LOGIN_AUTO_LOGIN = 2312,
    IDC_LOGIN_USER = 2313,
};

// The label names of section "StaticText" and their (English) texts.
struct tagLoginLabel
{
    LPCTSTR name;
    LPCTSTR text;
};
inline constexpr std::array<tagLoginLabel, 10> kLoginLabels = {{
    {L"StaticIp", L"ServerIP:"},
    {L"UserName", L"UserName:"},
    {L"Password", L"Password:"},
    {L"SavePassword", L"SavePassword"},
    {L"AutoLogin", L"AutoLogin"},
    {L"Port", L"Port:"},
    {L"MonitorState", L"MonitorState:"},
    {L"Monitor1", L"StaticMonitor1"},
    {L"Monitor2", L"StaticMonitor2"},
    {L"Monitor3", L"StaticMonitor3"},
}};
inline constexpr std::size_t kPortLabel = 5;

// The skin file of the login, in the folder "Interface", by language index:
// "_C" for 1 and 6, "_E" for 2, 7 and 8, "_I" for 3, 4 and 5 (and any other).
LPCTSTR LoginSkinFile(int languageIndex);

// CLoginInterface: the login dialog's skin; creates its buttons, checks,
// combos, labels and edits. Button texts are drawn in 0xB3B3B3.
class CLoginInterface : public CLoadBmp
{
public:
    static constexpr COLORREF kTextColor = 0xB3B3B3;

    void LoadControls() override;

    CxSkinButton m_btnOk;
    CxSkinButton m_btnCancel;
    CxSkinButton m_chkSavePassword;
    CxSkinButton m_chkAutoLogin;
    // "Monitor1", "Monitor2", "Monitor3".
    std::array<CxSkinButton, 3> m_btnMonitor;
    CxSkinButton m_btnHigh;
    CComboBox m_cbxServer;
    CComboBox m_cbxUser;
    std::array<CStatic, kLoginLabels.size()> m_labels;
    CEdit m_edit;
    CEdit m_editPassword;
    CEdit m_editPort;

private:
    void CreateButton(LPCTSTR name, CxSkinButton& button, UINT id);
    void CreateCombo(LPCTSTR name, CComboBox& combo, UINT id, DWORD style);
};
