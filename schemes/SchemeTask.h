#pragma once

#include "schemes/SchemeWindow.h"

// Number of window slots of a task or configuration: one per video window of
// the live view, so every window of the largest layout carries channels.
inline constexpr int kSchemeWindowSlots = 100;

// What a task and a configuration share: a named layout of `windows` video
// windows and 100 owned window slots (slot i empty or holding window i).
class CSchemeLayout
{
public:
    CSchemeLayout(const char* name, int id, int windowCount);
    CSchemeLayout(const CSchemeLayout&) = delete;
    CSchemeLayout& operator=(const CSchemeLayout&) = delete;
    virtual ~CSchemeLayout();

    // Above 100: -1 and nothing changes. Else `windows` = count and each empty
    // slot below count gets a new window; windows from count up remain.
    int SetWindowCount(int count);
    // Deletes the windows of all slots; `windows` stays.
    void DeleteWindows();

    char name[64] = {};
    int windows;
    int id;
    CSchemeWindow* m_Windows[kSchemeWindowSlots] = {};
};

// A monitoring task: a layout whose windows rotate channels.
class CSchemeTask : public CSchemeLayout
{
public:
    CSchemeTask(const char* name, int id, int windowCount);

    // Above 100: -1 and nothing changes. Fewer windows delete those from count
    // up to the old count; more create the missing ones. Then `windows` =
    // count. Unlike SetWindowCount, windows beyond the count do not stay.
    int ResizeWindows(int count);
};

// A configuration: a layout with settings its user defines (TV-wall
// configurations, the saved monitor state).
class CSchemeConfig : public CSchemeLayout
{
public:
    CSchemeConfig(const char* name, int id, int windowCount, int type, int wndNO, int num);

    int type;
    int wndNO;
    int num;
};
