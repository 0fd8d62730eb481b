#pragma once

// The live view's main panel as the event routing finds it, answering
// nothing: a test overrides only the calls its window asks of the panel.

#include "core/roles/RoutedWindows.h"
#include "platform/win/CString.h"
#include "platform/win/Wnd.h"

class CManagePanelStub : public CWnd, public IManageDlgRouting
{
public:
    void OnStreamEvent(tagLogicMsg&, int) override {}
    void UpdateWndToolBar() override {}
    void OnChannelAlarm(const char*, int, int) override {}
    void OpenChannelInWindow(int, int) override {}
    void RefreshPlayingWnds() override {}
    void ReopenDeviceVideos(const char*) override {}
    void OnConfigInfoResult(int, int, int, int) override {}
    void OnTvWallConfig(const void*, int) override {}
    void ReloadTvWallConfig() override {}
    void LayoutControls() override {}
    void OnVoiceTalkResult(int, bool, bool, const char*, int) override {}
    bool GetChannelDisplayName(const char*, int, int, CString*, CString*) override { return false; }
    void OnFaceDetectShow(tagLogicMsg&) override {}
    IFaceShowDlgRouting* GetFaceShow() override { return nullptr; }
};
