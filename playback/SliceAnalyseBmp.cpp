/*
 * Creates the controls of the slice page from sections of the skin's ini file, with the owner
 * window as their parent. Each control is created before its caption, colour, tip or range is set.
 * The section names for labels, flags and previews are derived from a key or a running number, so
 * the ini file, the arrays and the loops have to agree. The slice windows get their real places
 * later, from the dialog.
 */
#include "playback/SliceAnalyseBmp.h"

#include "core/language/InitLanguage.h"
#include "playback/SliceAnalyseIds.h"

namespace {

constexpr LPCTSTR kButtons = L"MainButtons";
constexpr LPCTSTR kCombo = L"Combo";
constexpr LPCTSTR kStatics = L"StaticText";
constexpr LPCTSTR kSlider = L"Slider";

// The window is created first because the tip and the hiding act on it. The caption starts out
// white, and a null tip means none is set.
void MakeButton(CLoadBmp& skin, LPCTSTR name, CxSkinButton& button, UINT id, LPCTSTR tip, bool shown)
{
    skin.CreateSkinButton(name, kButtons, skin.GetIniPath(), &button, id);
    button.m_clrCaption = RGB(255, 255, 255);
    if (tip)
        button.SetToolTipText(LangText(tip));
    if (!shown)
        button.ShowWindow(SW_HIDE);
}

// A window a picture is drawn into: a plain static, so the device service's
// frames show in it.
void MakePictureWindow(CLoadBmp& skin, LPCTSTR name, CStatic& window)
{
    const CRect rect = CLoadBmp::ReadControlRect(name, kStatics, skin.GetIniPath());
    window.Create(L"", WS_CHILD | WS_VISIBLE, rect, skin.GetOwner());
}

} // namespace

void CSliceAnalyseBmp::LoadControls()
{
    // The controls are children of the owner, so without one there is nothing to create them in.
    if (!GetOwner())
        return;
    MakeButton(*this, L"StartAnalyse", m_btnStart, IDC_SLICE_START, nullptr, true);
    m_btnStart.SetText(LangText(L"Slice"));
    MakeButton(*this, L"Mute", m_btnMute, IDC_SLICE_MUTE, L"Mute", false);
    MakeButton(*this, L"Snapshot", m_btnSnapshot, IDC_SLICE_SNAPSHOT, L"Snapshot", true);
    MakeButton(*this, L"Pause", m_btnPause, IDC_SLICE_PAUSE, L"Pause", true);
    MakeButton(*this, L"Play", m_btnPlay, IDC_SLICE_PLAY, L"Play", true);
    MakeButton(*this, L"Fast", m_btnFast, IDC_SLICE_FAST, L"Fast", true);
    MakeButton(*this, L"Slow", m_btnSlow, IDC_SLICE_SLOW, L"Slow", true);
    MakeButton(*this, L"NextF", m_btnNextFrame, IDC_SLICE_NEXT_FRAME, L"FrameForward", true);
    MakeButton(*this, L"Stop", m_btnStop, IDC_SLICE_STOP, L"Stop", true);
    MakeButton(*this, L"Exit", m_btnExit, IDCANCEL, nullptr, false);
    m_btnExit.SetText(L"Exit");
    // This has to follow MakeButton, which sets the caption colour to white.
    m_btnExit.m_clrCaption = 0xB3B3B3;
    MakePictureWindow(*this, L"PlayWnd", m_playWnd);
    CreateSkinCombo(L"BeforTime", kCombo, GetIniPath(), IDC_SLICE_BEFORE, 1, &m_before);
    CreateSkinCombo(L"AfterTime", kCombo, GetIniPath(), IDC_SLICE_AFTER, 1, &m_after);
    CreateSkinCombo(L"Interval", kCombo, GetIniPath(), IDC_SLICE_INTERVAL, 1, &m_interval);
    // Each key serves twice, as the ini section and as the text to translate. Its order is that of
    // m_labels, and the two must have the same length.
    static const LPCTSTR kLabelKeys[] = {L"Before", L"After", L"Interval", L"Time"};
    for (size_t i = 0; i < m_labels.size(); ++i) {
        CreateSkinStatic(kLabelKeys[i], kStatics, GetIniPath(), &m_labels[i]);
        m_labels[i].SetText(LangText(kLabelKeys[i]));
    }
    for (int i = 0; i < kStrip; ++i) {
        CString name;
        // Sections count from 1 and the arrays from 0: FlagTime1 and FlagNum1 belong to index 0.
        name.Format(L"FlagTime%d", i + 1);
        CreateSkinStatic(name, kStatics, GetIniPath(), &m_timeLabels[i]);
        name.Format(L"FlagNum%d", i + 1);
        CreateSkinStatic(name, kStatics, GetIniPath(), &m_numberLabels[i]);
    }
    for (size_t i = 0; i < m_previews.size(); ++i) {
        CString name;
        name.Format(L"ZoomWnd%d", static_cast<int>(i) + 1);
        MakePictureWindow(*this, name, m_previews[i]);
    }
    // All the slice windows read the same rectangle and so start on top of each other, until the
    // dialog's PlaceSliceWindows spreads the first of them along the strip and hides the rest.
    for (CStatic& slice : m_slices)
        MakePictureWindow(*this, L"NormalWnd", slice);
    m_slider.CreateSkinSlider(this, L"PlayControl", kSlider, GetIniPath(), IDC_SLICE_SLIDER);
    if (m_slider.GetSafeHwnd())
        m_slider.SetRange(0, 100);
    MakeButton(*this, L"Left", m_btnLeft, IDC_SLICE_STRIP_BACK, L"LastOne", true);
    MakeButton(*this, L"Right", m_btnRight, IDC_SLICE_STRIP_FORWARD, L"NextOne", true);
}
