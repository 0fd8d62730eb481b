#pragma once

#include "platform/win/Wnd.h"

// Covers every monitor with a snapshot of the desktop and blends it toward
// grey in ten steps of 500 ms, so that the desktop recedes behind a modal
// question. The owner creates it with StartFade and destroys it when the
// question closes. Interface thread only.
class CFadeWnd : public CWnd
{
public:
    static constexpr UINT_PTR kFadeTimer = 1;
    static constexpr UINT kFadeStepMs = 500;
    static constexpr int kPercentStep = 10;

    CFadeWnd() = default;
    ~CFadeWnd() override;

    // Creates the window over the virtual screen and starts the fade; FALSE
    // when the window cannot be created.
    BOOL StartFade();

    // One channel blended percent toward the pixel's grey level.
    static BYTE GreyChannel(BYTE channel, int grey, int percent);
    // A new bitmap: the given one blended percent toward grey; null when the
    // bitmap is null or the copy cannot be made.
    static HBITMAP MakeGrey(HBITMAP hBitmap, int percent);
    // A bitmap of the screen pixels of the rectangle (screen coordinates).
    static HBITMAP CaptureScreen(const CRect& rect);

protected:
    DECLARE_MESSAGE_MAP()

    void OnPaint();
    void OnTimer(UINT_PTR nIDEvent);
    BOOL OnEraseBkgnd(CDC* pDC);

    HBITMAP m_hSnapshot;
    HBITMAP m_hFaded;
    int m_nPercent = 0;
};
