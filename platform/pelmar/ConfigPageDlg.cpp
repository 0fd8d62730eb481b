/*
 * Carries the common life of a configuration page, from template to window to close. CreatePage
 * builds the window, which brings OnInitDialog to put the texts through the module. The close
 * paths share m_quiet, which decides whether OnCancel still sends a notice.
 */
#include "platform/pelmar/ConfigPageDlg.h"

#include "platform/pelmar/ConfigModule.h"
#include "platform/win/CodePage.h"

IMPLEMENT_DYNAMIC(CConfigPageDlg, CDialog)

CConfigPageDlg::CConfigPageDlg(CConfigModule& module, const kavo::res::DialogEntry& pageTemplate,
                               const wchar_t* title)
    : m_module(module), m_template(pageTemplate), m_title(title)
{
}

CConfigPageDlg::~CConfigPageDlg()
{
    CloseQuietly();
}

BOOL CConfigPageDlg::CreatePage()
{
    return CreateIndirect(&m_template);
}

void CConfigPageDlg::CloseQuietly()
{
    // Derived destructors call this before the base one does, so it must bear repeating: the later
    // call finds no window and does nothing.
    m_quiet = true;
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CConfigPageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A client that translates whole dialogs gets the page in English;
    // otherwise each of its texts goes through the text callback.
    SetWindowText(m_title);
    // A derived page's OnInitDialog continues after either return, so its own set-up must not
    // depend on which way the texts were translated.
    if (m_module.TranslateDialog(this))
        return TRUE;
    SetWindowText(Text(m_title));
    for (std::size_t i = 0; i < m_template.itemCount; ++i)
    {
        const kavo::res::DialogItemEntry& item = m_template.items[i];
        if (item.text && *item.text)
            SetDlgItemText(item.id, Text(item.text));
    }
    return TRUE;
}

void CConfigPageDlg::OnOK()
{
    // Enter saves nothing by itself: each page has its own Save button.
}

void CConfigPageDlg::OnCancel()
{
    if (!m_quiet)
        m_module.Notify(KAVO_CONFIG_NOTICE_CLOSED);
    // Once set, a further cancel sends no second notice.
    m_quiet = true;
    DestroyWindow();
}

CString CConfigPageDlg::Text(const wchar_t* english) const
{
    return m_module.Text(english);
}

CString CConfigPageDlg::Wide(const std::string& utf8)
{
    return CString(kavo::ToWide(utf8, CP_UTF8).c_str());
}

std::string CConfigPageDlg::ItemUtf8(int nID, bool trim) const
{
    CString text;
    GetDlgItemText(nID, text);
    if (trim)
        text.Trim();
    return kavo::ToNarrow(std::wstring_view(text.GetString(), std::size_t(text.GetLength())), CP_UTF8);
}
