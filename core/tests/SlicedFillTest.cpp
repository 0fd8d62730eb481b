// The one helper of every view filled in slices: what a road that reads the
// view whole gets from Finish, what waits for the fill, and the fill a
// reload of the directory leaves without its nodes.

#include "core/context/CommonData.h"
#include "core/context/SliceQueue.h"
#include "core/context/SlicedFill.h"
#include "platform/testing/Pump.h"
#include "platform/win/MessageBox.h"
#include "platform/win/UiHook.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class CountedReloads : public IOrgDirectoryService
{
public:
    int GetChannelPlayInfo(const char*, int, int, std::vector<tagPlayInfo>&) override { return -1; }
    int GetWndPlayInfo(int, std::vector<tagPlayInfo>&) override { return -1; }
    tagOrgSourceName FindSourceName(const char*) override { return {}; }
    const char* FindServerName(const char*) override { return nullptr; }
    const char* FindSourceChannelName(OrgSourceKind, const char*, int, bool) override { return nullptr; }
    bool IsAlarmWithheld(const char*, int, int, int) override { return false; }
    bool MayUse(const tagSourceRef&, SourceUse) override { return true; }
    unsigned ReloadCount() const override { return reloads; }

    unsigned reloads = 1;
};

class SlicedFillTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder()
                        .Directory([this](CCommonData&) -> std::unique_ptr<IOrgDirectoryService> {
                            auto directory = std::make_unique<CountedReloads>();
                            m_directory = directory.get();
                            return directory;
                        })
                        .Build();
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        ASSERT_TRUE(Queue().CreateHidden(&m_host));
    }

    void TearDown() override
    {
        Queue().DropAll();
        Queue().DestroyWindow();
        m_host.DestroyWindow();
        m_context.reset();
    }

    CSliceQueue& Queue() { return m_context->GetSliceQueue(); }

    // A fill of the slices given, each writing its name and number.
    CSlicedFill::Slice Slices(const std::string& name, int slices)
    {
        return [this, name, slices, run = 0](CSliceBudget&) mutable {
            m_log.push_back(name + std::to_string(++run));
            return run == slices;
        };
    }

    // A fill of the slices given whose slice number at runs what is given.
    CSlicedFill::Slice SlicesDoing(const std::string& name, int slices, int at, std::function<void()> what)
    {
        return [this, name, slices, at, what, run = 0](CSliceBudget&) mutable {
            m_log.push_back(name + std::to_string(++run));
            if (run == at)
                what();
            return run == slices;
        };
    }

    std::function<void()> Note(const std::string& text)
    {
        return [this, text] { m_log.push_back(text); };
    }

    CTestContext m_context;
    CountedReloads* m_directory = nullptr;
    CWnd m_host;
    std::vector<std::string> m_log;
};

} // namespace

TEST_F(SlicedFillTest, FinishRunsWhatIsLeftAtOnceThenWhatWaitedForIt)
{
    CSlicedFill fill;
    fill.Begin(Slices("a", 3));
    EXPECT_EQ(m_log, std::vector<std::string>{"a1"}) << "the first slice runs at once";
    ASSERT_TRUE(fill.IsFilling());
    fill.WhenFilled(Note("search"));
    EXPECT_EQ(m_log.size(), 1u);

    fill.Finish();
    EXPECT_EQ(m_log, (std::vector<std::string>{"a1", "a2", "a3", "search"}));
    EXPECT_FALSE(fill.IsFilling());
    fill.WhenFilled(Note("again"));
    EXPECT_EQ(m_log.back(), "again") << "with nothing under way it runs at once";
    EXPECT_TRUE(Queue().IsEmpty());
}

TEST_F(SlicedFillTest, AReloadDropsTheFillAndWhatWaitsForIt)
{
    CSlicedFill fill;
    fill.Begin(Slices("a", 3));
    fill.WhenFilled(Note("search"));
    ++m_directory->reloads;
    ASSERT_TRUE(kavo::test::PumpUntil([this] { return Queue().IsEmpty(); }));
    EXPECT_EQ(m_log, std::vector<std::string>{"a1"}) << "no slice walks the freed nodes";
    EXPECT_FALSE(fill.IsFilling());
    fill.Finish();
    EXPECT_EQ(m_log, std::vector<std::string>{"a1"});
    EXPECT_TRUE(Queue().IsEmpty());
}

TEST_F(SlicedFillTest, ANewFillReplacesTheOneUnderWayWithWhatWaitedForIt)
{
    CSlicedFill fill;
    fill.Begin(Slices("a", 3));
    fill.WhenFilled(Note("old search"));
    fill.Begin(Slices("b", 2));
    fill.WhenFilled(Note("new search"));
    fill.Finish();
    EXPECT_EQ(m_log, (std::vector<std::string>{"a1", "b1", "b2", "new search"}));
}

TEST_F(SlicedFillTest, AFillEndsWithItsView)
{
    {
        CSlicedFill fill;
        fill.Begin(Slices("a", 3));
        fill.WhenFilled(Note("search"));
    }
    EXPECT_TRUE(Queue().IsEmpty());
    CSlicedFill other;
    other.Begin(Slices("b", 2));
    other.End();
    EXPECT_FALSE(other.IsFilling());
    EXPECT_TRUE(Queue().IsEmpty());
    EXPECT_EQ(m_log, (std::vector<std::string>{"a1", "b1"}));
}

// An action waiting for the fill may itself ask for what waits for it: the
// view is filled by then, so that runs too.
TEST_F(SlicedFillTest, WhatAWaitingActionAsksOfTheFilledViewRuns)
{
    CSlicedFill fill;
    fill.Begin(Slices("a", 3));
    fill.WhenFilled([&] {
        m_log.push_back("search");
        fill.WhenFilled(Note("select"));
    });
    fill.WhenFilled(Note("scroll"));
    EXPECT_TRUE(fill.Finish());
    EXPECT_EQ(m_log, (std::vector<std::string>{"a1", "a2", "a3", "search", "select", "scroll"}));
}

namespace {

// The operator reads a box a slice showed while its loop runs.
class BoxReader : public kavo::CRecordingResponder
{
public:
    int ShowMessageBox(const kavo::CMessageBoxRequest& request) override
    {
        if (whileShown)
            whileShown();
        return kavo::CRecordingResponder::ShowMessageBox(request);
    }

    std::function<void()> whileShown;
};

// A window that notes each message posted to it.
class CNoteWnd : public CWnd
{
public:
    static constexpr UINT kNote = WM_APP + 5;

    explicit CNoteWnd(std::function<void()> note) : m_note(std::move(note))
    {
        CreateEx(0, AfxRegisterWndClass(0), L"note", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
    }
    ~CNoteWnd() override { DestroyWindow(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kNote) {
            m_note();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::function<void()> m_note;
};

} // namespace

// Finish asked from the fill's own slice, or from the loop of a box that
// slice showed, cannot go on within that slice: it says so, and the rest of
// the fill, then what waits for it, runs as soon as the slice returns,
// before the loop's next turn.
TEST_F(SlicedFillTest, FinishAskedFromWithinTheFillsSliceFillsTheViewAsSoonAsTheSliceReturns)
{
    BoxReader user;
    kavo::CScopedUiResponder scope(user);
    for (const bool inABox : {false, true}) {
        SCOPED_TRACE(inABox ? "from the box's loop" : "from the slice");
        m_log.clear();
        CSlicedFill fill;
        CNoteWnd next(Note("next turn"));
        bool asked = false;
        bool finished = true;
        // A road that reads the view whole, as a click delivered in the box's loop.
        CNoteWnd road([&] {
            asked = true;
            finished = fill.Finish();
        });
        user.whileShown = [&] {
            road.PostMessage(CNoteWnd::kNote);
            ASSERT_TRUE(kavo::test::PumpUntil([&] { return asked; }));
        };
        fill.Begin(SlicesDoing("a", 4, 2, [&] {
            if (inABox)
                MessageBox(m_host.GetSafeHwnd(), L"Disk full", L"System Prompt", MB_OK);
            else
                road.SendMessage(CNoteWnd::kNote);
            // What the loop's next turn delivers.
            next.PostMessage(CNoteWnd::kNote);
        }));
        fill.WhenFilled(Note("search"));
        ASSERT_TRUE(kavo::test::PumpUntil([&] {
            return !fill.IsFilling() && std::find(m_log.begin(), m_log.end(), "next turn") != m_log.end();
        }));
        EXPECT_TRUE(asked);
        EXPECT_FALSE(finished);
        EXPECT_EQ(m_log, (std::vector<std::string>{"a1", "a2", "a3", "a4", "search", "next turn"}));
    }
}

// An action waiting for the fill that ends the view, refills it or closes
// it leaves the actions after it unrun: they were the ended view's.
TEST_F(SlicedFillTest, AnActionThatEndsTheViewLeavesTheActionsAfterItUnrun)
{
    const struct
    {
        const char* what;
        std::function<void(std::unique_ptr<CSlicedFill>&)> act;
        std::vector<std::string> log;
    } cases[] = {
        {"ended", [](std::unique_ptr<CSlicedFill>& fill) { fill->End(); }, {"a1", "a2", "close"}},
        {"closed", [](std::unique_ptr<CSlicedFill>& fill) { fill.reset(); }, {"a1", "a2", "close"}},
        {"refilled",
         [this](std::unique_ptr<CSlicedFill>& fill) {
             fill->Begin(Slices("b", 2));
             fill->WhenFilled(Note("new search"));
         },
         {"a1", "a2", "close", "b1", "b2", "new search"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_log.clear();
        auto fill = std::make_unique<CSlicedFill>();
        fill->Begin(Slices("a", 2));
        fill->WhenFilled([&] {
            m_log.push_back("close");
            c.act(fill);
        });
        fill->WhenFilled(Note("old search"));
        ASSERT_TRUE(kavo::test::PumpUntil([&] { return Queue().IsEmpty(); }));
        EXPECT_EQ(m_log, c.log);
    }
}
