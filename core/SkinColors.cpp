/*
 * Reads colours from the skin's profile file and hands them to controls, device contexts and
 * brushes. The loaders share one path: the key's text is read, parsed into the caller's
 * tagSkinColor, packed into a COLORREF and passed to the target. The caller's color is input as
 * well as output, since it supplies the value when the text is empty. Two things outlive a call:
 * the folder override, which decides where later reads look, and the brushes already created.
 */
#include "core/SkinColors.h"

#include "core/ModulePath.h"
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
    // Built on the first call, so static initialisers in other files can use it whatever order
    // they run in.
    static CString folder;
    return folder;
}

CString ColorsPath()
{
    const CString& folder = ColorsFolderOverride();
    CString path;
    // The path is built anew for each read, so a changed folder counts from the next colour on.
    // The string behind GetString lives until Format has returned.
    path.Format(L"%s/%s", (folder.IsEmpty() ? GetModulePathInfo(HINSTANCE()).folder : folder).GetString(),
                kSkinColorsFile);
    return path;
}

CString ReadColorText(LPCTSTR section, LPCTSTR key)
{
    // A missing file or key gives kSkinColorDefault; longer text is cut to 255 characters and the
    // closing zero.
    wchar_t buffer[256] = {};
    ::GetPrivateProfileStringW(section, key, kSkinColorDefault, buffer, 256, ColorsPath());
    return CString(buffer);
}

}  // namespace

void SetSkinColorsFolder(const CString& folder)
{
    // An empty folder switches back to the module's own folder.
    ColorsFolderOverride() = folder;
}

void ClampColor(tagSkinColor& color)
{
    // One bad part resets the whole colour to the default: 300, 10, 10 does not become 255, 10,
    // 10.
    const auto outside = [](int part) { return part < 0 || part > 255; };
    if (outside(color.red) || outside(color.green) || outside(color.blue))
        color = tagSkinColor{};
}

void ParseColor(LPCTSTR text, tagSkinColor& color)
{
    // Without text the color keeps what the caller or an earlier load put there.
    if (!text || !*text)
        return;
    const auto parts = ParseSkinParts<3>(CString(text));
    color = tagSkinColor{parts[0], parts[1], parts[2]};
    ClampColor(color);
}

COLORREF SkinColorValue(const tagSkinColor& color)
{
    // RGB puts red in the lowest byte: 255, 128, 0 gives 0x0080FF. The casts keep the low eight
    // bits, so a part of 256 set by a caller would count as 0.
    return RGB(static_cast<BYTE>(color.red), static_cast<BYTE>(color.green), static_cast<BYTE>(color.blue));
}

COLORREF ReadSkinColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color)
{
    ParseColor(ReadColorText(section, key), color);
    return SkinColorValue(color);
}

// A null control is allowed: color is still filled, so a caller can load the value alone. The
// loaders below for lists, combos and device contexts keep the same rule, and the result is 1
// whether or not the key was found.
int LoadTreeBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CTreeCtrl* pTree)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    if (pTree)
        pTree->SetBkColor(value);
    return 1;
}

int LoadTreeTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CTreeCtrl* pTree)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    if (pTree)
        pTree->SetTextColor(value);
    return 1;
}

int LoadListBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CListCtrl* pList)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    if (pList)
        pList->SetBkColor(value);
    return 1;
}

int LoadListTextBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CListCtrl* pList)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    // This is the background behind the item text; the rest of the list area takes its colour from
    // LoadListBkColor.
    if (pList)
        pList->SetTextBkColor(value);
    return 1;
}

int LoadListTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CListCtrl* pList)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    if (pList)
        pList->SetTextColor(value);
    return 1;
}

int LoadListHeadBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    // The header and cell colours are assigned to members, and no redraw is asked for here.
    if (pList)
        pList->Header().m_clrHeadBk = value;
    return 1;
}

int LoadListHeadTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    if (pList)
        pList->Header().m_clrHeadText = value;
    return 1;
}

int LoadListCellBorderColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    if (pList)
        pList->m_clrBorder = value;
    return 1;
}

int LoadListCellBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    if (pList)
        pList->m_clrBk = value;
    return 1;
}

int LoadListCellTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    if (pList)
        pList->m_clrText = value;
    return 1;
}

int LoadComboBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CSkinCbx* pCombo)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    if (pCombo)
        pCombo->SetBackColor(value);
    return 1;
}

int LoadComboTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CSkinCbx* pCombo)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    if (pCombo)
        pCombo->SetTextColor(value);
    return 1;
}

int LoadDCBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CDC* pDC)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    // A device context keeps the colour until it is set again or its state is restored.
    if (pDC)
        pDC->SetBkColor(value);
    return 1;
}

int LoadDCTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CDC* pDC)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    if (pDC)
        pDC->SetTextColor(value);
    return 1;
}

HBRUSH LoadBkBrush(LPCTSTR section, LPCTSTR key, tagSkinColor& color)
{
    // One brush is kept per colour and shared by the keys that give that colour, so a caller must
    // not delete the handle.
    static std::map<COLORREF, HBRUSH> brushes;
    const COLORREF value = ReadSkinColor(section, key, color);
    // A new colour gets a null entry first; if creating the brush fails it stays null and the next
    // call tries again.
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
    // The back colour is packed before the border text is parsed into the same color. The control
    // gets the back colour, while the caller's color ends with the border's parts, or the back's
    // if the border text is empty.
    const COLORREF back = SkinColorValue(color);
    ParseColor(borderText, color);
    MarletInvoke(hVideo, kMethodBackColour, {CMarletArg::I4(static_cast<int32_t>(back))}, nullptr);
    return 1;
}
