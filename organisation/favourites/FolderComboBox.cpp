/*
 * Fills a combo box with the tree of favourites folders and paints its rows itself. FillFolders
 * walks the favourites document depth first and makes one heap record per row, whose address
 * becomes the row's item data. ItemAt reads that address back for painting and for the dialog that
 * asks which folder was chosen, so rows and records have to be dropped together.
 */
#include "organisation/favourites/FolderComboBox.h"

#include "core/language/InitLanguage.h"
#include "organisation/favourites/UserFavoriteDlg.h"
#include "organisation/favourites/WithheldEntry.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/Resource.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinApp.h"

CFolderComboBox::~CFolderComboBox()
{
    ReleaseItems();
}

void CFolderComboBox::ReleaseItems()
{
    // The member list is emptied before the first Release, so no half-released record can be
    // reached through it.
    std::vector<std::unique_ptr<FolderItem>> items;
    items.swap(m_items);
    for (const auto& item : items) {
        if (item->folder)
            item->folder->Release();
    }
}

bool CFolderComboBox::IsListed(const XMLDirectory* folder)
{
    return folder && folder->xmltype == XMLHistoryBase::kFolder && IsNodeShown(TreeDirectory(), *folder);
}

void CFolderComboBox::FillFolders()
{
    // The icons are loaded on the first fill and kept. On a refill the rows go first: their item
    // data points into m_items, and freeing the records earlier would leave rows with dangling
    // addresses.
    if (m_filled) {
        ResetContent();
        ReleaseItems();
    } else {
        m_images.Create(16, 16, ILC_COLOR | ILC_MASK, 1, 1);
        m_images.Add(LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDI_FAVORITE)));
        m_images.Add(LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDI_FOLDER)));
    }
    AddItem(0, 1, LangText(L"Favorite"), nullptr);
    if (auto* favorites = TreeTarget<CUserFavoriteDlg>(SLOT_USER_FAVORITE)) {
        for (XMLHistoryBase* node : favorites->GetDocument().Nodes()) {
            XMLDirectory* folder = AsFolder(node);
            if (IsListed(folder)) {
                AddItem(1, 2, CString(kavo::ToWide(folder->name)), folder);
                AddSubFolders(folder->children, 3);
            }
        }
    }
    m_filled = true;
}

void CFolderComboBox::AddSubFolders(const XMLNodeList& list, int level)
{
    for (XMLHistoryBase* node : list.Nodes()) {
        XMLDirectory* folder = AsFolder(node);
        if (IsListed(folder)) {
            AddItem(1, level, CString(kavo::ToWide(folder->name)), folder);
            AddSubFolders(folder->children, level + 1);
        }
    }
}

void CFolderComboBox::AddItem(int image, int indent, const CString& text, XMLDirectory* folder)
{
    if (folder)
        folder->AddRef();
    m_items.push_back(std::make_unique<FolderItem>(FolderItem{image, indent, text, folder}));
    // The record is tied to the index AddString returns, so the pair holds wherever the control
    // places the string.
    const int index = AddString(text);
    SetItemData(index, reinterpret_cast<DWORD_PTR>(m_items.back().get()));
}

const CFolderComboBox::FolderItem* CFolderComboBox::ItemAt(int index) const
{
    // Covers the -1 that GetCurSel gives when nothing is selected.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return reinterpret_cast<const FolderItem*>(GetItemData(index));
}

void CFolderComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rect(lpDrawItemStruct->rcItem);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW);
    // The XOR inverts the colour: black 0x000000 turns into white 0xFFFFFF.
    const COLORREF text =
        selected ? (GetSysColor(COLOR_WINDOWTEXT) ^ 0xFFFFFF) : GetSysColor(COLOR_WINDOWTEXT);
    dc->FillSolidRect(&rect, back);
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        dc->DrawFocusRect(&rect);
    const FolderItem* item = ItemAt(static_cast<int>(lpDrawItemStruct->itemID));
    if (static_cast<int>(lpDrawItemStruct->itemID) < 0 || !item)
        return;
    // The closed box ignores the depth. For indent 2 the opened list puts the icon at left + 18
    // and the text at left + 38; the closed box uses left and left + 20.
    const bool closedBox = (lpDrawItemStruct->itemState & ODS_COMBOBOXEDIT) != 0;
    const int indent = item->indent * kIndentStep;
    const int iconX = closedBox ? rect.left : rect.left + indent - kIndentStep;
    const int textX = closedBox ? rect.left + 20 : rect.left + indent + 2;
    m_images.Draw(dc, item->image, CPoint(iconX, rect.top), ILD_TRANSPARENT);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text);
    dc->TextOut(textX, rect.top + 2, item->text);
}
