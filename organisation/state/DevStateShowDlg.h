#pragma once

#include "core/roles/RoutedWindows.h"
#include "organisation/state/DevStateLayout.h"
#include "platform/win/Dialog.h"
#include "res/resource.h"
#include "toolkit/StaticEx.h"
#include "toolkit/xSkinButton.h"

// The control block of the lamp panel.
struct DevStateSkin
{
    CStaticEx titleLabel;
    // Two further labels the panel never creates.
    CStaticEx unusedLabels[2];
    CStaticEx sectionLabels[DevStateLayout::kSections];
    CxSkinButton deviceLamps[DevStateLayout::kDeviceLamps];
    // Per section (recording, motion, cover, loss, external alarm); lamp j is channel j + 1.
    CxSkinButton channelLamps[DevStateLayout::kSections][DevStateLayout::kChannels];

    void HideChannelLamps();
    // Every lamp disabled and unlit.
    void SwitchAllLampsOff();
};

// The device state lamp panel of the live view: the last state report of a
// device as lamps (disk error, disk full, voice talk, and per channel
// recording, motion, cover, loss and external alarm). It asks for reports of
// the live view's current device for a while after it changes, and of all
// devices every minute. Window-table slot 40.
class CDevStateShowDlg : public CDialog, public IDevStateShowDlgRouting
{
public:
    enum { IDD = IDD_DEV_STATE_SHOW };
    static constexpr UINT_PTR kPollTimer = 1;
    static constexpr UINT kPollPeriodMs = 60000;
    static constexpr int kDevicePolls = 60;

    explicit CDevStateShowDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Recording, motion detection, video cover, video loss, external alarm.
    void LayoutSections(const LampSwitchArray& switches) override;
    void RefreshDevice(const char* deviceId) override;
    // A report block of event 421, or null; without apply the lamps go off.
    void ShowDeviceState(const void* report, int apply) override;

    DevStateSkin& Skin() { return m_skin; }
    int VisibleSections() const { return m_visibleSections; }
    const char* PollDeviceId() const { return m_pollDeviceId; }
    int PollCount() const { return m_pollCount; }

protected:
    DECLARE_MESSAGE_MAP()

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnTimer(UINT_PTR nIDEvent);

private:
    void CreateStateLabel(const RECT& rect, COLORREF color, CStaticEx& label, const CString& text);
    void CreateStateLamp(int row, CDC* pDC);
    void PaintStateBackground(CDC* pDC, int height);
    void PollAllDevices();
    void SetLamp(CxSkinButton& lamp, int32_t state, bool channelLamp);
    CxSkinButton& LampOfRow(int row);

    DevStateSkin m_skin;
    int m_visibleSections = DevStateLayout::kSections;
    char m_pollDeviceId[32] = {};
    int m_pollCount = 0;
};
