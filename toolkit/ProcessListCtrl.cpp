#include "toolkit/ProcessListCtrl.h"

#include "platform/win/Button.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/SysMetrics.h"
#include "toolkit/ListCombo.h"
#include "toolkit/ListEdit.h"

#include <algorithm>
#include <cstring>

BEGIN_MESSAGE_MAP(CProcessListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT_EX(NM_CLICK, &CProcessListCtrl::OnClick)
    ON_NOTIFY_REFLECT_EX(LVN_GETINFOTIP, &CProcessListCtrl::OnGetInfoTip)
    KAVO_WM(WM_REFLECT_BASE + WM_MEASUREITEM,
            pThis->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); *pResult = TRUE; return TRUE;)
    ON_NOTIFY(HDN_BEGINTRACK, 0, &CProcessListCtrl::OnHeaderBeginTrack)
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CProcessListCtrl::CProcessListCtrl() : m_clrText(::GetSysColor(COLOR_WINDOWTEXT))
{
    m_cellFont.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
}

CProcessListCtrl::~CProcessListCtrl()
{
    ClearRowData();
}

void CProcessListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    if (CHeaderCtrl* pHeader = GetHeaderCtrl(); pHeader && !m_header.GetSafeHwnd())
        m_header.SubclassWindow(pHeader->GetSafeHwnd());
}

void CProcessListCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct)
        lpMeasureItemStruct->itemHeight = 22;
}

// ---- Lookups ----

bool CProcessListCtrl::ValidRow(int row) const
{
    return m_hWnd && row >= 0 && row < GetItemCount();
}

bool CProcessListCtrl::ValidColumn(int column)
{
    return column >= 0 && column < kProcessListColumns;
}

int CProcessListCtrl::ColumnCount() const
{
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    return pHeader ? std::min(pHeader->GetItemCount(), kProcessListColumns) : 0;
}

bool CProcessListCtrl::CellRect(int row, int column, CRect& rect) const
{
    if (!GetSubItemRect(row, column, LVIR_BOUNDS, rect))
        return false;
    if (column == 0)
        rect.right = rect.left + GetColumnWidth(0);
    return true;
}

void CProcessListCtrl::InvalidateCell(int row, int column)
{
    CRect rect;
    if (m_hWnd && CellRect(row, column, rect))
        InvalidateRect(&rect, TRUE);
}

void CProcessListCtrl::InvalidateRow(int row)
{
    CRect rect;
    if (m_hWnd && GetItemRect(row, &rect, LVIR_BOUNDS))
        InvalidateRect(&rect, TRUE);
}

template <typename Item>
static Item* FirstOfRow(std::vector<Item>& items, int row)
{
    const auto found = std::find_if(items.begin(), items.end(), [row](const Item& item) { return item.row == row; });
    return found == items.end() ? nullptr : &*found;
}

tagProgressItem* CProcessListCtrl::Progress(int row)
{
    return FirstOfRow(m_progress, row);
}

tagCheckItem* CProcessListCtrl::Check(int row)
{
    return FirstOfRow(m_checks, row);
}

tagCellControls* CProcessListCtrl::Cells(int row)
{
    return FirstOfRow(m_cells, row);
}

tagCellControls& CProcessListCtrl::CellsForNew(int row)
{
    if (tagCellControls* cells = Cells(row))
        return *cells;
    m_cells.emplace_back();
    m_cells.back().row = row;
    return m_cells.back();
}

const tagProgressItem* CProcessListCtrl::FindProgress(int row) const
{
    return const_cast<CProcessListCtrl*>(this)->Progress(row);
}

const tagCheckItem* CProcessListCtrl::FindCheck(int row) const
{
    return const_cast<CProcessListCtrl*>(this)->Check(row);
}

const tagCellControls* CProcessListCtrl::FindCells(int row) const
{
    return const_cast<CProcessListCtrl*>(this)->Cells(row);
}

const tagRowColor* CProcessListCtrl::FindColor(int row) const
{
    const auto found = m_colors.find(row);
    return found == m_colors.end() ? nullptr : &found->second;
}

// ---- Progress ----

void CProcessListCtrl::AddProgress(int row, int total)
{
    if (!ValidRow(row) || total < 1 || Progress(row))
        return;
    tagProgressItem item;
    item.total = total;
    item.row = row;
    item.lastTick = ::GetTickCount();
    m_progress.push_back(item);
}

void CProcessListCtrl::UpdateSpeed(tagProgressItem& item, long long amount)
{
    const DWORD now = ::GetTickCount();
    if (now != item.lastTick)
        item.speedText = processlist::SpeedText(amount, now - item.lastTick);
    item.lastTick = now;
}

void CProcessListCtrl::SetProgressPos(int row, int value)
{
    if (!ValidRow(row) || value < 0)
        return;
    if (tagProgressItem* item = Progress(row); item && value <= item->total)
    {
        UpdateSpeed(*item, static_cast<long long>(value) - item->value);
        item->value = value;
    }
    InvalidateCell(row, m_nProgressColumn);
}

void CProcessListCtrl::CompleteProgress(int row)
{
    if (!ValidRow(row))
        return;
    if (tagProgressItem* item = Progress(row))
    {
        UpdateSpeed(*item, static_cast<long long>(item->total) - item->value);
        item->value = item->total;
    }
    InvalidateCell(row, m_nProgressColumn);
}

void CProcessListCtrl::RemoveProgress(int row)
{
    if (!ValidRow(row))
        return;
    std::erase_if(m_progress, [row](const tagProgressItem& item) { return item.row == row; });
    InvalidateCell(row, m_nProgressColumn);
}

// ---- Check boxes ----

void CProcessListCtrl::SetCellCheck(int row, int column, BOOL checked)
{
    if (!ValidRow(row) || !ValidColumn(column))
        return;
    const DWORD bit = 1u << column;
    if (tagCheckItem* item = Check(row))
    {
        item->boxMask |= bit;
        item->checkedMask = checked ? (item->checkedMask | bit) : (item->checkedMask & ~bit);
    }
    else
    {
        tagCheckItem fresh;
        fresh.boxMask = bit;
        fresh.checkedMask = checked ? bit : 0;
        fresh.row = row;
        m_checks.push_back(fresh);
    }
    InvalidateCell(row, column);
}

void CProcessListCtrl::EnableCellCheck(int row, int column, BOOL enabled)
{
    if (!ValidRow(row) || !ValidColumn(column))
        return;
    if (tagCheckItem* item = Check(row))
    {
        const DWORD bit = 1u << column;
        item->enabledMask = enabled ? (item->enabledMask | bit) : (item->enabledMask & ~bit);
        InvalidateCell(row, column);
    }
}

void CProcessListCtrl::SetCheckHighlight(int row, BOOL on)
{
    if (!ValidRow(row))
        return;
    if (tagCheckItem* item = Check(row))
    {
        const DWORD bit = 1u << 2;
        item->redMask = on ? (item->redMask | bit) : (item->redMask & ~bit);
        InvalidateCell(row, 2);
    }
}

int CProcessListCtrl::ToggleCellCheck(int row, int column)
{
    if (!ValidRow(row) || !ValidColumn(column))
        return -1;
    tagCheckItem* item = Check(row);
    if (!item)
        return -1;
    const DWORD bit = 1u << column;
    item->checkedMask ^= bit;
    InvalidateCell(row, column);
    return (item->checkedMask & bit) ? 1 : 0;
}

// ---- In-cell controls ----

void CProcessListCtrl::SetCellCombo(int row, const wchar_t texts[2][256], const int values[2], int selectedValue)
{
    if (!ValidRow(row) || !texts || !values)
        return;
    constexpr int kColumn = 3;
    auto combo = std::make_unique<CListCombo>();
    if (!combo->Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(0, 0, 0, 0), this, 1))
        return;
    tagCellControls& cells = CellsForNew(row);
    if (cells.type[kColumn] != kCellNone || cells.control[kColumn])
    {
        combo->DestroyWindow();
        return;
    }
    combo->SetFont(&m_cellFont);
    int selected = 0;
    for (int i = 0; i < 2; ++i)
    {
        // Each text is cut at its slot, however it was filled.
        const CString text(texts[i], static_cast<int>(wcsnlen(texts[i], 255)));
        const int at = combo->AddString(text);
        combo->SetItemData(at, static_cast<DWORD_PTR>(static_cast<DWORD>(values[i])));
        if (values[i] == selectedValue && selected == 0)
            selected = at;
    }
    combo->SetCurSel(selected);
    cells.type[kColumn] = kCellCombo;
    cells.control[kColumn] = std::move(combo);
    InvalidateCell(row, kColumn);
}

void CProcessListCtrl::SetCellEdit(int row, int column, LPCTSTR text, int limit)
{
    if (!ValidRow(row) || !ValidColumn(column))
        return;
    auto edit = std::make_unique<CListEdit>();
    if (!edit->Create(WS_CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, 3))
        return;
    tagCellControls& cells = CellsForNew(row);
    if (cells.type[column] != kCellNone || cells.control[column])
    {
        edit->DestroyWindow();
        return;
    }
    edit->SetFont(&m_cellFont);
    edit->SetWindowText(text ? text : L"");
    edit->m_nLimit = limit;
    cells.type[column] = kCellEdit;
    cells.control[column] = std::move(edit);
    InvalidateCell(row, column);
}

void CProcessListCtrl::SetCellButton(int row, int column, LPCTSTR caption, LPCTSTR label)
{
    if (!ValidRow(row) || !ValidColumn(column))
        return;
    tagCellControls& cells = CellsForNew(row);
    const bool taken = cells.type[column] != kCellNone || cells.control[column];
    // Caption and label are cut at a character boundary to fit their 32 bytes.
    kavo::CopyToNarrowField(cells.caption[column], sizeof cells.caption[column], caption ? caption : L"");
    kavo::CopyToNarrowField(cells.label[column], sizeof cells.label[column], label ? label : L"");
    if (!taken)
    {
        cells.type[column] = kCellButton;
        cells.control[column] = std::make_unique<CButton>();
    }
    InvalidateCell(row, column);
}

void CProcessListCtrl::HideCellEditors()
{
    for (tagCellControls& cells : m_cells)
        for (int c = 0; c < kProcessListColumns; ++c)
            if ((cells.type[c] == kCellCombo || cells.type[c] == kCellEdit) && cells.control[c] &&
                cells.control[c]->GetSafeHwnd())
                cells.control[c]->ShowWindow(SW_HIDE);
}

void CProcessListCtrl::DestroyControls(tagCellControls& cells)
{
    for (auto& control : cells.control)
    {
        if (control && control->GetSafeHwnd() && ::IsWindow(control->GetSafeHwnd()))
            control->DestroyWindow();
        control.reset();
    }
}

// ---- Row colours ----

void CProcessListCtrl::InsertColorRow(int row, LPCTSTR text, COLORREF textColor, COLORREF backColor, BOOL bold)
{
    if (!m_hWnd || m_colors.count(row))
        return;
    InsertItem(row, text ? text : L"");
    tagRowColor& color = m_colors[row];
    color.textColor[0] = textColor;
    color.backColor[0] = backColor;
    color.row = row;
    color.bold = bold ? 1 : 0;
}

void CProcessListCtrl::SetCellTextColors(int row, int column, LPCTSTR text, COLORREF textColor, COLORREF backColor)
{
    const auto found = m_colors.find(row);
    if (found == m_colors.end() || !ValidColumn(column))
        return;
    SetItemText(row, column, text ? text : L"");
    found->second.textColor[column] = textColor;
    found->second.backColor[column] = backColor;
}

void CProcessListCtrl::ClearRowMark(int row)
{
    const auto found = m_colors.find(row);
    if (found == m_colors.end())
        return;
    found->second.bold = 0;
    InvalidateRow(row);
}

// ---- Reading back and removing ----

bool CProcessListCtrl::GetRowControlValues(int row, tagListRowValues& values) const
{
    if (!ValidRow(row))
        return false;
    const int columns = ColumnCount();
    if (const tagCellControls* cells = FindCells(row))
    {
        for (int c = 0; c < columns; ++c)
        {
            CWnd* control = cells->control[c].get();
            if (!control)
                continue;
            if (cells->type[c] == kCellCombo && control->GetSafeHwnd())
            {
                auto* combo = static_cast<CComboBox*>(control);
                const int selected = combo->GetCurSel();
                if (selected >= 0)
                {
                    values.kind[c] = kValueCombo;
                    values.value[c] = static_cast<int>(combo->GetItemData(selected));
                }
                else
                    values.value[c] = -1;
            }
            else if (cells->type[c] == kCellEdit && control->GetSafeHwnd())
            {
                CString text;
                control->GetWindowText(text);
                values.kind[c] = kValueEdit;
                kavo::CopyToNarrowField(values.text[c], sizeof values.text[c], text.GetString());
            }
            else if (cells->type[c] == kCellButton)
            {
                values.kind[c] = kValueButton;
                std::memcpy(values.text[c], cells->caption[c], sizeof cells->caption[c]);
            }
        }
    }
    if (const tagCheckItem* check = FindCheck(row))
        for (int c = 0; c < columns; ++c)
        {
            const DWORD bit = 1u << c;
            if ((check->boxMask & bit) && (check->enabledMask & bit))
            {
                values.kind[c] = kValueCheck;
                values.value[c] = (check->checkedMask & bit) ? 1 : 0;
            }
        }
    for (int c = 0; c < columns; ++c)
        if (values.kind[c] == kValueNothing)
        {
            values.kind[c] = kValueText;
            kavo::CopyToNarrowField(values.text[c], sizeof values.text[c], GetItemText(row, c).Left(255).GetString());
        }
    values.itemData = static_cast<DWORD>(GetItemData(row));
    return true;
}

void CProcessListCtrl::RemoveRowData(int row, bool removeItem)
{
    if (!ValidRow(row))
        return;
    std::erase_if(m_progress, [row](const tagProgressItem& item) { return item.row == row; });
    std::erase_if(m_checks, [row](const tagCheckItem& item) { return item.row == row; });
    for (tagCellControls& cells : m_cells)
        if (cells.row == row)
            DestroyControls(cells);
    std::erase_if(m_cells, [row](const tagCellControls& cells) { return cells.row == row; });
    m_colors.erase(row);
    if (!removeItem)
        return;
    for (tagProgressItem& item : m_progress)
        if (item.row > row)
            --item.row;
    for (tagCheckItem& item : m_checks)
        if (item.row > row)
            --item.row;
    for (tagCellControls& cells : m_cells)
        if (cells.row > row)
            --cells.row;
    std::map<int, tagRowColor> moved;
    for (auto& [key, color] : m_colors)
    {
        if (key > row)
            --color.row;
        moved.emplace(key > row ? key - 1 : key, color);
    }
    m_colors.swap(moved);
    DeleteItem(row);
}

void CProcessListCtrl::ClearRowData()
{
    m_progress.clear();
    m_checks.clear();
    for (tagCellControls& cells : m_cells)
        DestroyControls(cells);
    m_cells.clear();
    m_colors.clear();
}

void CProcessListCtrl::DeleteAllRows()
{
    ClearRowData();
    if (m_hWnd)
        DeleteAllItems();
}

// ---- Scrolling and resizing hide the editors ----

void CProcessListCtrl::OnHeaderBeginTrack(NMHDR*, LRESULT* pResult)
{
    HideCellEditors();
    *pResult = 0;
}

void CProcessListCtrl::OnVScroll(UINT, UINT, CScrollBar*)
{
    HideCellEditors();
    Default();
}

void CProcessListCtrl::OnHScroll(UINT, UINT, CScrollBar*)
{
    HideCellEditors();
    Default();
}
