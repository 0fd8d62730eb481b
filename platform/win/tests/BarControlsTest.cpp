// The bar controls: track bar, scroll bar and progress bar.

#include "platform/win/ProgressCtrl.h"
#include "platform/win/ScrollBar.h"
#include "platform/win/SliderCtrl.h"
#include "platform/win/ListBox.h"
#include "platform/win/tests/ControlParent.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

class BarControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_parent.Make()); }
    CControlParent m_parent;
};

// Asks the style where a part of the bar lies, so the tests can press an arrow or the thumb
// whatever the style's sizes are. The answer depends on the bar's present range and position, so
// take it again after either changes.
QRect ScrollPart(QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.pageStep = bar->pageStep();
    opt.singleStep = bar->singleStep();
    // The generic initFrom does not know the bar's orientation, and styles read this flag besides
    // opt.orientation.
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
}

} // namespace

TEST_F(BarControlsTest, SliderReportsUserMovesAfterTheyHappen)
{
    CSliderCtrl slider, vertical;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(0, 0, 200, 30), &m_parent, 31));
    ASSERT_TRUE(vertical.Create(WS_CHILD | WS_VISIBLE | TBS_VERT, CRect(0, 40, 30, 200), &m_parent, 32));
    slider.SetRange(0, 10);
    slider.SetPos(4);
    EXPECT_EQ(slider.GetPos(), 4);
    slider.SetPos(40);
    EXPECT_EQ(slider.GetPos(), 10) << "positions are kept inside the range";
    slider.SetPos(4);
    EXPECT_TRUE(m_parent.scrolls.empty()) << "moves made in code notify nobody";

    QWidget* w = kavo::win::WidgetOf(&slider);
    // One key press gives two notifications: the move (4 to 5, TB_LINEDOWN), then TB_ENDTRACK to
    // say that the move is over.
    SendKey(w, Qt::Key_Right);
    EXPECT_EQ(slider.GetPos(), 5);
    EXPECT_EQ(m_parent.scrolls, (std::vector<std::pair<UINT, UINT>>{{WM_HSCROLL, TB_LINEDOWN}, {WM_HSCROLL, TB_ENDTRACK}}));

    m_parent.scrolls.clear();
    // This slider was never given a range, so End takes it to the default maximum of 100. Its
    // parent hears WM_VSCROLL because the message follows the orientation.
    SendKey(kavo::win::WidgetOf(&vertical), Qt::Key_End);
    EXPECT_EQ(vertical.GetPos(), 100);
    EXPECT_EQ(m_parent.scrolls, (std::vector<std::pair<UINT, UINT>>{{WM_VSCROLL, TB_BOTTOM}, {WM_VSCROLL, TB_ENDTRACK}}));
}

TEST_F(BarControlsTest, ScrollBarMovesOnlyWhenTheOwnerSaysSo)
{
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 200, 17), &m_parent, 41));
    // Range 0 to 99, page 10, position 95. The last reachable position is 99 - 10 + 1 = 90, so 95
    // is cut to 90.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
    bar.SetScrollInfo(&si);
    EXPECT_EQ(bar.GetScrollPos(), 90) << "the position stops at nMax - nPage + 1";
    EXPECT_EQ(bar.GetScrollLimit(), 90);
    // Returns the position before the call, 90; the bar now stands at 20, the value the checks
    // below rely on.
    EXPECT_EQ(bar.SetScrollPos(20), 90);

    auto* w = static_cast<QScrollBar*>(kavo::win::WidgetOf(&bar));
    const QPoint arrow = ScrollPart(w, QStyle::SC_ScrollBarAddLine).center();
    // Has to exist before the press, so that the arrow's repeat is driven by Advance and not by
    // real time.
    kavo::test::CManualTimers timers;
    // The press reports one line at once, 300 ms later comes the first repeat and 50 ms after that
    // the second: three SB_LINEDOWN. The release adds SB_ENDSCROLL, and the further 500 ms must
    // add nothing.
    SendMouse(w, QEvent::MouseButtonPress, arrow);
    timers.Advance(300);
    timers.Advance(50);
    SendMouse(w, QEvent::MouseButtonRelease, arrow);
    timers.Advance(500);
    EXPECT_EQ(m_parent.scrolls, (std::vector<std::pair<UINT, UINT>>{{WM_HSCROLL, SB_LINEDOWN}, {WM_HSCROLL, SB_LINEDOWN},
                                                                     {WM_HSCROLL, SB_LINEDOWN}, {WM_HSCROLL, SB_ENDSCROLL}}))
        << "held, the arrow repeats; released, it stops";
    EXPECT_EQ(bar.GetScrollPos(), 20) << "a Windows scroll bar waits for its owner";

    m_parent.scrolls.clear();
    const QPoint thumb = ScrollPart(w, QStyle::SC_ScrollBarSlider).center();
    SendMouse(w, QEvent::MouseButtonPress, thumb);
    SendMouse(w, QEvent::MouseMove, thumb + QPoint(40, 0), Qt::LeftButton);
    // Both positions start at 0, so the values checked below can only come from the call. During a
    // drag the two differ: nTrackPos follows the thumb, while nPos stays at 20 until the owner
    // sets it.
    SCROLLINFO track{sizeof(SCROLLINFO), SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
    bar.GetScrollInfo(&track, SIF_TRACKPOS | SIF_POS);
    EXPECT_GT(track.nTrackPos, 20);
    EXPECT_EQ(track.nPos, 20);
    SendMouse(w, QEvent::MouseButtonRelease, thumb + QPoint(40, 0));
    // A fatal check, because the lines below index the vector.
    ASSERT_EQ(m_parent.scrolls.size(), 3u);
    EXPECT_EQ(m_parent.scrolls[0].second, SB_THUMBTRACK);
    EXPECT_EQ(m_parent.scrolls[1].second, SB_THUMBPOSITION);
    EXPECT_EQ(m_parent.scrolls[2].second, SB_ENDSCROLL);
    EXPECT_EQ(w->sliderPosition(), 20) << "released without a new position, the thumb goes back";
}

TEST_F(BarControlsTest, WindowScrollBarsOfScrollingControls)
{
    CListBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 100, 60), &m_parent, 42));
    for (int i = 0; i < 30; ++i)
        box.AddString(L"row");
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(box.GetSafeHwnd(), SB_VERT, &si));
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 29) << "one unit per row";
    // The page size depends on the row height and so on the font; only its being non-zero can be
    // relied on.
    EXPECT_GT(si.nPage, 0u);
    ::SetScrollPos(box.GetSafeHwnd(), SB_VERT, 5, TRUE);
    EXPECT_EQ(box.GetTopIndex(), 5);
    EXPECT_FALSE(::GetScrollInfo(m_parent.GetSafeHwnd(), SB_VERT, &si)) << "a plain window has no scroll bar of ours";
}

TEST_F(BarControlsTest, ProgressKeepsItsPositionInRange)
{
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 16), &m_parent, 51));
    int lo = -1, hi = -1;
    bar.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);

    // returned is what the call itself gives back, for the position-changing calls the position
    // before the change; after is what GetPos says next.
    struct Step { const char* what; std::function<int()> act; int returned; int after; };
    // The steps share one bar and build on each other, so their order matters. 250 is cut to 100,
    // 100 - 30 gives 70, and 70 + 20 gives 90. The next step reaches 110, which is 10 past the
    // end, and lands on 10. The new range 50 to 60 then pulls 10 up to 50.
    const Step steps[] = {
        {"set", [&] { return bar.SetPos(37); }, 0, 37},
        {"above the range", [&] { return bar.SetPos(250); }, 37, 100},
        {"offset", [&] { return bar.OffsetPos(-30); }, 100, 70},
        {"step", [&] { bar.SetStep(20); return bar.StepIt(); }, 70, 90},
        {"step past the end wraps", [&] { return bar.StepIt(); }, 90, 10},
        {"new range keeps the position inside", [&] { bar.SetRange32(50, 60); return bar.GetPos(); }, 50, 50},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.act(), s.returned) << s.what;
        EXPECT_EQ(bar.GetPos(), s.after) << s.what;
    }
}
