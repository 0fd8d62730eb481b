/*
 * Runs the real control inside a real host window, so windows, frame delivery and mouse input are
 * tested together. Methods go in through the control's call interface, mouse events are sent
 * directly to a pane's widget, and what the control raises is collected in a list by the event
 * sink. Frames enter through the process-wide functions that know a pane by its handle alone.
 * Repaints are queued, so a test has to run the event loop before it looks at pixels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <set>
#include <vector>

#include "platform/marlet/MarletCtrl.h"
#include "platform/marlet/MarletDispatch.h"
#include "platform/marlet/VideoSurface.h"
#include "platform/marlet/GridMouse.h"
#include "platform/marlet/tests/MarletPrint.h"
#include "platform/win/detail/WndAccess.h"

namespace {

using A = CMarletArg;

// A host window 400 x 200 with the control filling it.
class MarletCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, HWND(), HMENU()));
        ASSERT_TRUE(ctrl.Create(WS_VISIBLE, CRect(0, 0, 400, 200), &host, 1001));
        // The sink is in place before the first method call, so events raised during setup would
        // be collected too.
        ctrl.SetEventSink([this](int id, const CMarletArgs& args) { events.push_back({id, args}); });
        Call(kMethodInit, {A::Bstr(L"")});
        Call(kMethodSetCount, {A::I4(4)});
    }

    CMarletArg Call(int id, CMarletArgs args = {})
    {
        bool ok = false;
        const CMarletArg result = ctrl.InvokeHelper(id, args, &ok);
        EXPECT_TRUE(ok) << "method " << id;
        return result;
    }
    HWND Pane(int i) { return HWND::FromValue(static_cast<uint32_t>(Call(kMethodGetHandle, {A::I4(i)}).Int())); }
    QWidget* PaneWidget(int i) { return kavo::win::WidgetOf(Pane(i)); }
    // The point is relative to the pane that got the press and may lie outside it, as when a drag
    // leaves a widget that holds the mouse. Qt leaves the button being released out of the held
    // buttons, hence the empty set on a release. sendEvent delivers at once, so raised events can
    // be checked right after the call.
    void Mouse(int pane, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* w = PaneWidget(pane);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }

    CWnd host;
    CMarletCtrl ctrl;
    std::vector<tagMarletEvent> events;
};

TEST_F(MarletCtrlTest, PanesAreWindowsWithStableHandles)
{
    std::set<uint32_t> handles;
    // All 100 panes have a window although four are shown; the set proves that no two share a
    // handle.
    for (int i = 0; i < kMarletMaxPanes; ++i)
    {
        const HWND h = Pane(i);
        ASSERT_TRUE(IsWindow(h)) << "pane " << i;
        handles.insert(h.Value());
        EXPECT_EQ(Call(kMethodIndexOf, {A::I4(static_cast<int32_t>(h.Value()))}), A::I4(i));
    }
    EXPECT_EQ(handles.size(), 100u);

    CRect r;
    ::GetClientRect(Pane(3), &r);
    EXPECT_EQ(r.Width(), 200);
    EXPECT_EQ(r.Height(), 100);
    ::GetClientRect(Pane(4), &r);
    EXPECT_LE(r.Width(), 1) << "panes off the page are not shown";

    // Growing to 100 panes and shrinking to one must not recreate a window, because callers keep
    // pane handles.
    const HWND first = Pane(0);
    Call(kMethodSetCount, {A::I4(100)});
    Call(kMethodSetCount, {A::I4(1)});
    EXPECT_EQ(Pane(0), first);
}

TEST_F(MarletCtrlTest, PresentedFrameShowsInItsPane)
{
    const uint32_t handle = Pane(1).Value();
    int w = 0, h = 0;
    ASSERT_TRUE(GetVideoSurfaceSize(handle, &w, &h));
    // A pane of 200 x 100 loses one pixel of frame line on each side, which leaves 198 x 98 for
    // video.
    EXPECT_EQ(w, 198);
    EXPECT_EQ(h, 98);
    // The card has exactly the video size, so scaling cannot alter its colour. Its alpha byte is
    // 0, yet the pixel reads back opaque.
    std::vector<uint32_t> card(static_cast<size_t>(w * h), 0x0020A040);
    ASSERT_TRUE(PresentVideoFrame(handle, w, h, card.data()));
    // The frame only queues a repaint; this runs it before the picture is grabbed.
    QApplication::processEvents();
    const QImage shot = PaneWidget(1)->grab().toImage();
    EXPECT_EQ(shot.pixel(100, 50), 0xFF20A040u);

    // Marked idle after the stream stopped: the picture goes.
    Call(kMethodSetIdle, {A::I4(1), A::Bool(true)});
    QApplication::processEvents();
    EXPECT_NE(PaneWidget(1)->grab().toImage().pixel(100, 50), 0xFF20A040u);
}

TEST_F(MarletCtrlTest, MouseRaisesClickAndExchange)
{
    Mouse(2, QEvent::MouseButtonPress, QPoint(10, 10));
    Mouse(2, QEvent::MouseButtonRelease, QPoint(10, 10));
    EXPECT_EQ(Call(kMethodGetCurrent), A::I4(2));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().id, kEventClick);

    events.clear();
    const HWND moved = Pane(0);
    Mouse(0, QEvent::MouseButtonPress, QPoint(10, 10));
    // Pane 0 sits at the client origin, so its own (390, 190) is also the client point: column 1,
    // row 1, which is pane 3.
    Mouse(0, QEvent::MouseButtonRelease, QPoint(390, 190));  // over pane 3
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().id, kEventExchange);
    EXPECT_EQ(events.back().args, (CMarletArgs{A::I4(0), A::I4(3)}));
    EXPECT_EQ(Pane(3), moved);

    events.clear();
    Mouse(1, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().id, kEventRightClick);
    EXPECT_EQ(events.back().args[0], A::I4(1));
}

TEST_F(MarletCtrlTest, FewerPanesOfferedDestroyTheRest)
{
    const HWND gone = Pane(20);
    Call(kMethodMaxCount, {A::I4(16)});
    EXPECT_FALSE(IsWindow(gone));
    // Offering 16 panes leaves indexes 0 to 15; the handle of a removed pane reads as 0, the null
    // window.
    EXPECT_EQ(Pane(20), HWND());
    const uint32_t pixel = 0;
    EXPECT_FALSE(PresentVideoFrame(gone.Value(), 1, 1, &pixel));
    EXPECT_TRUE(IsWindow(Pane(15)));
}

TEST_F(MarletCtrlTest, ControlFromATemplateClassAndItsEnd)
{
    CWnd made;
    // The control is made by window class name through a plain CWnd, and it answers GetHandle
    // without an Init call.
    ASSERT_TRUE(made.CreateEx(0, kMarletClassId, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host, 1002));
    EXPECT_TRUE(IsMarletCtrl(made.m_hWnd));
    EXPECT_FALSE(IsMarletCtrl(host.m_hWnd));
    CMarletArg handle;
    ASSERT_TRUE(MarletInvoke(made.m_hWnd, kMethodGetHandle, {A::I4(0)}, &handle));
    made.DestroyWindow();
    QApplication::processEvents();
    const uint32_t pixel = 0;
    // The handle was read while the control lived; after its end it must no longer lead to a
    // surface.
    EXPECT_FALSE(PresentVideoFrame(static_cast<uint32_t>(handle.Int()), 1, 1, &pixel));
    EXPECT_FALSE(MarletInvoke(made.m_hWnd, kMethodGetHandle, {A::I4(0)}, nullptr));
}

}  // namespace
