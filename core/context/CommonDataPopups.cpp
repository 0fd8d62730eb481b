/*
 * Keeps pop-up windows in a fixed table with one mask bit per slot, so they can be hidden
 * together.
 */
#include "core/context/CommonData.h"

void CCommonData::AddPopup(HWND window)
{
    if (!window)
        return;
    for (int i = 0; i < kPopupSlots; ++i) {
        if (!m_popups[i]) {
            m_popups[i] = window;
            // Slot and bit change together: slot 3 is bit 0x8, which HideAllPopups tests before
            // showing the window as hidden.
            m_popupMask |= 1u << i;
            return;
        }
    }
}

void CCommonData::HideAllPopups()
{
    for (int i = 0; i < kPopupSlots; ++i) {
        if ((m_popupMask & (1u << i)) && m_popups[i])
            ::ShowWindow(m_popups[i], SW_HIDE);
        m_popups[i] = HWND();
    }
    m_popupMask = 0;
}

void CCommonData::RemovePopup(HWND window)
{
    for (int i = 0; i < kPopupSlots; ++i) {
        if (window && m_popups[i] == window) {
            m_popups[i] = HWND();
            m_popupMask &= ~(1u << i);
        }
    }
}
