#pragma once

#include "platform/win/Wnd.h"

// The splash window: paints its widget's picture; a user's close request asks the
// registered callback first.
class CSplashWnd : public CWnd
{
protected:
    DECLARE_MESSAGE_MAP()

    void OnPaint();
    void OnClose();
};
