#include "toolkit/ProcessListLayout.h"

#include "core/language/InitLanguage.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/WinGdi.h"

#include <algorithm>
#include <cmath>

namespace processlist {

WPARAM PackCell(int row, int column)
{
    return (static_cast<WPARAM>(static_cast<DWORD>(column) << 16)) | (static_cast<DWORD>(row) & 0xFFFF);
}

UINT ToggleMessage(int listKind)
{
    if (listKind == 6)
        return WM_PLIST_CHECKTOGGLED6;
    if (listKind == 7)
        return WM_PLIST_CHECKTOGGLED7;
    return WM_PLIST_CHECKTOGGLED;
}

int CellMiddle(const CRect& cell)
{
    return cell.left + (cell.right - cell.left) / 2;
}

CRect CheckClickRect(int listKind, const CRect& cell)
{
    const int mid = CellMiddle(cell);
    if (listKind == 8)
        return CRect(mid - 20, cell.top + 1, mid - 5, cell.bottom - 2);
    return CRect(mid, cell.top + 1, mid + 15, cell.bottom - 2);
}

CRect CheckDrawRect(int listKind, const CRect& cell)
{
    const int mid = CellMiddle(cell);
    if (listKind == 8)
        return CRect(mid - 20, cell.top + 2, mid - 5, cell.bottom - 3);
    return CRect(mid, cell.top + 2, mid + 15, cell.bottom - 3);
}

CRect StateCheckDrawRect(const CRect& area)
{
    return CRect(area.left, area.top + 2, std::min(area.left + 15, area.right), area.bottom - 3);
}

CRect LabelClickRect(int listKind, const CRect& cell)
{
    const int mid = CellMiddle(cell);
    if (listKind == 8)
        return CRect(mid + 5, cell.top + 1, mid + 20, cell.bottom - 1);
    return CRect(cell.left, cell.top + 2, cell.right, cell.bottom - 2);
}

CRect LabelCaptionRect(int listKind, int column, const CRect& cell)
{
    const int mid = CellMiddle(cell);
    const int top = cell.top + 2;
    const int bottom = cell.bottom - 2;
    if (listKind == 3)
        return CRect(cell.left, top, cell.left, bottom);
    if (listKind == 4 && column != 7)
        return CRect(cell.left, top, cell.left + 2, bottom);
    return CRect(cell.left, top, mid, bottom);
}

CRect LabelBoxRect(int listKind, int column, const CRect& cell)
{
    const int mid = CellMiddle(cell);
    const int top = cell.top + 2;
    const int bottom = cell.bottom - 2;
    if (listKind == 3)
        return CRect(cell.left, top, cell.right, bottom);
    if (listKind == 4 && column != 7)
        return CRect(cell.left + 2, top, cell.right, bottom);
    if (listKind == 8)
        return CRect(mid + 5, top, mid + 20, bottom);
    return CRect(mid, top, cell.right, bottom);
}

UINT TextFormat(int listKind, int columnFormat)
{
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT;
    const int justify = columnFormat & LVCFMT_JUSTIFYMASK;
    if (listKind == 1 && (justify == LVCFMT_RIGHT || justify == LVCFMT_CENTER))
        format = (format & ~DT_LEFT) | DT_CENTER;
    return format;
}

CString SpeedText(long long amount, DWORD elapsed)
{
    // Wide arithmetic: a large transfer between two samples must not wrap
    // into a negative speed.
    const float speed = elapsed ? static_cast<float>(amount * 1000 / static_cast<long long>(elapsed)) : 0.0f;
    CString text;
    if (speed >= 1024.0f)
        text.Format(L"%.2fMB/s", static_cast<double>(speed / 1024.0f));
    else
        text.Format(L"%.2fKB/s", static_cast<double>(speed));
    return text;
}

CString ProgressText(int value, int total, const CString& speedText)
{
    if (value >= total)
        return LangText(L"Finish");
    CString text;
    const double ratio = total > 0 ? static_cast<double>(value) / total : 0.0;
    text.Format(L"%d%%  %s", static_cast<int>(ratio * 100), speedText.GetString());
    return text;
}

int ProgressFill(int width, int value, int total)
{
    if (total <= 0 || width <= 0)
        return 0;
    const double ratio = static_cast<double>(value) / total;
    return static_cast<int>(std::trunc(width * ratio));
}

}  // namespace processlist
