#pragma once

// CMapTreeCtrl: the map window's tree of maps, cameras and alarm devices.

#include "platform/win/MessageMap.h"
#include "platform/win/TreeCtrl.h"

class CMapTreeCtrl : public CTreeCtrl
{
    DECLARE_DYNAMIC(CMapTreeCtrl)

public:
    CMapTreeCtrl() = default;

    // The tick count of the last left-button press.
    DWORD m_dwLastPress = 0;
    int m_nReserved = 0;
    int m_nLastItem = -1;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnTimer(UINT_PTR nIDEvent);
    void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
