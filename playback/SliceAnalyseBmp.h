/*
 * Holds the page's controls as public members, which LoadControls creates and the dialog then
 * moves, shows, labels and enables directly.
 */
#pragma once

// The slice analysis page's skin ("SliceAnalyse.ini"): it creates every
// control of the page, in the order the page relies on.

#include "toolkit/LoadBmp.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/SkinSlider.h"
#include "toolkit/StaticEx.h"
#include "toolkit/xSkinButton.h"
#include "platform/win/Static.h"

#include <array>

class CSliceAnalyseBmp : public CLoadBmp
{
public:
    // The dialog indexes m_slices up to slice::kMaxSlices and the label arrays up to
    // slice::kStripSize, so these two counts must not be smaller than those.
    static constexpr int kSliceWindows = 20;
    static constexpr int kStrip = 8;
    void LoadControls() override;

    CxSkinButton m_btnStart;
    CxSkinButton m_btnMute;
    CxSkinButton m_btnSnapshot;
    CxSkinButton m_btnPause;
    CxSkinButton m_btnPlay;
    CxSkinButton m_btnFast;
    CxSkinButton m_btnSlow;
    CxSkinButton m_btnNextFrame;
    CxSkinButton m_btnStop;
    CxSkinButton m_btnExit;
    CStatic m_playWnd;
    CSkinCbx m_before;
    CSkinCbx m_after;
    CSkinCbx m_interval;
    std::array<CStaticEx, 4> m_labels;
    std::array<CStaticEx, kStrip> m_timeLabels;
    std::array<CStaticEx, kStrip> m_numberLabels;
    // The dialog's OnCtlColor names these three one by one to give them the picture background.
    std::array<CStatic, 3> m_previews;
    std::array<CStatic, kSliceWindows> m_slices;
    CSkinSlider m_slider;
    CxSkinButton m_btnLeft;
    CxSkinButton m_btnRight;
};
