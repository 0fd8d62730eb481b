#pragma once

// What the save-as-task dialog of schemes/ asks of the live view: which video
// windows it shows, what each pane is, and which window of the running task a
// pane shows.

class CSchemeTask;

class ISaveToTaskView
{
public:
    virtual ~ISaveToTaskView() = default;
    // The first video window on the page, or -1.
    virtual int GetFirstVisibleWnd() = 0;
    // 1 while one window is shown enlarged, else the windows of the layout.
    virtual int GetShownWndCount() const = 0;
    // The pane handle of video window w; 0 for none.
    virtual int GetWndPane(int w) = 0;
    // The window of the running task that window w shows, or -1 when it
    // shows no window of a running task.
    virtual int GetRunningTaskWnd(int w) = 0;
    // The task the runner runs by itself; null when none.
    virtual CSchemeTask* GetRunningTask() = 0;
};
