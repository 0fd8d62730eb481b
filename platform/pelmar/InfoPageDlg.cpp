/*
 * Shows a page with nothing to edit, just a title line and a fixed note, for whatever title its
 * creator passes in.
 */
#include "platform/pelmar/InfoPageDlg.h"

#include <iterator>

IMPLEMENT_DYNAMIC(CInfoPageDlg, CConfigPageDlg)

namespace
{

constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;

// The title's text is empty because one template serves several pages; the base translates the
// note but skips empty texts.
const kavo::res::DialogItemEntry kItems[] = {
    {L"Static", L"", 0, CInfoPageDlg::IDC_INFO_TITLE, kLabel, 0, 7, 7, 300, 10},
    {L"Static", L"Nothing to configure here on this platform.", 0, CInfoPageDlg::IDC_INFO_NOTE, kLabel, 0, 7, 23,
     300, 10},
};

const kavo::res::DialogEntry kTemplate = {
    0,      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 420, 250, L"", 0, L"", 0, 0, 0, 0, L"",
    kItems, std::size(kItems)};

} // namespace

CInfoPageDlg::CInfoPageDlg(CConfigModule& module, const wchar_t* title)
    : CConfigPageDlg(module, kTemplate, title), m_title(title)
{
}

CInfoPageDlg::~CInfoPageDlg()
{
    // Closes the window while the object is still of this class.
    CloseQuietly();
}

BOOL CInfoPageDlg::OnInitDialog()
{
    CConfigPageDlg::OnInitDialog();
    SetDlgItemText(IDC_INFO_TITLE, Text(m_title));
    return TRUE;
}
