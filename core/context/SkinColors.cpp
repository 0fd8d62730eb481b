/*
 * Reads colours from the skin's colour file and hands them to controls, device contexts and
 * brushes. A colour passes from text through ParseColor and ClampColor into the caller's
 * tagSkinColor, then through SkinColorValue into a COLORREF. The folder set by SetSkinColorsFolder
 * is shared by all these reads, so it must be set before the first load that should use it.
 */
#include "core/context/SkinColors.h"

#include "core/base/SkinNumbers.h"
#include "core/context/ModulePath.h"
#include "platform/marlet/MarletCtrl.h"
#include "platform/marlet/MarletDispatch.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/Profile.h"
#include "platform/win/TreeCtrl.h"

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
    // An empty override means the module's own folder.
    path.Format(L"%s/%s", (folder.IsEmpty() ? GetModulePathInfo(HINSTANCE()).folder : folder).GetString(),
                kSkinColorsFile);
    return path;
}

CString ReadColorText(LPCTSTR section, LPCTSTR key)
{
    // The buffer holds 255 characters and the terminator; longer text is cut. A missing file or
    // key gives kSkinColorDefault.
    wchar_t buffer[256] = {};
    ::GetPrivateProfileStringW(section, key, kSkinColorDefault, buffer, 256, ColorsPath());
    return CString(buffer);
}

}  // namespace

void SetSkinColorsFolder(const CString& folder)
{
    ColorsFolderOverride() = folder;
}

// One part out of range drops the whole colour: 300,10,10 becomes the default tagSkinColor, not
// 255,10,10.
void ClampColor(tagSkinColor& color)
{
    const auto outside = [](int part) { return part < 0 || part > 255; };
    if (outside(color.red) || outside(color.green) || outside(color.blue))
        color = tagSkinColor{};
}

void ParseColor(LPCTSTR text, tagSkinColor& color)
{
    // With no text the caller's colour stays as it was.
    if (!text || !*text)
        return;
    const auto parts = ParseSkinParts<3>(CString(text));
    color = tagSkinColor{parts[0], parts[1], parts[2]};
    ClampColor(color);
}

COLORREF SkinColorValue(const tagSkinColor& color)
{
    // The casts keep only the low eight bits, so an unclamped 256 would turn into 0.
    return RGB(static_cast<BYTE>(color.red), static_cast<BYTE>(color.green), static_cast<BYTE>(color.blue));
}

COLORREF ReadSkinColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color)
{
    ParseColor(ReadColorText(section, key), color);
    return SkinColorValue(color);
}

// This loader and the six after it differ only in the target's type and the setter in the lambda.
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

int LoadDCBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CDC* pDC)
{
    return ApplySkinColor(section, key, color, pDC, [](CDC& t, COLORREF v) { t.SetBkColor(v); });
}

int LoadDCTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CDC* pDC)
{
    return ApplySkinColor(section, key, color, pDC, [](CDC& t, COLORREF v) { t.SetTextColor(v); });
}

// The map owns the brushes and gives equal colours the same handle, so a caller must not delete
// what it gets.
HBRUSH LoadBkBrush(LPCTSTR section, LPCTSTR key, tagSkinColor& color)
{
    static std::map<COLORREF, HBRUSH> brushes;
    const COLORREF value = ReadSkinColor(section, key, color);
    // A new colour starts as a null entry. If creation fails it stays null, and the next call
    // tries again.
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
    // The value is taken before the border is parsed into the same color, which would otherwise
    // overwrite the background.
    const COLORREF back = SkinColorValue(color);
    ParseColor(borderText, color);
    MarletInvoke(hVideo, kMethodBackColour, {CMarletArg::I4(static_cast<int32_t>(back))}, nullptr);
    return 1;
}
