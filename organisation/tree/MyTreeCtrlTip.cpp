#include "core/language/InitLanguage.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/MyTreeCtrl.h"

#include <string_view>

namespace {

// Manufacturer codes whose names the language files carry.
constexpr std::string_view kKnownMakers[] = {"dahua", "hik", "blue", "axdh", "axhk", "dali",
                                             "zl",    "xm",  "bk",   "qy",   "tvt"};

CString TipLine(LPCTSTR format, const CString& value)
{
    CString line;
    line.Format(LangText(format).GetString(), value.GetString());
    return line;
}

CString MakerLine(const CFLDevice& device)
{
    const std::string code = FieldText(device.manufacturer);
    for (std::string_view known : kKnownMakers) {
        if (code == known)
            return TipLine(L"ManuFac:%s", LangText(CString(kavo::ToWide(code).c_str())));
    }
    return CString();
}

} // namespace

CString WrapTipText(const CString& line, int width)
{
    if (width <= 0 || line.GetLength() <= width)
        return line;
    // Lines no longer than the width, broken at the last blank within it so
    // that a name is not cut inside a word ("Guard Room" / "IPC 3", not
    // "Guard Room I" / "PC 3"); a word longer than the width is cut at it.
    CString wrapped;
    int start = 0;
    while (line.GetLength() - start > width) {
        int blank = start + width;
        while (blank > start && line[blank] != L' ')
            --blank;
        if (blank > start) {
            wrapped += line.Mid(start, blank - start);
            start = blank + 1;
        } else {
            wrapped += line.Mid(start, width);
            start += width;
        }
        wrapped += L'\n';
    }
    wrapped += line.Mid(start);
    return wrapped;
}

bool CMyTreeCtrl::GetDeviceTipText(CString& text, HTREEITEM item) const
{
    if (!item)
        return false;
    auto* device = dynamic_cast<CFLDevice*>(NodeOfData(GetItemData(item)));
    if (device == nullptr || device->nodeType != FL_NODE_DEVICE)
        return false;
    const CString ip = TipLine(L"IP:%s", FieldWide(device->ipAddress));
    const int width = ip.GetLength();
    text = ip;
    for (const CString& line : {TipLine(L"Title:%s", FieldWide(device->deviceName)), MakerLine(*device),
                                TipLine(L"Dev Desc:%s", FieldWide(device->description)),
                                TipLine(L"Dev Type:%s", FieldWide(device->deviceType))}) {
        text += L"\r\n";
        text += WrapTipText(line, width);
    }
    return true;
}
