// The organisation fill that fails, as the default operator of the shipped
// world meets it. A grant taken in a change whose fill fails must not stay
// usable: the camera it took (Gate IPC 1, 2001) no longer opens from the
// tree that still shows it, the message bar says the grants may be out of
// date, and the fill is tried again, at growing intervals, until it succeeds;
// then the bar says so and what is still his (2002) opens again. A first
// login whose fill fails is told as a first load, not as a last one kept.

#include "shell/tests/OperatorWorldFixture.h"

#include "core/context/OrgFlags.h"
#include "core/events/FillRetry.h"
#include "core/events/MsgWnd.h"
#include "core/events/VideoRequestQueue.h"
#include "liveview/MsgBar.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"

#include <string>
#include <vector>

using namespace kavo::test;

namespace {

const CString kFailedAgain =
    L"The organization could not be loaded again; it is tried again, and nothing new opens meanwhile.";
const CString kFailedFirst = L"The organization could not be loaded; it is tried again.";
const CString kInDoubtLine = L"Organization not loaded: grants may be out of date, nothing new opens.";
const CString kLoadedLine = L"The organization was loaded again; the grants are up to date.";

class FillRetryEndToEnd : public OperatorWorldFixture
{
protected:
    // The event window under the main window, as the program makes it: the
    // failure's notice is posted to it.
    void SetUp() override
    {
        OperatorWorldFixture::SetUp();
        m_context->CreateMsgWnd(&m_host);
        ASSERT_TRUE(m_context->m_msgWnd.GetSafeHwnd());
    }

    // The boxes shown since the one numbered from on that tell of the organisation.
    std::vector<CString> OrganisationBoxes(std::size_t from = 0) const
    {
        std::vector<CString> told;
        for (const CString& text : Boxes(from))
            if (text.Find(L"organization") >= 0)
                told.push_back(text);
        return told;
    }

    CDeviceTreeDlg& Tree() { return *m_panel.GetDeviceTree(); }

    // Whether an open of the device reached the device service.
    bool OpenReached(const std::string& deviceId)
    {
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == DORVAN_OPEN_VIDEO && request.GetDeviceId() == deviceId)
                return true;
        return false;
    }

    // The event window's tick once the wait is over, and the fill it may
    // start waited out.
    void TickAfter(ULONGLONG ms)
    {
        kavo::CClock::Advance(ms);
        m_context->m_msgWnd.OnTimer(CMsgWnd::kDrainTimer);
        m_context->m_msgWnd.DrainQueue();
        Settle();
    }

    // The live view's one-second tick, and the bar's passes until it shows the line.
    bool BarShows(const CString& line)
    {
        m_panel.SendMessage(WM_TIMER, CManageDlg::kTimerDisk);
        return PumpUntil([&] { return m_panel.GetMsgBar().GetText().Find(line) >= 0; });
    }
};

TEST_F(FillRetryEndToEnd, AGrantTakenInAChangeWhoseFillFailsIsRefusedUntilATryAgainLoadsTheOrganisation)
{
    ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    const std::size_t boxesBefore = m_ui.MessageBoxes().size();
    TakeLoggedLines();
    DorvanFailNextFill(StandIn(*m_context));
    TakeGrantAway("2001");
    Tree().Tree().FinishFilling();
    ASSERT_TRUE(Tree().Tree().FindItemById(FL_NODE_DEVICE, "2001")) << "the last organisation stays shown";
    EXPECT_EQ(OrganisationBoxes(boxesBefore), std::vector<CString>{kFailedAgain});

    DorvanClearPostedRequests(StandIn(*m_context));
    ASSERT_NO_FATAL_FAILURE(OpenByDoubleClick("2001", 0));
    EXPECT_FALSE(OpenReached("2001")) << "the camera the change took does not open anew";
    EXPECT_TRUE(BarShows(kInDoubtLine));

    // The first try again fails as well: the next waits twice as long, and
    // the user is not told again.
    DorvanFailNextFill(StandIn(*m_context));
    TickAfter(CFillRetry::kFirstWaitMs);
    EXPECT_TRUE(grantsInDoubt.load());
    TickAfter(CFillRetry::kFirstWaitMs);
    ASSERT_TRUE(grantsInDoubt.load()) << "the second try is not due yet";
    TickAfter(CFillRetry::kFirstWaitMs);
    EXPECT_FALSE(grantsInDoubt.load());
    EXPECT_EQ(OrganisationBoxes(boxesBefore).size(), 1u);
    EXPECT_FALSE(GetOrgDirectory(m_context)->MayUse(tagSourceRef{SourceRefKind::Device, "2001", 0, false},
                                                   SourceUse::Live))
        << "the organisation in use is the new one";

    EXPECT_TRUE(BarShows(kLoadedLine));
    EXPECT_LT(m_panel.GetMsgBar().GetText().Find(kInDoubtLine), 0) << "the line that no longer holds went";
    // Each try is in the program's log, under the organisation's change.
    const std::vector<CString> log = TakeLoggedLines();
    EXPECT_EQ(CountLogged(log, L"The organization could not be loaded again; it is tried again in 1 s."), 1);
    EXPECT_EQ(CountLogged(log, L"The organization could not be loaded again; it is tried again in 2 s."), 1);
    EXPECT_EQ(CountLogged(log, kLoadedLine), 1);
    for (const CString& line : log) {
        if (line.Find(L"organization") >= 0) {
            EXPECT_GE(line.Find(L"Op=DevOrg_Change"), 0) << line.GetString();
        }
    }

    DorvanClearPostedRequests(StandIn(*m_context));
    ASSERT_NO_FATAL_FAILURE(OpenByDoubleClick("2002", 0));
    EXPECT_TRUE(OpenReached("2002")) << "what is still his opens again";
}

// A first login whose fill fails has no last organisation to keep: it is told
// that the organisation could not be loaded and is tried again; the login's
// own change fills it.
TEST_F(FillRetryEndToEnd, AFirstLoadThatFailsIsToldAsOneAndTheOrganisationComesWithTheNextFill)
{
    DorvanFailNextFill(StandIn(*m_context));
    ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    EXPECT_EQ(OrganisationBoxes(), std::vector<CString>{kFailedFirst});
    Tree().Tree().FinishFilling();
    EXPECT_TRUE(Tree().Tree().FindItemById(FL_NODE_DEVICE, "2001"));
    EXPECT_FALSE(grantsInDoubt.load());
}

} // namespace
