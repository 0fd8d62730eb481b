#include "core/context/SkinColors.h"

#include "core/context/ModulePath.h"
#include "platform/marlet/MarletCtrl.h"
#include "platform/marlet/MarletDispatch.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/Profile.h"
#include "platform/win/TreeCtrl.h"
#include "toolkit/ProcessListCtrl.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/SkinNumbers.h"

#include <map>

namespace {

CString& ColorsFolderOverride()
{
    static CString folder;
    return folder;
}

CString ColorsPath()
{
    const CString& folder = ColorsFolderOverride();
    CString path;
    path.Format(L"%s/%s", (folder.IsEmpty() ? GetModulePathInfo(HINSTANCE()).folder : folder).GetString(),
                kSkinColorsFile);
    return path;
}

CString ReadColorText(LPCTSTR section, LPCTSTR key)
{
    wchar_t buffer[256] = {};
    ::GetPrivateProfileStringW(section, key, kSkinColorDefault, buffer, 256, ColorsPath());
    return CString(buffer);
}

// Every loader reads its key into the caller's record and hands the colour
// to its target when there is one.
template <class Target, class Apply>
int ApplySkinColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, Target* target, Apply apply)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    if (target)
        apply(*target, value);
    return 1;
}

}  // namespace

void SetSkinColorsFolder(const CString& folder)
{
    ColorsFolderOverride() = folder;
}

void ClampColor(tagSkinColor& color)
{
    const auto outside = [](int part) { return part < 0 || part > 255; };
    if (outside(color.red) || outside(color.green) || outside(color.blue))
        color = tagSkinColor{};
}

void ParseColor(LPCTSTR text, tagSkinColor& color)
{
    if (!text || !*text)
        return;
    const auto parts = ParseSkinParts<3>(CString(text));
    color = tagSkinColor{parts[0], parts[1], parts[2]};
    ClampColor(color);
}

COLORREF SkinColorValue(const tagSkinColor& color)
{
    return RGB(static_cast<BYTE>(color.red), static_cast<BYTE>(color.green), static_cast<BYTE>(color.blue));
}

COLORREF ReadSkinColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color)
{
    ParseColor(ReadColorText(section, key), color);
    return SkinColorValue(color);
}

int LoadTreeBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CTreeCtrl* pTree)
{
    return ApplySkinColor(section, key, color, pTree, [](CTreeCtrl& t, COLORREF v) { t.SetBkColor(v); });
}

int LoadTreeTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CTreeCtrl* pTree)
{
    return ApplySkinColor(section, key, color, pTree, [](CTreeCtrl& t, COLORREF v) { t.SetTextColor(v); });
}

int LoadListBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CListCtrl* pList)
{
    return ApplySkinColor(section, key, color, pList, [](CListCtrl& t, COLORREF v) { t.SetBkColor(v); });
}

int LoadListTextBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CListCtrl* pList)
{
    return ApplySkinColor(section, key, color, pList, [](CListCtrl& t, COLORREF v) { t.SetTextBkColor(v); });
}

int LoadListTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CListCtrl* pList)
{
    return ApplySkinColor(section, key, color, pList, [](CListCtrl& t, COLORREF v) { t.SetTextColor(v); });
}

int LoadListHeadBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList)
{
    return ApplySkinColor(section, key, color, pList,
                          [](CProcessListCtrl& t, COLORREF v) { t.Header().m_clrHeadBk = v; });
}

int LoadListHeadTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList)
{
    return ApplySkinColor(section, key, color, pList,
                          [](CProcessListCtrl& t, COLORREF v) { t.Header().m_clrHeadText = v; });
}

int LoadListCellBorderColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList)
{
    return ApplySkinColor(section, key, color, pList, [](CProcessListCtrl& t, COLORREF v) { t.m_clrBorder = v; });
}

int LoadListCellBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList)
{
    return ApplySkinColor(section, key, color, pList, [](CProcessListCtrl& t, COLORREF v) { t.m_clrBk = v; });
}

int LoadListCellTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList)
{
    return ApplySkinColor(section, key, color, pList, [](CProcessListCtrl& t, COLORREF v) { t.m_clrText = v; });
}

int LoadComboBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CSkinCbx* pCombo)
{
    return ApplySkinColor(section, key, color, pCombo, [](CSkinCbx& t, COLORREF v) { t.SetBackColor(v); });
}

int LoadComboTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CSkinCbx* pCombo)
{
    return ApplySkinColor(section, key, color, pCombo, [](CSkinCbx& t, COLORREF v) { t.SetTextColor(v); });
}

int LoadDCBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CDC* pDC)
{
    return ApplySkinColor(section, key, color, pDC, [](CDC& t, COLORREF v) { t.SetBkColor(v); });
}

int LoadDCTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CDC* pDC)
{
    return ApplySkinColor(section, key, color, pDC, [](CDC& t, COLORREF v) { t.SetTextColor(v); });
}

HBRUSH LoadBkBrush(LPCTSTR section, LPCTSTR key, tagSkinColor& color)
{
    static std::map<COLORREF, HBRUSH> brushes;
    const COLORREF value = ReadSkinColor(section, key, color);
    HBRUSH& brush = brushes[value];
    if (!brush)
        brush = ::CreateSolidBrush(value);
    return brush;
}

int LoadVideoWndColors(LPCTSTR section, LPCTSTR backKey, LPCTSTR borderKey, tagSkinColor& color, HWND hVideo)
{
    const CString backText = ReadColorText(section, backKey);
    const CString borderText = ReadColorText(section, borderKey);
    ParseColor(backText, color);
    const COLORREF back = SkinColorValue(color);
    ParseColor(borderText, color);
    MarletInvoke(hVideo, kMethodBackColour, {CMarletArg::I4(static_cast<int32_t>(back))}, nullptr);
    return 1;
}
