#pragma once

// Private: the widget of a month calendar window, over QCalendarWidget.

#include "platform/win/MonthCalCtrl.h"
#include "platform/win/detail/ControlProc.h"

#include <QCalendarWidget>

namespace kavo::win {

class MonthCalWidget : public QCalendarWidget, public IControlProc
{
public:
    MonthCalWidget();

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    void Notify(UINT code);

    bool m_quiet = false;
    QDate m_today;
};

} // namespace kavo::win
