#pragma once

// CIPAddressCtrl: the IP address control ("SysIPAddress32"): four fields of
// 0..255 (or a narrower range per field), typed digits moving on to the next
// field after three digits or a dot. The parent hears EN_CHANGE on every
// change the user makes and IPN_FIELDCHANGED when a changed field is left.
// The window text is "a.b.c.d", blank fields empty.

#include "platform/win/CommCtrl.h"
#include "platform/win/Wnd.h"

class CIPAddressCtrl : public CWnd
{
    DECLARE_DYNAMIC(CIPAddressCtrl)

public:
    CIPAddressCtrl() = default;
    ~CIPAddressCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL IsBlank() const;
    void ClearAddress();
    // The number of fields that are not blank; blank fields read 0.
    int GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3) const;
    int GetAddress(DWORD& dwAddress) const;
    void SetAddress(DWORD dwAddress);
    void SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3);
    void SetFieldFocus(WORD nField);
    void SetFieldRange(int nField, BYTE nLower, BYTE nUpper);
};
