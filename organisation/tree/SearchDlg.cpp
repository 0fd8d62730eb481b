/*
 * Runs a find-next search over a list of entries and shows each hit in a tree. OnFindNext turns
 * the ticked boxes into a kind mask, refuses an empty mask or text with a prompt, and asks
 * m_search for the next hit in m_searchList. The owner supplies the tree through SetTree and fills
 * the list through SearchList; without a tree a hit is found but nothing is selected.
 */
#include "organisation/tree/SearchDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "res/resource.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dc.h"
#include "platform/win/MessageBox.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinGdi.h"

IMPLEMENT_DYNAMIC(CSearchDLg, CDialog)

namespace {

// OnFindNext maps these boxes to the bits 1, 2 and 4, so name and address ticked together give the
// mask 6.
constexpr UINT kIdTick = 1500;
constexpr UINT kNameTick = 1501;
constexpr UINT kAddressTick = 1502;

void Prompt(CWnd* owner, LPCTSTR text)
{
    owner->MessageBox(LangText(text), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

BEGIN_MESSAGE_MAP(CSearchDLg, CDialog)
    ON_BN_CLICKED(IDC_SEARCH_FIND_NEXT, &CSearchDLg::OnFindNext)
    ON_BN_CLICKED(IDC_SEARCH_CANCEL, &CSearchDLg::OnCancelButton)
    ON_CBN_DROPDOWN(IDC_SEARCH_TEXT, &CSearchDLg::OnDropDown)
END_MESSAGE_MAP()

BOOL CSearchDLg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Ties the template's combo box to m_searchText, so that its messages reach the
    // CAutoSelectCmb.
    m_searchText.SubclassDlgItem(IDC_SEARCH_TEXT, this);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_SEARCH, this);
    if (CInitLanguage* language = CInitLanguage::GetInstance())
        language->TranslateWindow(this);
    // With one kind ticked from the start, a first search passes the empty-mask check.
    CheckDlgButton(kNameTick, BST_CHECKED);
    return TRUE;
}

void CSearchDLg::OnFindNext()
{
    int mask = 0;
    if (IsDlgButtonChecked(kIdTick))
        mask |= 1;
    if (IsDlgButtonChecked(kNameTick))
        mask |= 2;
    if (IsDlgButtonChecked(kAddressTick))
        mask |= 4;
    CString text;
    GetDlgItemText(IDC_SEARCH_TEXT, text);
    if (mask == 0) {
        Prompt(this, L"Please select search type!");
        return;
    }
    if (text.IsEmpty()) {
        Prompt(this, L"SearchName cann't empty!");
        return;
    }
    HTREEITEM hit = m_search.FindNext(text, mask, m_searchList);
    if (!hit) {
        Prompt(this, L"Can't find next!");
        return;
    }
    if (m_pTree) {
        m_pTree->Select(hit, TVGN_CARET);
        // The first call selects the item; this one scrolls the tree to bring it to the top where
        // possible.
        m_pTree->Select(hit, TVGN_FIRSTVISIBLE);
    }
}

void CSearchDLg::OnDropDown()
{
    WidenDropDown(GetDlgItem(IDC_SEARCH_TEXT));
}

void CSearchDLg::OnCancelButton()
{
    OnCancel();
}

void WidenDropDown(CWnd* window)
{
    auto* combo = dynamic_cast<CComboBox*>(window);
    // A null window also ends here, since the cast of null gives null.
    if (combo == nullptr)
        return;
    CClientDC dc(combo);
    // Text must be measured in the combo's own font, and the old one goes back before dc is
    // destroyed. With a widest entry of 120, a scroll bar of 17 and a "0" of 7, the list becomes
    // 144 wide.
    CFont* oldFont = dc.SelectObject(combo->GetFont());
    int widest = 0;
    for (int i = 0; i < combo->GetCount(); ++i) {
        CString entry;
        combo->GetLBText(i, entry);
        const int width = dc.GetTextExtent(entry).cx + GetSystemMetrics(SM_CXVSCROLL);
        if (width > widest)
            widest = width;
    }
    widest += dc.GetTextExtent(CString(L"0")).cx;
    dc.SelectObject(oldFont);
    combo->SetDroppedWidth(widest);
}
