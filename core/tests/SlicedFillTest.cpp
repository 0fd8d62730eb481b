// The one helper of every view filled in slices: what a road that reads the
// view whole gets from Finish, what waits for the fill, and the fill a
// reload of the directory leaves without its nodes.

#include "core/context/CommonData.h"
#include "core/context/SliceQueue.h"
#include "core/context/SlicedFill.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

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
        Queue().SetHeldForTest(true);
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
    Queue().RunNextSlice();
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
