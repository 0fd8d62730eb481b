#pragma once

#include "platform/win/Dialog.h"
#include "platform/win/Geometry.h"
#include "toolkit/xSkinButton.h"

class CPlaybackDlg;

// The floating control bar of the playback window's full-screen mode: a
// 706 x 32 strip at the top of the screen with the main playback buttons,
// the current pane's status text and volume meter. Every button is handed
// on to the playback window it finds in the window table.
class CPbToolDlg : public CDialog
{
public:
    enum { IDD = 245 };
    static constexpr int kWidth = 706;
    static constexpr int kHeight = 32;
    enum : int
    {
        IDC_PBT_CAPTURE = 5054,
        IDC_PBT_RECORD = 5055,
        IDC_PBT_PAUSE = 5056,
        IDC_PBT_PLAY = 5057,
        IDC_PBT_QUICK = 5058,
        IDC_PBT_SLOW = 5059,
        IDC_PBT_NEXT_FRAME = 5060,
        IDC_PBT_STOP = 5061,
        IDC_PBT_SPEAKER = 5064,
        IDC_PBT_FULL_SCREEN = 5065,
        IDC_PBT_MULTI = 5688,
    };
    static constexpr RECT kVolumeMeter = {405, 11, 469, 23};
    static constexpr RECT kStatusBox = {490, 8, 694, 28};

    explicit CPbToolDlg(CWnd* pParent = nullptr);
    // The piece of the button strip a created button of the bar is cut from.
    static bool SpriteOf(int id, RECT* sprite);

    BOOL Create(CWnd* pParentWnd);
    // The seven buttons by the window's button state; Record pressed while
    // the current pane saves.
    void EnableButtons(int state);
    // The enabling table: columns play, stop, Pause, Quick, Slow, Next Frame, Record.
    static bool Enables(int state, int column);

    // FullScreen, CapturePic, Record, Pause, play, Quick, Slow, Next Frame,
    // stop, speaker, "a part Multi".
    CxSkinButton m_Buttons[11];
    static constexpr int kMultiButton = 10;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnLButtonDown(UINT nFlags, CPoint point);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

private:
    CPlaybackDlg* Playback() const;
    CxSkinButton* ButtonOf(int id);
};
