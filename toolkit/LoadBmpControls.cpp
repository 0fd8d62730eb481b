// The skin loader's creators of labels and combo boxes.

#include "toolkit/LoadBmp.h"

#include "core/base/SkinNumbers.h"
#include "platform/win/ComboBox.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/StaticEx.h"

namespace {

// Drop-down combo: visible child, both scroll bars, tab stop, sibling
// clipping, string storage, automatic horizontal scrolling.
constexpr DWORD kComboStyle = 0x54310242;
constexpr int kComboListHeight = 50;

}  // namespace

void CLoadBmp::CreateSkinStatic(LPCTSTR name, LPCTSTR section, LPCTSTR iniPath, CStaticEx* pStatic)
{
    if (!pStatic || !m_pOwner)
        return;
    const CRect rect = ReadControlRect(name, section, iniPath);
    pStatic->Create(L"", WS_CHILD | WS_VISIBLE, rect, m_pOwner, 0xFFFF);
    CString key;
    key.Format(L"%s_BackColor", name);
    pStatic->m_clrStaticBk = ParseSkinColor(ReadValue(section, key, iniPath));
    key.Format(L"%s_TextColor", name);
    pStatic->m_clrStaticText = ParseSkinColor(ReadValue(section, key, iniPath));
    pStatic->Invalidate(FALSE);
}

void CLoadBmp::CreateSkinCombo(LPCTSTR name, LPCTSTR section, LPCTSTR iniPath, UINT nID, int listOnly,
                               CSkinCbx* pCombo)
{
    if (!pCombo || !m_pOwner)
        return;
    CRect rect = ReadControlRect(name, section, iniPath);
    {
        CBitmap up;
        CBitmap down;
        CBitmap over;
        CBitmap disable;
        CopyBitmapRect(m_hUp, &up, rect.left, rect.top, rect.right, rect.bottom);
        CopyBitmapRect(m_hDown, &down, rect.left, rect.top, rect.right, rect.bottom);
        CopyBitmapRect(m_hOver, &over, rect.left, rect.top, rect.right, rect.bottom);
        CopyBitmapRect(m_hDisable, &disable, rect.left, rect.top, rect.right, rect.bottom);
        pCombo->SetBitmaps(up, down, over, disable);
    }
    rect.bottom += kComboListHeight;
    pCombo->Create(listOnly ? kComboStyle + 1 : kComboStyle, rect, m_pOwner, nID);
}
