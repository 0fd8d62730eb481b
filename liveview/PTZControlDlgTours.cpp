/*
 * Runs cruise tours: a camera is sent from preset to preset, staying at each for the point's time.
 * StartCruise records the tour in m_runningTours under its channel and plays the first point, and
 * each timer tick plays the next until StopCruise erases the entry. Tours are kept per channel, so
 * several can run while the panel shows one of them. A tour points into its channel's
 * configuration, so that configuration must not be replaced before the tour ends.
 */
#include "liveview/PTZControlDlg.h"

#include "core/language/InitLanguage.h"
#include "liveview/CuriseDlg.h"
#include "liveview/ManageDlg.h"
#include "platform/win/CodePage.h"

#include <cwchar>
#include <vector>

namespace {

// The leading number of a combo entry "%d  %s"; 0 without digits.
int LeadingNumber(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

CString CruiseEntry(const CCruise& cruise)
{
    CString text;
    // The number comes first because LeadingNumber reads it back to find the cruise: id 3 named
    // Gate becomes "3  Gate", which gives 3 again.
    text.Format(L"%d  %s", cruise.GetId(), kavo::ToWide(cruise.GetName()).c_str());
    return text;
}

} // namespace

bool CPTZControlDlg::IsTourRunning(const tagChannelKey& key)
{
    std::lock_guard<std::recursive_mutex> cruise(m_cruiseLock);
    return m_runningTours.count(key) != 0;
}

int CPTZControlDlg::GetRunningCruiseId(const tagChannelKey& key)
{
    std::lock_guard<std::recursive_mutex> cruise(m_cruiseLock);
    const auto it = m_runningTours.find(key);
    // -1 means no tour, so callers test for 0 or more.
    return it == m_runningTours.end() || !it->second.cruise ? -1 : it->second.cruise->GetId();
}

void CPTZControlDlg::SetTourButtonFor(const tagChannelKey& key)
{
    SetTourButton(IsTourRunning(key));
}

CCruiseConfig* CPTZControlDlg::GetCurrentCruiseConfig()
{
    const std::optional<tagChannelKey> key = GetCurrentChannelKey();
    return key ? GetCruiseConfig(*key) : nullptr;
}

bool CPTZControlDlg::RestoreCurrentCruiseConfig(const char* xml)
{
    const std::optional<tagChannelKey> key = GetCurrentChannelKey();
    if (!key || !xml)
        return false;
    std::lock_guard<std::recursive_mutex> cruise(m_cruiseLock);
    // The tour holds a pointer to a cruise of the old configuration, so it ends before the
    // assignment below frees that configuration.
    StopCruise(*key);
    auto config = std::make_unique<CCruiseConfig>();
    config->LoadXml(xml);
    m_cruiseConfigs[*key] = std::move(config);
    FillCruiseCombo();
    return true;
}

void CPTZControlDlg::FillCruiseCombo()
{
    if (!m_cbxCruise.GetSafeHwnd())
        return;
    std::lock_guard<std::recursive_mutex> lock(m_cruiseLock);
    // Emptied before the checks, so a panel without a channel or configuration shows no cruises
    // from the previous one.
    m_cbxCruise.ResetContent();
    if (!m_shownKey)
        return;
    CCruiseConfig* config = GetCruiseConfig(*m_shownKey);
    if (!config)
        return;
    const int running = GetRunningCruiseId(*m_shownKey);
    // The position of the walk is kept inside the configuration, so a second walk over it must not
    // start within this loop.
    for (CCruise* cruise = config->FirstCruise(); cruise; cruise = config->NextCruise())
        m_cbxCruise.InsertByNumber(CruiseEntry(*cruise));
    // Emptying the list dropped the selection; this puts the running cruise back.
    if (running >= 0)
        OnCruiseSelChange();
    // The open editor shows the same cruises, unless it is in the middle of a change.
    if (CCuriseDlg* editor = GetCuriseDlg(); editor && editor->GetSafeHwnd() && editor->GetPendingOperation() == 0)
        editor->FillCruiseList();
}

// While the shown channel's tour runs its cruise stays the chosen one.
void CPTZControlDlg::OnCruiseSelChange()
{
    std::lock_guard<std::recursive_mutex> cruise(m_cruiseLock);
    if (!m_shownKey || !m_cbxCruise.GetSafeHwnd())
        return;
    const int running = GetRunningCruiseId(*m_shownKey);
    if (running < 0)
        return;
    // With cruise 4 running, the entry that begins with 4 is selected again whatever the user
    // picked. Without a tour the method returns earlier and the user's choice stands.
    for (int item = 0; item < m_cbxCruise.GetCount(); ++item) {
        CString text;
        m_cbxCruise.GetLBText(item, text);
        if (LeadingNumber(text) == running) {
            m_cbxCruise.SetCurSel(item);
            return;
        }
    }
}

void CPTZControlDlg::OnStartStopCruise()
{
    if (m_nTourRunning) {
        if (const std::optional<tagChannelKey> key = GetCurrentChannelKey())
            StopCruise(*key);
        return;
    }
    if (!m_cbxCruise.GetSafeHwnd() || m_cbxCruise.GetCurSel() < 0) {
        MessageBox(LangText(L"please select an item!"), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
        return;
    }
    StartCruise();
}

void CPTZControlDlg::StartCruise()
{
    const std::optional<tagChannelKey> key = GetCurrentChannelKey();
    // A tour moves the camera: none on a camera the user does not control.
    if (key && !MayControl(*key))
        return;
    SetTourButton(true);
    const int selected = m_cbxCruise.GetSafeHwnd() ? m_cbxCruise.GetCurSel() : -1;
    if (selected < 0 || !key)
        return;
    CString text;
    m_cbxCruise.GetLBText(selected, text);
    std::lock_guard<std::recursive_mutex> cruiseLock(m_cruiseLock);
    CCruiseConfig* config = GetCruiseConfig(*key);
    CCruise* cruise = config ? config->FindCruiseById(LeadingNumber(text)) : nullptr;
    if (!cruise)
        return;
    tagRunningTour tour{cruise, {}};
    {
        // Cruise before preset: the only place both are held.
        std::lock_guard<std::recursive_mutex> presetLock(m_presetLock);
        // The numbers are copied because m_presets follows the channel on view, while the tour
        // goes on when another window is selected.
        for (const auto& [number, record] : m_presets.presets)
            tour.presets.insert(number);
    }
    // A point whose preset the channel lacks leaves the cruise for good.
    std::vector<int> lost;
    // The ids are collected first and deleted afterwards, since deleting during the walk would
    // disturb its position. With presets 1, 2 and 5 and points on codes 1, 3 and 5, the point on 3
    // goes. The change is made in memory; no file is written here.
    for (tagCruisePoint* point = cruise->FirstPoint(); point; point = cruise->NextPoint())
        if (!tour.presets.count(point->code))
            lost.push_back(point->pointId);
    for (const int pointId : lost)
        cruise->DeletePoint(pointId);
    // A timer left by an earlier tour of this channel would advance the new one too soon. The tour
    // is stored before its first point is run, because RunCruisePoint looks it up.
    KillTourTimer(*key);
    m_runningTours[*key] = std::move(tour);
    RunCruisePoint(*key, cruise->FirstRunPoint());
}

tagCruisePoint* CPTZControlDlg::NextPlayablePoint(const tagChannelKey& key)
{
    // at() throws for an unknown channel, so callers make sure the tour exists and hold
    // m_cruiseLock.
    tagRunningTour& tour = m_runningTours.at(key);
    // At most one try per point, so the search ends even if no preset is available: a cruise of
    // three points gives up after three.
    for (std::size_t tried = 0; tried < tour.cruise->GetPointCount(); ++tried) {
        tagCruisePoint* point = tour.cruise->NextRunPoint();
        if (point && tour.presets.count(point->code))
            return point;
    }
    return nullptr;
}

void CPTZControlDlg::RunCruisePoint(const tagChannelKey& key, tagCruisePoint* point)
{
    const auto it = m_runningTours.find(key);
    if (it == m_runningTours.end())
        return;
    if (point && !it->second.presets.count(point->code))
        point = NextPlayablePoint(key);
    if (!point)
        return;
    GotoPresetForTour(key, point->code);
    // The stay is in seconds and the timer in milliseconds, so 5 becomes 5000. Without a point the
    // method has returned, and no timer is set.
    SetTimer(m_tourTimers.IdOf(key), static_cast<UINT>(point->stay) * 1000u);
}

// The tour's own device and channel, whichever window is selected now.
void CPTZControlDlg::GotoPresetForTour(const tagChannelKey& key, int preset)
{
    CManageDlg* manage = Manage();
    if (!manage || manage->GetSelectedWnd() < 0)
        return;
    Post(BuildGotoPresetRequest(key, preset, ""));
}

void CPTZControlDlg::KillTourTimer(const tagChannelKey& key)
{
    if (GetSafeHwnd())
        KillTimer(m_tourTimers.IdOf(key));
}

void CPTZControlDlg::OnTimer(UINT_PTR nIDEvent)
{
    std::lock_guard<std::recursive_mutex> cruise(m_cruiseLock);
    tagChannelKey key;
    // A tick already queued when its tour was stopped still arrives; the lookup in m_runningTours
    // discards it.
    if (nIDEvent < kFirstTourTimer || !m_tourTimers.KeyOf(static_cast<unsigned>(nIDEvent), &key)
        || !m_runningTours.count(key))
        return;
    // Windows timers repeat, so the old one is removed before the next point sets its own
    // interval.
    KillTimer(nIDEvent);
    RunCruisePoint(key, NextPlayablePoint(key));
}

void CPTZControlDlg::StopCruise(const tagChannelKey& key)
{
    {
        std::lock_guard<std::recursive_mutex> cruise(m_cruiseLock);
        // The timer is killed only if a tour was erased. For a channel without one, the call just
        // refreshes the button.
        if (m_runningTours.erase(key))
            KillTourTimer(key);
    }
    // The button tells of the shown channel, which may run a tour of its own.
    if (m_shownKey)
        SetTourButtonFor(*m_shownKey);
    else
        SetTourButton(false);
}

void CPTZControlDlg::StopAllCruises()
{
    std::lock_guard<std::recursive_mutex> cruise(m_cruiseLock);
    // A copy: StopCruise erases the entry the key would refer to.
    while (!m_runningTours.empty())
        StopCruise(tagChannelKey(m_runningTours.begin()->first));
}

void CPTZControlDlg::CruiseFromBoard(int cruiseNumber, int stopFlag)
{
    {
        std::lock_guard<std::recursive_mutex> cruise(m_cruiseLock);
        for (const auto& [key, tour] : m_runningTours)
            if (tour.cruise && tour.cruise->GetId() == cruiseNumber) {
                // The key is copied because StopCruise erases the entry it refers to. The loop
                // must end here, since its iterator is no longer valid.
                StopCruise(tagChannelKey(key));
                break;
            }
    }
    m_nTourRunning = 0;
    RefreshPanel();
    // Above, cruiseNumber was compared with cruise ids; from here it is a position in the combo
    // counted from 1. Number 3 needs at least three entries and selects item 2.
    if (stopFlag != 0 || cruiseNumber < 1 || !m_cbxCruise.GetSafeHwnd() || m_cbxCruise.GetCount() < cruiseNumber)
        return;
    m_cbxCruise.SetCurSel(cruiseNumber - 1);
    StartCruise();
    // Sets the button again from the tours that are really running.
    RefreshPanel();
}
