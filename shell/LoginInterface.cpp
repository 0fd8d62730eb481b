/*
 * Builds the login dialog's child windows from a skin ini file chosen by language index.
 * LoadControls runs the build, taking buttons, combos and labels from sections of that file by
 * name, while the three edits use rectangles fixed here. The controls are members of the skin
 * object but children of the owner window, so the owner must be set before LoadControls runs.
 */
#include "shell/LoginInterface.h"

#include "core/language/InitLanguage.h"

namespace {

constexpr LPCTSTR kButtons = L"MainButtons";
constexpr LPCTSTR kCombos = L"IPCombo";
constexpr LPCTSTR kLabels = L"StaticText";
// The drop-down list below a combo's edit.
constexpr int kDropHeight = 120;

// Client coordinates of the dialog as left, top, right, bottom: the password edit is 134 wide and
// 20 high. A skin file can't move these.
const RECT kEditRect{99, 119, 233, 136};
const RECT kPasswordRect{99, 142, 233, 162};
const RECT kPortRect{284, 94, 324, 108};

} // namespace

LPCTSTR LoginSkinFile(int languageIndex)
{
    switch (languageIndex) {
    case 1:
    case 6:
        return L"Login_config_C.ini";
    case 2:
    case 7:
    case 8:
        return L"Login_config_E.ini";
    default:
        return L"Login_config_I.ini";
    }
}

void CLoginInterface::CreateButton(LPCTSTR name, CxSkinButton& button, UINT id)
{
    CreateSkinButton(name, kButtons, GetIniPath(), &button, id);
    button.m_clrCaption = kTextColor;
}

// A drop-down combo's creation height includes its open list, so a skin rectangle 20 high is
// created 140 high; without the extra the list would have no room to open.
void CLoginInterface::CreateCombo(LPCTSTR name, CComboBox& combo, UINT id, DWORD style)
{
    RECT rect = ReadControlRect(name, kCombos, GetIniPath());
    rect.bottom += kDropHeight;
    combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | style, rect, GetOwner(), id);
}

void CLoginInterface::LoadControls()
{
    CWnd* owner = GetOwner();
    // Without an owner nothing is created, and the control members stay without windows.
    if (!owner)
        return;
    const CString ini = GetIniPath();
    CreateButton(L"Ok", m_btnOk, IDC_LOGIN_OK);
    CreateButton(L"Cancel", m_btnCancel, IDC_LOGIN_CANCEL);
    CreateButton(L"SavePassword", m_chkSavePassword, IDC_LOGIN_SAVE_PASSWORD);
    CreateButton(L"AutoLogin", m_chkAutoLogin, IDC_LOGIN_AUTO_LOGIN);
    CreateButton(L"Monitor1", m_btnMonitor[0], IDC_LOGIN_MONITOR1);
    CreateButton(L"Monitor2", m_btnMonitor[1], IDC_LOGIN_MONITOR2);
    CreateButton(L"Monitor3", m_btnMonitor[2], IDC_LOGIN_MONITOR3);
    CreateButton(L"High", m_btnHigh, IDC_LOGIN_HIGH);

    CreateCombo(L"ServerIp", m_cbxServer, IDC_LOGIN_SERVER, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    CreateCombo(L"UserName", m_cbxUser, IDC_LOGIN_USER, CBS_DROPDOWN | CBS_AUTOHSCROLL);

    for (std::size_t i = 0; i < kLoginLabels.size(); ++i) {
        const RECT rect = ReadControlRect(kLoginLabels[i].name, kLabels, ini);
        // The port label starts hidden like the port edit it belongs to.
        const DWORD visible = i == kPortLabel ? 0 : WS_VISIBLE;
        m_labels[i].Create(LangText(kLoginLabels[i].text), WS_CHILD | visible | SS_LEFT, rect, owner);
    }

    m_edit.Create(WS_CHILD | ES_AUTOHSCROLL, kEditRect, owner, IDC_LOGIN_EDIT);
    m_editPassword.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, kPasswordRect, owner,
                          IDC_LOGIN_PASSWORD);
    m_editPort.Create(WS_CHILD | ES_NUMBER, kPortRect, owner, IDC_LOGIN_PORT);
    // Hidden outright as well: a child made while its dialog is still hidden
    // would otherwise appear with the dialog.
    for (CWnd* hidden : {static_cast<CWnd*>(&m_edit), static_cast<CWnd*>(&m_editPort),
                         static_cast<CWnd*>(&m_labels[kPortLabel])})
        hidden->ShowWindow(SW_HIDE);
}
