#pragma once

// CVideoDlg: the pop-up video window (template 134) that plays one live
// channel over the electronic map: dragged by its body, enlarged over its
// parent, driven by mouse PTZ and the wheel, talking to the device through
// the live view, and sending its channel to a free window of the live view.
// The map creates it hidden, opens channels in it, places it and hands it
// the video events of its pane. Interface thread only.

#include "core/roles/MapTargets.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"
#include "res/resource.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/Videowindowctrl1.h"
#include "toolkit/xSkinButton.h"

#include <string>

class CVideoBmp : public CLoadBmp
{
public:
    void LoadControls() override;
    // The four buttons enabled or not; "ptz" released.
    void EnableControls(BOOL enable);
    void ShowControls(BOOL show);

    CxSkinButton m_btnSend;
    CxSkinButton m_btnPtz;
    CxSkinButton m_btnTalk;
    CxSkinButton m_btnClose;
};

class CVideoDlg : public CDialog, public IMapVideoPopupRole
{
public:
    enum { IDD = IDD_VIDEO_DLG };
    // Requester of its requests: the map's answers pass through the map window.
    static constexpr int kRequester = 2;
    static constexpr int kWidth = 362;
    static constexpr int kHeight = 341;
    // Where the program's skin lies; empty: the executable's folder.
    static void SetProgramFolder(const CString& folder);

    CVideoDlg();
    ~CVideoDlg() override;

    uint32_t GetVideoWndHandle() override;
    void SetChannel(int channel, int stream, const char* deviceId) override;
    bool GetChannel(std::string* deviceId, int* channel, int* stream) const override;
    void CloseVideo() override;
    void PlaceWindow(int* x, int* y) override;
    void SaveWindowRect() override;
    void OnMsg(const tagLogicMsg& record) override;
    void ShowOpenError(int index) override;
    void UpdateControls() override;
    CVideowindowctrl1* GetVideoCtrl() override { return &m_Video; }
    // The device id and the channel + 1 as "%02d".
    bool GetTitleText(char* buffer, size_t size) const;

    // Handlers, also reached by tests.
    void DblClickVideowindowctrl2();
    void OnPtzMode();
    void OnVoiceTalk();
    void OnSendToMain();
    void WheelZoom(int delta);
    void OnClose();

    bool IsFullScreen() const { return m_bFullScreen != 0; }
    bool IsPtzMode() const { return m_bPtzMode != 0; }
    const CRect& GetSavedRect() const { return m_rcWindow; }
    CMenu& GetMenu() { return m_Menu; }
    CVideoBmp m_Skin;

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMoving(UINT nSide, LPRECT lpRect);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void OnFullScreen() { DblClickVideowindowctrl2(); }
    void OnRestoreScreen() { DblClickVideowindowctrl2(); }
    void OnCloseCommand() { OnClose(); }

private:
    void OnPaneEvent(int eventId, const CMarletArgs& args);
    // Hands what plays in the pane to the device state list.
    void SelectDevice();
    // Code 11 switches the pane's PTZ mode, any other code moves the camera (601).
    void PtzCommand(int code, int value);
    void LensZoom(int direction, int steps);
    bool IsPanePlaying();
    void Post(tagLogicMsg& request);
    // Whether the user controls the camera shown (PTZ, lens).
    bool MayControlCamera() const;
    void LeaveFullScreen();

    int m_bFullScreen = 0;
    CVideowindowctrl1 m_Video;
    char m_szDeviceId[128] = {};
    int m_nChannel = 0;
    int m_nStream = 0;
    int m_bHasChannel = 0;
    CRect m_rcClient;
    CRect m_rcWindow;
    CMenu m_Menu;
    int m_bPtzMode = 0;
};
