/*
 * Keeps the PTZ panel in step with the selected window: its mode switches, tour button, preset and
 * cruise lists, and whether its controls work. Window events look up the channel playing in the
 * selected window, then either load that channel's data or reset the panel. m_shownKey names the
 * channel whose lists are on view and must be set before the cruise combo is filled, which reads
 * it. m_cruiseLock guards the cruise configurations and running tours, m_presetLock the presets;
 * they are recursive because methods that hold them call others that take them again.
 */
#include "liveview/PTZControlDlg.h"

#include "liveview/ManageDlg.h"
#include "platform/win/CodePage.h"
#include "core/language/InitLanguage.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Window indexes 0 to 99 are visited when all video closes or the panel is hidden; a window beyond
// them would keep its modes.
constexpr int kWindowCount = 100;

} // namespace

void CPTZControlDlg::Report(const std::string& error)
{
    // A preset file not read or not saved: the operator's to know.
    if (!error.empty())
        std::fprintf(stderr, "PTZ panel: %s\n", error.c_str());
}

// Changes only the panel's own flags and buttons. The windows keep their modes until ClearWndModes
// and a tour keeps its timer until StopCruise, so callers that mean to end those call them too.
void CPTZControlDlg::ResetModeButtons()
{
    m_nSimulate = 0;
    m_nPositioning = 0;
    m_nTourRunning = 0;
    SetModeLooks();
    SetTourButton(false);
}

void CPTZControlDlg::SetTourButton(bool running)
{
    CxSkinButton& button = PageButton(IDC_PTZ_CRUISE_RUN);
    button.m_bChecked = running ? TRUE : FALSE;
    button.m_strCaption = LangText(running ? L"Stop" : L"Start");
    // OnStartStopCruise chooses between start and stop by this flag, so it changes together with
    // the caption, even while the button has no window.
    m_nTourRunning = running ? 1 : 0;
    if (button.GetSafeHwnd())
        button.Invalidate(FALSE);
}

// The channel plays in the selected window: its modes, controls, presets,
// cruises and the tour button of its own tour. The cruise file is read when
// the channel has no configuration here yet, and always when asked (an
// import or a failed save may have left the file other than the copy here).
void CPTZControlDlg::RefreshPlaying(const tagChannelKey& key, bool readCruiseFile)
{
    CVideowindowctrl1* ctrl = VideoCtrl();
    const int index = Manage()->GetSelectedWnd();
    // A camera seen but not controlled leaves the panel's controls off.
    m_bControlsEnabled = MayControl(key) ? 1 : 0;
    m_nSimulate = ctrl->IsWndPtzSimulate(index) ? 1 : 0;
    m_nPositioning = ctrl->IsWndPositioning(index) ? 1 : 0;
    SetModeLooks();
    SetTourButtonFor(key);
    // Set before the cruise part below, because FillCruiseCombo lists the cruises of m_shownKey
    // and not of the key passed in here.
    m_shownKey = key;
    LoadPresetFile();
    std::lock_guard<std::recursive_mutex> cruise(m_cruiseLock);
    if (readCruiseFile || !m_cruiseConfigs.count(key))
        LoadCruiseFile();
    else
        FillCruiseCombo();
    UpdateControlStates();
}

void CPTZControlDlg::RefreshPanel()
{
    int index = -1;
    uint32_t pane = 0;
    if (!SelectedWnd(&index, &pane))
        return;
    // A playing pane whose stream gives no usable channel key changes nothing: the panel keeps
    // what it showed.
    if (IsPaneOpen(pane) && IsWndPlaying(pane)) {
        if (const std::optional<tagChannelKey> key = GetCurrentChannelKey())
            RefreshPlaying(*key, false);
        return;
    }
    if (IsPaneOpen(pane))
        ClearWndModes(index);
    m_bControlsEnabled = 0;
    ResetModeButtons();
    UpdateControlStates();
}

void CPTZControlDlg::ResetNoChannel()
{
    ResetModeButtons();
    if (m_cbxPreset.GetSafeHwnd())
        m_cbxPreset.SetCurSel(-1);
    if (m_cbxCruise.GetSafeHwnd())
        m_cbxCruise.SetCurSel(-1);
    m_bControlsEnabled = 0;
    // The presets are emptied only if a channel was on view, so m_shownKey is cleared after this
    // test. A tour of that channel is not stopped here and goes on by its timer.
    if (m_shownKey) {
        std::lock_guard<std::recursive_mutex> presets(m_presetLock);
        m_presets = {};
        FillPresetLists();
    }
    m_shownKey.reset();
    UpdateControlStates();
    Invalidate(FALSE);
}

void CPTZControlDlg::OnCurrentWndChanged(int stopFlag)
{
    std::lock_guard<std::recursive_mutex> refresh(m_refreshLock);
    int index = -1;
    uint32_t pane = 0;
    const std::optional<tagChannelKey> key = GetCurrentChannelKey();
    if (!key || !SelectedWnd(&index, &pane) || !(IsPaneOpen(pane) || IsWndPlaying(pane))) {
        ResetNoChannel();
        return;
    }
    CVideowindowctrl1* ctrl = VideoCtrl();
    m_nSimulate = ctrl->IsWndPtzSimulate(index) ? 1 : 0;
    m_nPositioning = ctrl->IsWndPositioning(index) ? 1 : 0;
    SetModeLooks();
    SetTourButtonFor(*key);
    m_bControlsEnabled = MayControl(*key) ? 1 : 0;
    UpdateControlStates();
    // An empty m_shownKey also counts as different, so the first channel after a reset loads its
    // lists. For the same channel the lists stay, and only stopFlag has an effect.
    if (key != m_shownKey) {
        const std::optional<tagChannelKey> previous = m_shownKey;
        m_shownKey = key;
        LoadPresetFile();
        // StopCruise sets the tour button from m_shownKey. As that already names the new channel,
        // ending the old tour leaves the button telling of the new one.
        if (stopFlag && previous)
            StopCruise(*previous);
        // A hidden panel that goes from one channel to another neither reads nor lists cruises; a
        // visible one, or one that had no channel before, does.
        if (!(previous && !IsWindowVisible())) {
            std::lock_guard<std::recursive_mutex> cruise(m_cruiseLock);
            if (!m_cruiseConfigs.count(*key))
                LoadCruiseFile();
            else
                FillCruiseCombo();
        }
    } else if (stopFlag) {
        StopCruise(*key);
    }
    Invalidate(FALSE);
}

void CPTZControlDlg::RefreshForCurrentWnd()
{
    std::lock_guard<std::recursive_mutex> refresh(m_refreshLock);
    HideEditors();
    int index = -1;
    uint32_t pane = 0;
    const std::optional<tagChannelKey> key = GetCurrentChannelKey();
    const bool selected = SelectedWnd(&index, &pane);
    if (selected && IsPaneOpen(pane) && key) {
        RefreshPlaying(*key, true);
        return;
    }
    if (selected && IsPaneOpen(pane)) {
        // Open without a playing stream: the shown channel and its tour are lost.
        if (m_shownKey)
            StopCruise(*m_shownKey);
        ResetModeButtons();
        m_bControlsEnabled = 0;
        {
            std::lock_guard<std::recursive_mutex> presets(m_presetLock);
            m_presets = {};
            FillPresetLists();
        }
        m_shownKey.reset();
        UpdateControlStates();
        return;
    }
    ResetNoChannel();
}

void CPTZControlDlg::OnWndVideoClosed(uint32_t pane)
{
    int index = -1;
    uint32_t selected = 0;
    if (!SelectedWnd(&index, &selected) || selected != pane)
        return;
    HideEditors();
    if (IsPaneOpen(pane)) {
        // Both skins are covered, since a button of either may be repeating when the video goes.
        for (CPTZControlBackBmp* skin : {&m_skinDocked, &m_skinFull})
            for (CPtzButton* button : skin->PtzButtons())
                button->StopRepeat();
        ClearWndModes(index);
        if (m_shownKey)
            StopCruise(*m_shownKey);
    }
    // m_shownKey is kept, so if the same channel is found again OnCurrentWndChanged does not
    // reload its presets.
    ResetModeButtons();
    m_bControlsEnabled = 0;
    UpdateControlStates();
    Invalidate(FALSE);
}

void CPTZControlDlg::OnCurrentVideoStopped()
{
    int index = -1;
    uint32_t pane = 0;
    if (!SelectedWnd(&index, &pane) || !IsPaneOpen(pane))
        return;
    if (IsWndPlaying(pane))
        ClearWndModes(index);
    if (m_shownKey)
        StopCruise(*m_shownKey);
    ResetModeButtons();
    m_bControlsEnabled = 0;
    UpdateControlStates();
    Invalidate(FALSE);
}

void CPTZControlDlg::OnAllVideoClosed()
{
    if (IsWindowVisible()) {
        ResetModeButtons();
        m_bControlsEnabled = 0;
        UpdateControlStates();
        Invalidate(FALSE);
    }
    CVideowindowctrl1* ctrl = VideoCtrl();
    if (!ctrl)
        return;
    for (int index = 0; index < kWindowCount; ++index) {
        const uint32_t pane = ctrl->GetWndHandle(index);
        if (pane && IsPaneOpen(pane) && IsWndPlaying(pane))
            ClearWndModes(index);
    }
    StopAllCruises();
}

void CPTZControlDlg::OnChannelStreamStopped(const char* deviceId, int channel, int windowIndex)
{
    // The channel counts from 0 here, unlike the one OnCruiseList receives. A negative windowIndex
    // makes ClearWndModes take the selected window.
    StopCruise(MakeChannelKey(deviceId, channel));
    ClearWndModes(windowIndex);
}

// The switches follow the windows whose modes were just switched off, so the
// panel shown again does not claim a mode no window has.
void CPTZControlDlg::OnPanelHidden()
{
    // Comes first because it copies the selected window's modes into the panel's flags, which are
    // then zeroed below. The flag 1 ends the tour of the channel on view; tours of other channels
    // go on.
    OnCurrentWndChanged(1);
    for (int index = 0; index < kWindowCount; ++index)
        ClearWndModes(index);
    m_nSimulate = 0;
    m_nPositioning = 0;
    SetModeLooks();
}

// The pointer stays owned by the map and dies when the entry is replaced. The lock taken here ends
// on return, so a caller that works with the configuration holds m_cruiseLock itself, as
// SaveCruiseFile does.
CCruiseConfig* CPTZControlDlg::GetCruiseConfig(const tagChannelKey& key)
{
    std::lock_guard<std::recursive_mutex> cruise(m_cruiseLock);
    const auto it = m_cruiseConfigs.find(key);
    return it == m_cruiseConfigs.end() ? nullptr : it->second.get();
}

void CPTZControlDlg::LoadCruiseFile()
{
    tagChannelKey target;
    if (!GetCurrentTarget(&target))
        return;
    // The file is read into a fresh object, so a refused read cannot spoil the copy in use.
    auto config = std::make_unique<CCruiseConfig>();
    std::string error;
    const CPtzFiles::LoadResult read = Files().LoadCruises(target, *config, nullptr, &error);
    Report(error);
    std::lock_guard<std::recursive_mutex> cruise(m_cruiseLock);
    // A running tour keeps the configuration its cruise belongs to, and a
    // file that cannot be read leaves the copy here as it was.
    const bool keep = m_runningTours.count(target) || (read == CPtzFiles::kRefused && m_cruiseConfigs.count(target));
    // A refused read with no earlier copy still stores the new object. The channel then counts as
    // having a configuration, and RefreshPanel does not try the file again.
    if (!keep)
        m_cruiseConfigs[target] = std::move(config);
    FillCruiseCombo();
}

bool CPTZControlDlg::SaveCruiseFile()
{
    tagChannelKey target;
    if (!IsCurrentWndPlaying() || !GetCurrentTarget(&target))
        return false;
    std::lock_guard<std::recursive_mutex> cruise(m_cruiseLock);
    CCruiseConfig* config = GetCruiseConfig(target);
    std::string error;
    // False covers a channel without a configuration as well as a failed write; in the first case
    // the error stays empty and Report prints nothing.
    const bool saved = config && Files().SaveCruises(target, *config, &error);
    Report(error);
    return saved;
}

// Event 605: a channel's cruise XML (channel 1-based) replaces its configuration.
void CPTZControlDlg::OnCruiseList(const char* text, const char* deviceId, int channel)
{
    if (!deviceId || channel < 1)
        return;
    const tagChannelKey key = MakeChannelKey(deviceId, channel - 1);
    std::lock_guard<std::recursive_mutex> cruise(m_cruiseLock);
    // A running tour keeps the configuration its cruise belongs to.
    if (!text || m_runningTours.count(key))
        return;
    auto config = std::make_unique<CCruiseConfig>();
    config->LoadXml(text);
    m_cruiseConfigs[key] = std::move(config);
    // The combo is refilled from m_shownKey, so a list for another channel is stored without
    // appearing in it.
    if (IsCurrentWndOpen())
        FillCruiseCombo();
}
