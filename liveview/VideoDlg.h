#pragma once

// CVideoDlg: the pop-up video window with one video window, which the map
// places beside a camera icon while it fills the monitor.

#include "core/roles/MapTargets.h"
#include "platform/marlet/MarletCtrl.h"
#include "platform/win/Dialog.h"

#include <string>

class CVideoDlg : public CDialog, public IMapVideoPopupRole
{
public:
    enum { IDD = 134 };
    enum : UINT { IDC_VIDEO_PANE = 1002 };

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

    const CRect& GetSavedRect() const { return m_rcSaved; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;

private:
    CMarletCtrl m_Video;
    std::string m_deviceId;
    int m_nChannel = 0;
    int m_nStream = 0;
    bool m_bOpen = false;
    CRect m_rcSaved;
};
