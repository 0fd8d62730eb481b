/*
 * Keeps the user's marked screens in m_links, keyed by MakeScreenKey, and the buttons in step with
 * them. A click carries the button's state into the map, and MarkScreen carries the map's state
 * back to a button.
 */
#include "alarm/engine/AlarmOutTvWnd.h"

#include "tvwall/TvWallRules.h"
#include "tvwall/VmsChannelButton.h"

#include <cstdlib>

BEGIN_MESSAGE_MAP(CAlarmOutTvWnd, CAlarmWallCell)
    ON_MESSAGE(WM_VMS_SCREEN_DOWN, &CAlarmOutTvWnd::OnScreenClicked)
END_MESSAGE_MAP()

CAlarmOutTvWnd::CAlarmOutTvWnd() : CAlarmWallCell(SLOT_ALARM_OUT_TV, TVWALL_PICTURE_ALARM_OUT) {}

CAlarmOutTvWnd::~CAlarmOutTvWnd() = default;

void CAlarmOutTvWnd::MarkScreen(const TvWallScreen& screen, CVmsChannelButton& button)
{
    button.SetSelected(m_links.count(MakeScreenKey(screen)) != 0);
}

LRESULT CAlarmOutTvWnd::OnScreenClicked(WPARAM wParam, LPARAM lParam)
{
    TvWallScreen* screen = FindScreen(static_cast<int>(wParam), static_cast<int>(lParam));
    if (!screen || !screen->button)
        return 0;
    const std::string key = MakeScreenKey(*screen);
    // The button's selected state decides: selected adds the link, unselected removes it. emplace
    // leaves a link already stored under the key as it is.
    if (screen->button->IsSelected())
        m_links.emplace(key, tagScreenLink{std::atoi(screen->sid), screen->index, 0});
    else
        m_links.erase(key);
    return 0;
}

int CAlarmOutTvWnd::IsLinkChanged() const
{
    // Only the keys are compared; the link values play no part.
    if (m_links.size() != m_reference.size())
        return 1;
    for (const auto& [key, link] : m_links)
        if (m_reference.count(key) == 0)
            return 1;
    for (const auto& [key, link] : m_reference)
        if (m_links.count(key) == 0)
            return 1;
    return 0;
}

void CAlarmOutTvWnd::ClearLinks()
{
    // With both maps empty IsLinkChanged returns 0 until a screen is marked again.
    m_links.clear();
    m_reference.clear();
    for (auto& [wallKey, wall] : m_walls)
        for (auto& [screenKey, screen] : wall.screens)
            if (screen.button && screen.button->IsSelected())
                screen.button->SetSelected(false);
    Invalidate(FALSE);
}
