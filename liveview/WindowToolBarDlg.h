#pragma once

// CWindowToolBarDlg: the small strip of six skinned buttons (record,
// snapshot, colour, talk, playback, face detection) with the stream rate
// that floats over the top edge of the live-view panel's selected window
// (template 203). Every button calls the panel's command; the panel places,
// shows and hides it and sets the buttons' looks. Its green pixels let the
// video show through. Created hidden by the panel, which owns it. Interface
// thread only.

#include "liveview/WndToolBarRules.h"
#include "platform/win/Dialog.h"
#include "platform/win/Rgn.h"
#include "res/resource.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/xSkinButton.h"

#include <array>

class CManageDlg;

struct tagWndToolBarButton
{
    const wchar_t* key;
    UINT command;
};
inline constexpr int kWndToolBarButtonCount = 6;
extern const std::array<tagWndToolBarButton, kWndToolBarButtonCount> kWndToolBarButtons;

class CWindowToolBarBmp : public CLoadBmp
{
public:
    void LoadControls() override;
    // By the order of kWndToolBarButtons.
    std::array<CxSkinButton, kWndToolBarButtonCount> m_Buttons;
};

class CWindowToolBarDlg : public CDialog
{
public:
    enum { IDD = IDD_WINDOW_TOOLBAR };
    static constexpr UINT_PTR kRateTimer = 1;
    static constexpr UINT kRateMs = 1000;
    // Where the program's skin lies; empty: the executable's folder.
    static void SetProgramFolder(const CString& folder);

    explicit CWindowToolBarDlg(CWnd* pParent = nullptr);
    ~CWindowToolBarDlg() override;

    // Enter and Esc are swallowed: neither closes the strip.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Each state 1 active, 0 inactive, -1 not available.
    void SetButtonStates(int talk, int record, int face);
    // "Pb" opens playback only for a user the playback page opens for.
    void EnablePlayback(bool enabled);
    CxSkinButton& Button(UINT command);
    // The rate figure as painted last ("" when none).
    const CString& GetRateText() const { return m_strRate; }

    CWindowToolBarBmp m_Skin;

protected:
    DECLARE_MESSAGE_MAP()

    void OnOK() override {}
    void OnCancel() override {}

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnTimer(UINT_PTR nIDEvent);
    void OnRecord();
    void OnPicture();
    void OnColor();
    void OnTalk();
    void OnPlayback();
    void OnFace();

private:
    // The rate of the panel's selected window, -1 when there is none.
    int SelectedWndRate();
    CRgn m_rgn;
    CString m_strRate;
};
