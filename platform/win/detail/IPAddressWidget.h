/*
 * Joins four line edits in one frame behind a control's message interface, keeping each field's
 * limits and entered value in parallel arrays under the same index.
 */
#pragma once

// Private: the widget of an IP address window: four fields in a row.

#include "platform/win/IPAddressCtrl.h"
#include "platform/win/detail/ControlProc.h"

#include <QFrame>
#include <QLineEdit>

#include <array>

namespace kavo::win {

class IPAddressWidget : public QFrame, public IControlProc
{
public:
    IPAddressWidget();

    BOOL ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // i must be 0 to 3: nothing checks it, and -1 would turn into a huge size_t.
    QLineEdit* Field(int i) const { return m_fields[static_cast<std::size_t>(i)]; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HWND Hwnd() const;
    // A field's value, -1 when blank.
    int Value(int i) const;
    void SetValue(int i, int value);
    void Edited(int i);
    void Left(int i);
    QString Text() const;

    std::array<QLineEdit*, 4> m_fields{};
    std::array<int, 4> m_low{0, 0, 0, 0};
    std::array<int, 4> m_high{255, 255, 255, 255};
    // -1 lies outside the starting limits of 0 to 255, so it can't be confused with a number.
    std::array<int, 4> m_entered{-1, -1, -1, -1};
    bool m_quiet = false;
};

} // namespace kavo::win
