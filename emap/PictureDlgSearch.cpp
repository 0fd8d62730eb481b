/*
 * Finds map tree items by text and fills the search box with past searches. A search copies the
 * texts of the recorded tree items, lets the search object pick the next match, and uses the
 * number it returns to reach that entry's tree item. The item's kind decides what the map control
 * shows before the tree selects it. The search object's history then refills the box, whose list
 * is measured again whenever it drops down.
 */
#include "emap/PictureDlg.h"

#include "core/context/SkinColors.h"
#include "core/language/InitLanguage.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"

#include <algorithm>

void CPictureDlg::OnSearch()
{
    CString text;
    m_Skin.m_cbxSearch.GetWindowText(text);
    // An empty box asks for a name, as every tree's find of the program does.
    if (text.IsEmpty()) {
        MessageBox(LangText(L"SearchName cann't empty!"), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
        m_Skin.m_cbxSearch.SetFocus();
        return;
    }
    std::vector<std::wstring> texts;
    texts.reserve(m_SearchItems.size());
    for (const tagSearchItem& entry : m_SearchItems)
        texts.emplace_back(entry.text.GetString());
    // The result is an index, so texts must keep the order of m_SearchItems: a result of 3 means
    // texts[3] and is used to open m_SearchItems[3].
    const int found = m_Search.Next(text.GetString(), texts);
    if (found < 0) {
        MessageBox(LangText(L"Can't find next!"), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    HTREEITEM item = m_SearchItems[static_cast<size_t>(found)].item;
    const int kind = GetItemKind(item);
    if (kind == 2 || kind == 6)
        ShowMapOfIcon(item);
    if (kind == 2) {
        m_MapCtrl.LocateIcon(1, CString(kavo::ToWide(reinterpret_cast<XMLCamera*>(m_MapTree.GetItemData(item))->id).c_str()));
    } else if (kind == 6) {
        m_MapCtrl.LocateIcon(kQuindoKindAlarmDev,
                             CString(kavo::ToWide(reinterpret_cast<XMLAlarmDev*>(m_MapTree.GetItemData(item))->id).c_str()));
    } else if (kind == 1) {
        m_MapCtrl.ShowMap(static_cast<short>(reinterpret_cast<XMLImage*>(m_MapTree.GetItemData(item))->id), 0);
    }
    SelectTreeItem(item);
    if (kind == 1)
        m_MapTree.Expand(item, TVE_EXPAND);
    RefillSearchHistory();
    // Resetting a combo box also clears its edit field, so the searched text is put back, ready
    // for the next search.
    m_Skin.m_cbxSearch.SetWindowText(text);
}

// The dropped list is as wide as its widest text, so no history entry is cut.
void CPictureDlg::OnSearchDropDown()
{
    CComboBox& box = m_Skin.m_cbxSearch;
    CClientDC dc(&box);
    CFont* old = dc.SelectObject(GetFont());
    int widest = 0;
    for (int item = 0; item < box.GetCount(); ++item) {
        CString text;
        box.GetLBText(item, text);
        widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
    }
    // A widest text of 120 with a scroll bar of 17 and a zero 7 wide gives 144; an empty list gets
    // just the 7.
    if (box.GetCount() > 0)
        widest += GetSystemMetrics(SM_CXVSCROLL);
    widest += dc.GetTextExtent(CString(L"0")).cx;
    // The DC must give up the dialog's font before it is destroyed.
    dc.SelectObject(old);
    box.SetDroppedWidth(widest);
}

void CPictureDlg::RefillSearchHistory()
{
    m_Skin.m_cbxSearch.ResetContent();
    for (const std::wstring& entry : m_Search.History())
        m_Skin.m_cbxSearch.AddString(entry.c_str());
}

HBRUSH CPictureDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    LoadDCBkColor(L"map", L"mapSearchBoxBK", m_Colour, pDC);
    LoadDCTextColor(L"map", L"mapSearchBoxTextColor", m_Colour, pDC);
    m_hBkBrush = LoadBkBrush(L"map", L"mapSearchBoxListBK", m_Colour);
    return m_hBkBrush;
}
