#pragma once

// CAlarmTvWnd: the TV-wall cell of the global alarm settings' TV-wall page.
// The user marks screens of a wall and gives each marked screen a split (the
// number of its windows); the marked screens become the TV-wall setting.
// Registered in slot 30, requester kind 2 of request 904.

#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/AlarmWallCell.h"

#include <map>
#include <string>
#include <vector>

// The parent's split buttons, shown for the screen the user picked.
class IAlarmSplitButtonOwner
{
public:
    virtual ~IAlarmSplitButtonOwner() = default;
    // 1, 4, 9, 16, 25, 36 (64 and 100 too): that split marked; else none.
    virtual void SetSplitButtons(int windows) = 0;
};

class CAlarmTvWnd : public CAlarmWallCell
{
public:
    CAlarmTvWnd();
    ~CAlarmTvWnd() override;

    // The marked screens and their splits, as the setting stores them.
    void SetScreenLinks(const std::vector<tagAlarmTvScreen>& screens);
    void GetScreenLinks(std::vector<tagAlarmTvScreen>& screens) const;
    // The current screen, when marked and known, takes that split.
    void SetCurrentScreenSplit(int split);

    const std::map<std::string, int>& SplitMap() const { return m_splits; }
    int GetCurrentWall() const { return m_nCurrentWall; }
    int GetCurrentScreen() const { return m_nCurrentScreen; }

    LRESULT OnScreenClicked(WPARAM wParam, LPARAM lParam);
    LRESULT OnScreenRightClick(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()
    void MarkScreen(const TvWallScreen& screen, CVmsChannelButton& button) override;
    void ClearScreen(CVmsChannelButton& button) override;

private:
    void ShowSplit(int windows);

    int m_nCurrentWall = -1;
    int m_nCurrentScreen = -1;
    std::map<std::string, int> m_splits;
};
