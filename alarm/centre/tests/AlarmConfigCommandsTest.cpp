/*
 * Sends the alarm centre its import, export and editor commands as WM_COMMAND and checks what
 * comes out: calls and commands at the engine double, message boxes, and commands forwarded to the
 * bottom bar. For import and export, a file dialog answer is queued before the command goes out,
 * so the handler runs to its end inside SendMessage without a user. The dialog, engine and window
 * table come from AlarmCentreFixture, while each test class adds its own double.
 */
#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "platform/win/CommonDialogs.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"

namespace alarmcentretest {
namespace {

constexpr UINT kImportCommand = 1106;
constexpr UINT kExportCommand = 1107;

// What the engine's import answers, the engine commands the centre posts
// after it, and the message shown.
struct ImportCase
{
    // Becomes the suffix of the test's name, so it must be unique among the cases and hold only
    // letters, digits or underscores.
    const char* label;
    int result;
    // Only the first number of each posted command, in posting order; an empty list means that
    // nothing may be posted.
    std::vector<int> commands;
    const wchar_t* message;
};

class AlarmImportCommandTest : public AlarmCentreFixture, public ::testing::WithParamInterface<ImportCase>
{
protected:
    kavo::CRecordingResponder m_ui;
    // Declared after m_ui because it is built from it; members are destroyed in reverse, so the
    // scope ends while the responder still exists.
    kavo::CScopedUiResponder m_scope{m_ui};
};

TEST_P(AlarmImportCommandTest, PostsTheLoadsOnlyAfterASoundImport)
{
    m_engine->importResult = GetParam().result;
    // Drops whatever was posted up to here, so that the comparison below sees the import's
    // commands alone.
    m_engine->commands.clear();
    m_ui.QueueFileDialogAnswer({true, {CString(L"/tmp/chosen.kalarm")}, 1});
    m_dlg.SendMessage(WM_COMMAND, kImportCommand, 0);
    const auto dialogs = m_ui.FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].open);
    EXPECT_EQ(dialogs[0].defaultExt, CString(L"kalarm"));
    EXPECT_EQ(dialogs[0].filter, CString(L"Alarm Files (*.kalarm) | *.kalarm|All Files(*.*)|*.*|"));
    EXPECT_NE(dialogs[0].flags & OFN_FILEMUSTEXIST, 0u);
    EXPECT_NE(dialogs[0].flags & OFN_PATHMUSTEXIST, 0u);
    EXPECT_NE(dialogs[0].flags & OFN_READONLY, 0u) << "the read-only box starts checked";
    // The trailing separator is trimmed first, so a folder ending in "Alarm/" and one ending in
    // "Alarm" both pass; 5 is the length of that last part.
    EXPECT_EQ(CString(dialogs[0].initialDir).TrimRight(L"/\\").Right(5), CString(L"Alarm"));
    ASSERT_EQ(m_engine->importPaths.size(), 1u);
    EXPECT_EQ(m_engine->importPaths[0], L"/tmp/chosen.kalarm");
    std::vector<int> posted;
    for (const auto& command : m_engine->commands)
        posted.push_back(command[0]);
    EXPECT_EQ(posted, GetParam().commands);
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(GetParam().message));
    EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));
    // The mask cuts the icon bits out of the type, leaving the button bits unchecked. The warning
    // icon is expected for success as well as for failure.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(boxes[0].owner, m_dlg.GetSafeHwnd());
}

// Both sound results show the same success text, so the posted commands tell them apart: a packed
// file leads to six loads in a fixed order, a document to 201 alone. A refused file posts nothing
// and shows the failure text.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlarmImportCommandTest,
    ::testing::Values(ImportCase{"Packed", IAlarmConfigTransfer::kImportPacked, {30, 1, 10, 20, 200, 202},
                                 L"Success to import Alarm file!"},
                      ImportCase{"Document", IAlarmConfigTransfer::kImportDocument, {201},
                                 L"Success to import Alarm file!"},
                      ImportCase{"Refused", IAlarmConfigTransfer::kImportFailed, {}, L"Failed to import Alarm file!"}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.label); });

class AlarmExportCommandTest : public AlarmCentreFixture
{
protected:
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
};

TEST_F(AlarmExportCommandTest, ExportSaysWhetherTheFileWasWrittenAndCancelDoesNothing)
{
    // One export for each answer of the engine; the boxes are recorded in the same order, so box 0
    // belongs to the written file and box 1 to the failed one.
    for (const bool written : {true, false}) {
        m_engine->exportWritten = written;
        m_ui.QueueFileDialogAnswer({true, {CString(L"/tmp/out.kalarm")}, 1});
        m_dlg.SendMessage(WM_COMMAND, kExportCommand, 0);
    }
    // The cancelled dialog is the third command, yet paths and boxes both stay at two: cancelling
    // neither calls the engine nor shows a message.
    m_ui.QueueFileDialogAnswer({false, {}, 1});
    m_dlg.SendMessage(WM_COMMAND, kExportCommand, 0);
    EXPECT_EQ(m_engine->exportPaths.size(), 2u);
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, CString(L"Success to export Alarm file!"));
    EXPECT_EQ(boxes[1].text, CString(L"Failed to export Alarm file!"));
    EXPECT_FALSE(m_ui.FileDialogs()[0].open);
    EXPECT_NE(m_ui.FileDialogs()[0].flags & OFN_OVERWRITEPROMPT, 0u) << "asks before replacing";
}

TEST_F(AlarmExportCommandTest, TheEnginesImportReportDeletesTheBinaries)
{
    tagLogicMsg report = MakeLogicMsg(DORVAN_DELETE_CONFIG_FILES);
    m_context->m_msgWnd.PushMessage(&report);
    // The report waits in the message window's queue until it is drained, so the deletion can be
    // counted only after this call.
    m_context->m_msgWnd.DrainQueue();
    EXPECT_EQ(m_engine->deletions, 1);
}

// The bottom tool bar as the centre reaches it through its slot: the
// commands it was sent.
class CBottomBarDouble : public CWnd
{
public:
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        // The low word of wParam is the command id; the high word carries the notification code
        // and is left out.
        commands.push_back(LOWORD(wParam));
        // TRUE marks the command as handled, which ends its routing here.
        return TRUE;
    }
    std::vector<UINT> commands;
};

class AlarmEditorCommandTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        // The double needs a real window, though never a visible one, for commands sent to it to
        // arrive. If creation fails, the assertion leaves SetUp before the slot is filled.
        ASSERT_TRUE(m_bar.CreateEx(0, AfxRegisterWndClass(0), L"bottom", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        m_context->SetWindow(SLOT_BOTTOM_TOOL, &m_bar);
    }

    void TearDown() override
    {
        // The slot is emptied before the window goes, so the table never points at a destroyed
        // bar; the base class comes last because m_context is still used here.
        m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
        m_bar.DestroyWindow();
        AlarmCentreFixture::TearDown();
    }

    CBottomBarDouble m_bar;
};

TEST_F(AlarmEditorCommandTest, TheEditorAndStopCommandsAreForwardedToTheBottomBar)
{
    static constexpr struct
    {
        UINT button;
        UINT forwarded;
    } kCases[] = {{1101, ID_ALARM_TASK},
                  {1102, ID_ALARM_PLAN},
                  {1103, ID_ALARM_RELATE},
                  {1104, ID_ALARM_GLOBAL},
                  {1105, ID_ALARM_STOP_ALL}};
    for (const auto& c : kCases) {
        // Cleared for each button, so the comparison with a one-element list also proves that the
        // command is forwarded exactly once.
        m_bar.commands.clear();
        m_dlg.SendMessage(WM_COMMAND, c.button, 0);
        EXPECT_EQ(m_bar.commands, std::vector<UINT>{c.forwarded}) << c.button;
    }
    // This covers "stop all" too: the centre itself posts nothing to the engine and leaves the
    // work to the bar.
    EXPECT_TRUE(m_engine->commands.empty());
}

TEST_F(AlarmEditorCommandTest, WithoutTheBottomBarTheCommandsDoNothing)
{
    // The bar's window stays alive and only its slot is emptied, so an empty record shows that the
    // centre finds the bar through the slot.
    m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
    for (UINT button = 1101; button <= 1105; ++button)
        m_dlg.SendMessage(WM_COMMAND, button, 0);
    EXPECT_TRUE(m_bar.commands.empty());
}

} // namespace
} // namespace alarmcentretest
