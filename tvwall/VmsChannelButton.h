#pragma once

// CVmsChannelButton: the button of one TV-wall screen, an owner-drawn child
// showing the screen's name with a tool tip. The creator writes the wall key
// and the screen key after Create; the parent places, shows and enables it.
// Its clicks, selection, hover look and link number come with the TV-wall
// picture windows that place it. Interface thread only.

#include "platform/win/Button.h"

#include <memory>

class CToolTipCtrl;

class CVmsChannelButton : public CButton
{
public:
    CVmsChannelButton();
    ~CVmsChannelButton() override;

    void SetToolTip(const CString& text);
    CString GetToolTip() const;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    int m_nWallKey = -1;
    int m_nScreenKey = -1;
    bool m_bSelected = false;
    int m_nLinkIndex = -1;

private:
    std::unique_ptr<CToolTipCtrl> m_toolTip;
};
