#pragma once

#include "toolkit/LoadBmp.h"
#include "toolkit/StaticEx.h"
#include "toolkit/xSkinButton.h"

#include <array>

// The quit box's skin ("quit_config.ini"): its four buttons and four labels.
// One object belongs to the application and serves every opening.
class CQuitDlgBMP : public CLoadBmp
{
public:
    void LoadControls() override;

    CxSkinButton m_btnLock;
    CxSkinButton m_btnChange;
    CxSkinButton m_btnQuit;
    CxSkinButton m_btnCancel;
    // "Lock", "Change", "Quit", "License" of section "InfoBox".
    std::array<CStaticEx, 4> m_labels;
    // The labels' text colour as the skin gives it.
    COLORREF m_clrLabelText = RGB(255, 255, 255);
};

// The unlock dialog's skin ("unlock_config.ini"): OK, Cancel, the title and
// the message line.
class CUnLockDlgBmp : public CLoadBmp
{
public:
    void LoadControls() override;

    CxSkinButton m_btnOk;
    CxSkinButton m_btnCancel;
    CStaticEx m_title;
    CStaticEx m_message;
};
