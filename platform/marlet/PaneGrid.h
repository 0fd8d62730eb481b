#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/marlet/SplitLayout.h"

constexpr int kMarletMaxPanes = 100;

// Images of the state icons a pane can show (the third argument of method 40).
enum EMarletIcon
{
    kIconPlay = 0,
    kIconRecord = 5,
    kIconTask = 6,
    kIconTalk = 7,
    kIconTalkRecord = 8,
    kIconLast = 31,
};

// What one pane shows and how it reacts; it moves with the pane when two panes are exchanged.
struct tagPaneState
{
    uint32_t handle = 0;      // the pane window's handle, the key of its streams; 0 = no pane
    bool idle = false;        // its stream stopped: the last picture is dropped
    bool rectMode = false;    // a dragged rectangle raises event 7
    bool ptzMode = false;     // the mouse steers the camera (event 9)
    std::wstring title;       // on-screen title (method 46)
    bool titleShown = false;
    std::wstring text;        // text shown in the middle of the pane (method 38)
    uint32_t icons = 0;       // bit n set: state icon image n is shown
    int taskIndex = -1;       // 0..63 while the pane is a window of a running task, else -1
};

// The panes of one control and which of them are shown: a window-free model that the
// control's window draws and that its methods change.
//
// Positions 0..99 are the window indexes of the methods. A layout of n panes shows the
// page of n consecutive positions from PageStart(); selecting a pane outside the page
// moves the page to begin at it, and a new count keeps the page when the current pane
// still lies in it, else the page begins at the current pane. Positions at or above
// MaxCount() have no pane (handle 0).
class CPaneGrid
{
public:
    CPaneGrid();

    tagPaneState& Pane(int index) { return m_panes[static_cast<size_t>(index)]; }
    const tagPaneState& Pane(int index) const { return m_panes[static_cast<size_t>(index)]; }
    static bool IsIndex(int index) { return index >= 0 && index < kMarletMaxPanes; }
    // Index of the pane with that handle, -1 when no pane has it.
    int IndexOf(uint32_t handle) const;

    int Count() const { return m_count; }
    int MaxCount() const { return m_maxCount; }
    int PageStart() const { return m_pageStart; }
    int Current() const { return m_current; }
    bool IsFullPane() const { return m_fullPane; }

    // Shows n panes (clamped to MaxCount()), a pane shown alone going back
    // into the grid; false when n is outside 1..100.
    bool SetCount(int n);
    // Limits the panes offered to n (1..100): later positions lose their panes' state.
    bool SetMaxCount(int n);
    // Makes a pane current, moving the page when it lies outside; false when no pane is there.
    bool Select(int index);
    void SetFullPane(bool on) { m_fullPane = on; }
    // Swaps the contents of two shown panes (their handles and streams go with them).
    bool Exchange(int a, int b);

    bool IsShown(int index) const;
    // Rectangle of a pane in a client area of that size; empty when it is not shown.
    tagPaneRect PaneRect(int index, int clientWidth, int clientHeight) const;
    // Index of the shown pane under a client point, -1 when none.
    int PaneAt(int x, int y, int clientWidth, int clientHeight) const;
    const CSplitLayout& Layout() const { return m_layout; }

private:
    void ClampPage();

    std::vector<tagPaneState> m_panes;
    int m_count = 1;
    int m_maxCount = kMarletMaxPanes;
    int m_pageStart = 0;
    int m_current = 0;
    bool m_fullPane = false;
    CSplitLayout m_layout{1};
};
