#pragma once

// CColorDlg: brightness, contrast, saturation and hue of one live channel,
// read from the device service when it is pointed at the channel and written
// back at every slider move. The live-view panel opens it for the selected
// window and points it at another window's channel on a click; closing
// destroys the window (the next opening creates it again).

#include "core/roles/LiveViewTargets.h"
#include "platform/win/Dialog.h"
#include "platform/win/SliderCtrl.h"
#include "res/resource.h"

#include <array>

// The device takes colour values from 20 to 80 only; the dialog shows 0..100.
int ClampColorForDevice(int value);

inline constexpr int kColorDefault = 50;

class CColorDlg : public CDialog, public IColorDlgLiveTarget
{
public:
    enum { IDD = IDD_COLOR };
    // Brightness, contrast, saturation, hue.
    using Values = std::array<int, 4>;

    CColorDlg();
    ~CColorDlg() override;

    // Creates the window hidden (when it has none) as a pop-up of the parent.
    BOOL CreateHidden(CWnd* pParent);
    // Points the dialog at a channel and clears the no-target flag.
    void SetTarget(const char* deviceId, int channel);
    // The channel's colour read from the device onto the sliders.
    void ReadColor();

    bool ServesChannel() const override { return m_bNoTarget == 0 && GetSafeHwnd(); }
    void OnClose() override;

    const Values& GetReadValues() const { return m_read; }
    const Values& GetShownValues() const { return m_shown; }
    const char* GetTargetDevice() const { return m_deviceId; }
    int GetTargetChannel() const { return m_nChannel; }

    void OnDefault();
    void OnRestore();

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override { OnClose(); }
    void OnOK() override {}
    void OnDestroy();
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

private:
    void ShowValues(const Values& values);
    void WriteColor();

    std::array<CSliderCtrl, 4> m_sliders;
    char m_deviceId[32] = {};
    int m_nChannel = -1;
    Values m_read = {kColorDefault, kColorDefault, kColorDefault, kColorDefault};
    Values m_shown = m_read;
    int m_bNoTarget = 1;
};
