#pragma once

// CAlarmOutTvWnd: the TV-wall cell of the alarm output page. The user marks
// screens without a split; the linkage rule editor asks whether the marks
// changed and clears them. Registered in slot 31, requester kind 3 of
// request 904.

#include "alarm/engine/AlarmWallCell.h"

#include <map>
#include <string>

class CAlarmOutTvWnd : public CAlarmWallCell
{
public:
    struct tagScreenLink
    {
        int32_t serverId = 0;
        int32_t screenIndex = 0;
        int32_t reserved = 0;
    };
    using LinkMap = std::map<std::string, tagScreenLink>;

    CAlarmOutTvWnd();
    ~CAlarmOutTvWnd() override;

    // 1 when the marks differ from the reference marks, else 0.
    int IsLinkChanged() const;
    // Both maps emptied, every marked button unmarked.
    void ClearLinks();
    const LinkMap& Links() const { return m_links; }

    LRESULT OnScreenClicked(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
    void MarkScreen(const TvWallScreen& screen, CVmsChannelButton& button) override;
    void ClearScreen(CVmsChannelButton&) override {}

private:
    LinkMap m_links;
    LinkMap m_reference;
};
