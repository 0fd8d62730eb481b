/*
 * Connects named colour settings to the controls that use them. Each loader passes its section,
 * key, colour and control to ApplySkinColor, together with a small lambda that says where the
 * value goes in that control, and returns the result unchanged. A new colour therefore needs just
 * another lambda of this kind.
 */
#include "toolkit/SkinColorLoaders.h"

#include "toolkit/ProcessListCtrl.h"
#include "toolkit/SkinCbx.h"

int LoadListHeadBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList)
{
    // The heading is a separate object reached through Header(), unlike the cell colours, which
    // are members of the list itself.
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
    // Goes through the setter rather than the member, because the setter also invalidates an
    // existing window.
    return ApplySkinColor(section, key, color, pCombo, [](CSkinCbx& t, COLORREF v) { t.SetBackColor(v); });
}

int LoadComboTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CSkinCbx* pCombo)
{
    return ApplySkinColor(section, key, color, pCombo, [](CSkinCbx& t, COLORREF v) { t.SetTextColor(v); });
}
