/*
 * Plays the configuration and preview commands of the alarm centre's menus against a right-click
 * source written straight into m_menuSource. Configuration commands end at the linkage editor,
 * which the centre reaches through SLOT_RELATE_ALARM; preview commands end at the engine as a
 * started alarm event. The source has to be filled before the command is sent, because the command
 * carries only its id and the expected device, channel and kind follow from the remembered source.
 */
#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "core/roles/RelationEditorRole.h"
#include "platform/win/WinApp.h"

#include <cstdio>
#include <string>

namespace alarmcentretest {
namespace {

// The linkage editor as the centre reaches it: what it was asked to open.
class CRelationEditorDouble : public CWnd, public IRelationEditorRole
{
public:
    void EditRelationFor(const char* sourceId, int chlindex, int devtype, int serviceKind) override
    {
        // The id is copied into a std::string, so the record stays valid after the caller's buffer
        // is gone.
        calls.push_back({sourceId, chlindex, devtype, serviceKind});
    }
    void EditIdmsRelation(int channel, int code, const char* unitId) override
    {
        // The arguments are reordered to fit Call: the code lands in serviceKind, and the 8 in
        // devtype is put there by this double, not by the centre. EditIdmsRelation(3, 7, "B1") is
        // thus recorded as {"B1", 3, 8, 7}.
        idmsCalls.push_back({unitId, channel, 8, code});
    }

    struct Call
    {
        std::string sourceId;
        int chlindex;
        int devtype;
        int serviceKind;
        // Compares member by member, the id by its text, so whole calls can be checked at once.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    std::vector<Call> idmsCalls;
};

// The remembered source of a right click -> what the editor is asked.
struct ConfigRelateCase
{
    const char* label;
    UINT command;
    int channel;
    int sourceType;
    int alarmKind;
    CRelationEditorDouble::Call expected;
};

class AlarmConfigRelateTest : public AlarmCentreFixture, public ::testing::WithParamInterface<ConfigRelateCase>
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        ASSERT_TRUE(m_editor.CreateEx(0, AfxRegisterWndClass(0), L"relate", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        // Filled only once the window exists; an assertion that fails above leaves the slot
        // untouched.
        m_context->SetWindow(SLOT_RELATE_ALARM, &m_editor);
    }

    void TearDown() override
    {
        // Emptied before the window is destroyed, so the centre cannot reach a dead editor through
        // the table.
        m_context->SetWindow(SLOT_RELATE_ALARM, nullptr);
        m_editor.DestroyWindow();
        AlarmCentreFixture::TearDown();
    }

    CRelationEditorDouble m_editor;
};

TEST_P(AlarmConfigRelateTest, OpensTheEditorOnTheRememberedSource)
{
    const ConfigRelateCase& c = GetParam();
    // Bounded by the size of the field and always terminated, whatever the length of the id.
    std::snprintf(m_dlg.m_menuSource.deviceId, sizeof(m_dlg.m_menuSource.deviceId), "%s", "D1");
    m_dlg.m_menuSource.channel = c.channel;
    m_dlg.m_menuSource.sourceType = c.sourceType;
    m_dlg.m_menuSource.alarmKind = c.alarmKind;
    m_dlg.SendMessage(WM_COMMAND, c.command, 0);
    // Stops the test when no call was recorded, as the next line would then index an empty vector.
    ASSERT_EQ(m_editor.calls.size(), 1u);
    EXPECT_EQ(m_editor.calls[0], c.expected);
}

// A source with a channel passes unchanged: channel 2, type 3, kind 1 opens {2, 3, 1}. With
// channel -1 the kind becomes 7 whatever was remembered, as in the whole row, where kind 3 turns
// into 7, and the channel becomes 0. The iDms unit is the exception that keeps -1.
INSTANTIATE_TEST_SUITE_P(
    Sources, AlarmConfigRelateTest,
    ::testing::Values(ConfigRelateCase{"ChannelCell", 32824, 2, 3, 1, {"D1", 2, 3, 1}},
                      ConfigRelateCase{"WholeRowIsTheDevicesDisconnection", 32824, -1, 3, 3, {"D1", 0, 3, 7}},
                      ConfigRelateCase{"DeviceName", 32825, -1, 1, 0, {"D1", 0, 1, 7}},
                      ConfigRelateCase{"Host", 32826, -1, 6, 0, {"D1", 0, 6, 7}},
                      ConfigRelateCase{"Zone", 32839, 5, 5, 2, {"D1", 5, 5, 2}},
                      ConfigRelateCase{"IdmsUnitKeepsItsChannel", 32855, -1, 7, 0, {"D1", -1, 7, 7}}),
    [](const ::testing::TestParamInfo<ConfigRelateCase>& info) { return std::string(info.param.label); });

// The iDms channel menu's two configuration items: the channel's
// disconnection rule, and the rule of the menu's alarm kind.
TEST_F(AlarmConfigRelateTest, IdmsChannelMenuOpensTheEditorOnTheChannel)
{
    std::snprintf(m_dlg.m_menuSource.deviceId, sizeof(m_dlg.m_menuSource.deviceId), "%s", "B1");
    m_dlg.m_menuSource.channel = 3;
    m_dlg.m_menuSource.sourceType = 7;
    m_dlg.m_menuSource.alarmKind = 101;
    // Both commands run on the same source, so the command alone decides the code: the first sends
    // 7 although kind 101 is remembered, the second sends the 101.
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kIdmsDisconnectConfigCommand, 0);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kIdmsRelateConfigCommand, 0);
    using Call = CRelationEditorDouble::Call;
    EXPECT_EQ(m_editor.idmsCalls, (std::vector<Call>{{"B1", 3, 8, 7}, {"B1", 3, 8, 101}}));
    // The iDms channel items use EditIdmsRelation only; the general entry point must stay unused.
    EXPECT_TRUE(m_editor.calls.empty());
}

// The relation previews of the grid and tile menus: each starts the
// remembered source's linkage as an alarm tagged "yuyan"; the device's own
// and the disconnection entries preview the disconnection rule.
struct PreviewCase
{
    const char* label;
    UINT command;
    int channel;
    int sourceType;
    int alarmKind;
    int expectedChannel;
    int expectedKind;
};

// Needs no editor double, since a preview is checked at the engine alone.
class AlarmRelatePreviewTest : public AlarmCentreFixture, public ::testing::WithParamInterface<PreviewCase>
{
};

TEST_P(AlarmRelatePreviewTest, StartsTheLinkageOfTheRememberedSource)
{
    const PreviewCase& c = GetParam();
    std::snprintf(m_dlg.m_menuSource.deviceId, sizeof(m_dlg.m_menuSource.deviceId), "%s", "D1");
    m_dlg.m_menuSource.channel = c.channel;
    m_dlg.m_menuSource.sourceType = c.sourceType;
    m_dlg.m_menuSource.alarmKind = c.alarmKind;
    m_dlg.m_menuSource.ownerClass = 1;
    // Removes earlier events, so that the single one expected below is the preview's.
    m_engine->events.clear();
    m_dlg.SendMessage(WM_COMMAND, c.command, 0);
    ASSERT_EQ(m_engine->events.size(), 1u);
    const tagAlarmCommand& started = m_engine->events[0];
    EXPECT_EQ(started.type, 100);
    EXPECT_EQ(started.param1, c.expectedKind);
    EXPECT_EQ(started.param2, 1);
    EXPECT_EQ(started.channel, c.expectedChannel);
    EXPECT_STREQ(started.deviceId, "D1");
    EXPECT_STREQ(started.tag, "yuyan");
}

// The first three commands pass channel and kind through. Command 32841 depends on the channel: -1
// with kind 3 is started as channel 0, kind 7, whereas channel 2 with kind 1 stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Commands, AlarmRelatePreviewTest,
    ::testing::Values(PreviewCase{"RelatePre", CAlarmDlg::kRelatePreviewCommand, 1, 3, 3, 1, 3},
                      PreviewCase{"GridRelatePre", 32830, 2, 3, 1, 2, 1},
                      PreviewCase{"IdmsRelatePre", 32859, 4, 7, 101, 4, 101},
                      PreviewCase{"DisconnectionOfTheDevice", 32841, -1, 3, 3, 0, 7},
                      PreviewCase{"DisconnectionOfACell", 32841, 2, 3, 1, 2, 1}),
    [](const ::testing::TestParamInfo<PreviewCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace alarmcentretest
