#pragma once

// Private: the widget of a rich edit window, over QTextEdit. Positions are the
// document's (one per paragraph end), as in a rich edit.

#include "platform/win/RichEditCtrl.h"
#include "platform/win/detail/ControlProc.h"

#include <QTextEdit>

namespace kavo::win {

class RichEditWidget : public QTextEdit, public IControlProc
{
public:
    explicit RichEditWidget(DWORD style);

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    int Length() const;
    void Select(int start, int end);

    DWORD m_eventMask = ENM_NONE;
    int m_limit = 0;
    bool m_quiet = false;
};

} // namespace kavo::win
