/*
 * Fills, trims and frees the window slots of a layout. The constructors only record the window
 * count; the slots stay null until SetWindowCount or ResizeWindows creates windows. The base
 * destructor deletes whatever is left, for tasks and configurations alike.
 */
#include "schemes/SchemeTask.h"

#include "platform/win/CodePage.h"

#include <algorithm>

CSchemeLayout::CSchemeLayout(const char* name, int id, int windowCount) : windows(windowCount), id(id)
{
    kavo::CopyNarrowToField(this->name, sizeof(this->name), name ? name : "");
}

CSchemeLayout::~CSchemeLayout()
{
    DeleteWindows();
}

int CSchemeLayout::SetWindowCount(int count)
{
    if (count > kSchemeWindowSlots)
        return -1;
    windows = count;
    for (int i = 0; i < count; ++i)
        if (!m_Windows[i])
            m_Windows[i] = new CSchemeWindow(i);
    return 0;
}

void CSchemeLayout::DeleteWindows()
{
    for (CSchemeWindow*& window : m_Windows) {
        delete window;
        window = nullptr;
    }
}

CSchemeTask::CSchemeTask(const char* name, int id, int windowCount) : CSchemeLayout(name, id, windowCount) {}

int CSchemeTask::ResizeWindows(int count)
{
    if (count > kSchemeWindowSlots)
        return -1;
    // Both bounds are clamped, so neither a negative count nor an old count above 100 indexes
    // outside the slots. Going from 9 to 4 deletes slots 4 to 8; slots 0 to 3 keep their channels.
    for (int i = std::max(count, 0); i < std::min(windows, kSchemeWindowSlots); ++i) {
        delete m_Windows[i];
        m_Windows[i] = nullptr;
    }
    for (int i = std::max(windows, 0); i < count; ++i)
        if (!m_Windows[i])
            m_Windows[i] = new CSchemeWindow(i);
    windows = count;
    return 0;
}

CSchemeConfig::CSchemeConfig(const char* name, int id, int windowCount, int type, int wndNO, int num)
    : CSchemeLayout(name, id, windowCount), type(type), wndNO(wndNO), num(num)
{
}
