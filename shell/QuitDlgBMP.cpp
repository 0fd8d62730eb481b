/*
 * Builds the controls of the quit box and of the unlock dialog from their skin files. Each
 * LoadControls goes through its buttons and labels, drops a window left from an earlier opening,
 * creates it again from the ini entry of that name and sets the translated text. The control
 * objects live in the skin, so they outlast the dialog that shows them.
 */
#include "shell/QuitDlgBMP.h"

#include "core/language/InitLanguage.h"
#include "res/resource.h"

namespace {

constexpr LPCTSTR kButtons = L"MainButtons";
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct tagLabel
{
    LPCTSTR name;
    LPCTSTR text;
};
constexpr std::array<tagLabel, 4> kQuitLabels = {{
    {L"Lock", L"Lock"},
    {L"Change", L"User"},
    {L"Quit", L"Quit"},
    {L"License", L"Licensed To"},
}};

// A skin button whose whole state is on the window, recreated at every
// opening of its window.
void MakeButton(CLoadBmp& skin, LPCTSTR name, CxSkinButton& button, UINT id, LPCTSTR text)
{
    // The button object is reused from opening to opening, and a window it still holds must go
    // before a new one can be created on it.
    if (button.GetSafeHwnd())
        button.DestroyWindow();
    skin.CreateSkinButton(name, kButtons, skin.GetIniPath(), &button, id);
    button.m_clrCaption = kWhite;
    // Lock, Change and Quit pass null here, because separate labels carry their captions.
    if (text)
        button.SetText(LangText(text));
}

void MakeLabel(CLoadBmp& skin, LPCTSTR section, LPCTSTR name, CStaticEx& label, LPCTSTR text)
{
    if (label.GetSafeHwnd())
        label.DestroyWindow();
    skin.CreateSkinStatic(name, section, skin.GetIniPath(), &label);
    label.SetText(LangText(text));
}

} // namespace

void CQuitDlgBMP::LoadControls()
{
    if (!GetOwner())
        return;
    MakeButton(*this, L"Lock", m_btnLock, IDC_QUIT_LOCK, nullptr);
    MakeButton(*this, L"Change", m_btnChange, IDC_QUIT_CHANGE, nullptr);
    MakeButton(*this, L"Quit", m_btnQuit, IDC_QUIT_QUIT, nullptr);
    MakeButton(*this, L"Cancel", m_btnCancel, IDC_QUIT_CANCEL, L"Cancel");
    for (std::size_t i = 0; i < kQuitLabels.size(); ++i)
        MakeLabel(*this, L"InfoBox", kQuitLabels[i].name, m_labels[i], kQuitLabels[i].text);
    // Taken from the freshly made "Lock" label, which CQuitDlg never dims, so the dialog can
    // restore the other labels from it.
    m_clrLabelText = m_labels[0].m_clrStaticText;
}

void CUnLockDlgBmp::LoadControls()
{
    if (!GetOwner())
        return;
    MakeButton(*this, L"Ok", m_btnOk, IDC_UNLOCK_OK, L"Ok");
    MakeButton(*this, L"Cancel", m_btnCancel, IDC_UNLOCK_CANCEL, L"Cancel");
    MakeLabel(*this, L"StaticText", L"Title", m_title, L"UnLock Password");
    MakeLabel(*this, L"StaticText", L"Box", m_message, L"PasswordWrong");
}
