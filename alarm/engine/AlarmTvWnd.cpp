/*
 * Keeps the user's choice of TV-wall screens, each with a number of windows. m_splits holds that
 * number by screen key and is left alone by ClearScreen: SetScreenLinks fills it, MarkScreen puts
 * it back on a button, clicks change it, and GetScreenLinks joins it with the selected buttons
 * into the setting. A marking click or a right click also picks the current screen, to which
 * SetCurrentScreenSplit applies.
 */
#include "alarm/engine/AlarmTvWnd.h"

#include "tvwall/TvWallRules.h"
#include "tvwall/VmsChannelButton.h"

#include <cstdlib>

namespace {

constexpr int kDefaultSplit = 4;

} // namespace

BEGIN_MESSAGE_MAP(CAlarmTvWnd, CAlarmWallCell)
    ON_MESSAGE(WM_VMS_SCREEN_DOWN, &CAlarmTvWnd::OnScreenClicked)
    ON_MESSAGE(WM_VMS_SCREEN_RIGHT_DOWN, &CAlarmTvWnd::OnScreenRightClick)
END_MESSAGE_MAP()

CAlarmTvWnd::CAlarmTvWnd() : CAlarmWallCell(SLOT_ALARM_TV, TVWALL_PICTURE_GLOBAL_ALARM) {}

CAlarmTvWnd::~CAlarmTvWnd() = default;

void CAlarmTvWnd::ShowSplit(int windows)
{
    if (auto* owner = dynamic_cast<IAlarmSplitButtonOwner*>(GetParent()))
        owner->SetSplitButtons(windows);
}

void CAlarmTvWnd::ClearScreen(CVmsChannelButton& button)
{
    button.SetLinkIndex(-1);
}

void CAlarmTvWnd::MarkScreen(const TvWallScreen& screen, CVmsChannelButton& button)
{
    const auto split = m_splits.find(MakeScreenKey(screen));
    if (split == m_splits.end())
        return;
    button.SetSelected(true);
    button.SetLinkIndex(split->second);
}

LRESULT CAlarmTvWnd::OnScreenClicked(WPARAM wParam, LPARAM lParam)
{
    TvWallScreen* screen = FindScreen(static_cast<int>(wParam), static_cast<int>(lParam));
    if (!screen || !screen->button)
        return 0;
    const std::string key = MakeScreenKey(*screen);
    // The button's state at this point decides. Selected, the screen becomes current and starts
    // with 4 windows, whatever split it had; otherwise its split is forgotten and -1 on the button
    // stands for none.
    if (screen->button->IsSelected()) {
        m_nCurrentWall = static_cast<int>(wParam);
        m_nCurrentScreen = static_cast<int>(lParam);
        ShowSplit(kDefaultSplit);
        m_splits[key] = kDefaultSplit;
        screen->button->SetLinkIndex(kDefaultSplit);
    } else if (m_splits.erase(key) != 0) {
        ShowSplit(0);
        screen->button->SetLinkIndex(-1);
    }
    return 0;
}

LRESULT CAlarmTvWnd::OnScreenRightClick(WPARAM wParam, LPARAM lParam)
{
    TvWallScreen* screen = FindScreen(static_cast<int>(wParam), static_cast<int>(lParam));
    if (!screen || !screen->button)
        return 0;
    // The screen becomes current even when unmarked; SetCurrentScreenSplit then ignores it.
    m_nCurrentWall = static_cast<int>(wParam);
    m_nCurrentScreen = static_cast<int>(lParam);
    const auto split = m_splits.find(MakeScreenKey(*screen));
    if (screen->button->IsSelected() && split != m_splits.end())
        ShowSplit(split->second);
    return 0;
}

void CAlarmTvWnd::SetCurrentScreenSplit(int split)
{
    TvWallScreen* screen = FindScreen(m_nCurrentWall, m_nCurrentScreen);
    // Without both a mark and an entry the split is dropped, so this cannot mark a screen.
    if (!screen || !screen->button || !screen->button->IsSelected())
        return;
    const auto found = m_splits.find(MakeScreenKey(*screen));
    if (found == m_splits.end())
        return;
    found->second = split;
    screen->button->SetLinkIndex(split);
}

void CAlarmTvWnd::SetScreenLinks(const std::vector<tagAlarmTvScreen>& screens)
{
    // Replaces the old choice; of two entries for one screen the last wins. No button is touched
    // here.
    m_splits.clear();
    for (const tagAlarmTvScreen& screen : screens)
        m_splits[MakeScreenKey(screen.devid, screen.chlindex)] = screen.wndnum;
}

void CAlarmTvWnd::GetScreenLinks(std::vector<tagAlarmTvScreen>& screens) const
{
    screens.clear();
    for (const auto& [wallKey, wall] : m_walls)
        for (const auto& [screenKey, screen] : wall.screens) {
            // Only a selected, enabled button with a known split is stored, so an entry in
            // m_splits alone is not enough.
            if (!screen.button || !screen.button->IsSelected() || !screen.button->IsWindowEnabled())
                continue;
            const auto split = m_splits.find(MakeScreenKey(screen));
            if (split == m_splits.end())
                continue;
            tagAlarmTvScreen link;
            link.devid = std::atoi(screen.sid);
            link.chlindex = screen.index;
            link.wndnum = split->second;
            screens.push_back(link);
        }
}
