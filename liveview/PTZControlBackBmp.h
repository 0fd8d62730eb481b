#pragma once

// CPTZControlBackBmp: one look of the PTZ panel (docked or full screen), its
// skin and the controls drawn from it. Both looks exist at all times; the
// panel shows the controls of the current one.

#include "liveview/PtzButton.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/SkinSlider.h"
#include "toolkit/StaticEx.h"
#include "toolkit/xSkinButton.h"

#include <array>

class CPTZControlBackBmp : public CLoadBmp
{
public:
    static constexpr int kPtzButtonCount = 14;

    void LoadControls() override;
    // Shows or hides every control of this look.
    void ShowControls(bool show);
    // The fourteen repeating buttons, directions then lens, as created.
    std::array<CPtzButton*, kPtzButtonCount> PtzButtons();
    // The tab of a page (0 presets, 1 cruise, 2 aux).
    CxSkinButton& Tab(int page);

    CxSkinButton m_btnSimulate;
    CxSkinButton m_btnPosition;
    CPtzButton m_btnUp;
    CPtzButton m_btnLeft;
    CPtzButton m_btnDown;
    CPtzButton m_btnRight;
    CPtzButton m_btnLeftUp;
    CPtzButton m_btnLeftDown;
    CPtzButton m_btnRightDown;
    CPtzButton m_btnRightUp;
    CPtzButton m_btnZoomIn;
    CPtzButton m_btnZoomOut;
    CPtzButton m_btnFocusAdd;
    CPtzButton m_btnFocusReduce;
    CPtzButton m_btnIrisAdd;
    CPtzButton m_btnIrisReduce;
    CStaticEx m_stSpeed;
    CStaticEx m_stZoom;
    CStaticEx m_stFocus;
    CStaticEx m_stIris;
    CSkinSlider m_slSpeed;
    CxSkinButton m_btnTabPreset;
    CxSkinButton m_btnTabCruise;
    CxSkinButton m_btnTabAux;
    CxSkinButton m_btnClose;
    CStaticEx m_stTitle;
};
