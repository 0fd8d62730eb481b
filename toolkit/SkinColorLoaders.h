#pragma once

// Colours of "BackColorConfig.ini" (core/context/SkinColors.h) given to the
// toolkit's own controls. Interface thread only.

#include "core/context/SkinColors.h"

class CProcessListCtrl;
class CSkinCbx;

// The process list's colours: they are only stored, and used at its next paint.
int LoadListHeadBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList);
int LoadListHeadTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList);
int LoadListCellBorderColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList);
int LoadListCellBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList);
int LoadListCellTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CProcessListCtrl* pList);
// The skinned combo box's colours; it is repainted without erasing.
int LoadComboBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CSkinCbx* pCombo);
int LoadComboTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CSkinCbx* pCombo);
