// Blind probes of the alarm centre's import and export commands: the file
// dialogs, the engine commands after a packed import, the messages shown.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "platform/win/CommonDialogs.h"
#include "platform/win/UiHook.h"

namespace alarmcentretest {
namespace {

// Runs the import and export commands against an engine whose results are preset, with queued
// answers in place of real file dialogs. Each test sets the engine's result and queues the dialog
// answer before sending the command, because the dialog is opened and answered inside SendMessage.
// Afterwards it checks the commands the engine received, the paths it was given and the message
// box shown.
class ProbeAlarmConfigTransfer : public AlarmCentreFixture
{
protected:
    // Keeps the first number of each command, in posting order, so that one vector comparison
    // catches a missing, extra or misplaced command.
    std::vector<int> Posted() const
    {
        std::vector<int> posted;
        for (const auto& command : m_engine->commands)
            posted.push_back(command[0]);
        return posted;
    }
    void ExpectOneBox(const wchar_t* text)
    {
        // The size is asserted before the first box is read. The ASSERT leaves only this helper,
        // so a calling test goes on after a failure.
        const auto boxes = m_boxes.MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, CString(text));
        EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));
        // The mask cuts out the icon bits, so the button flags don't matter. Success and failure
        // are both expected with the warning icon.
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
        EXPECT_EQ(boxes[0].owner, m_dlg.GetSafeHwnd());
    }
};

TEST_F(ProbeAlarmConfigTransfer, PackedImportPostsPlansTasksGlobalsRelationsThenStore)
{
    m_engine->importResult = IAlarmConfigTransfer::kImportPacked;
    // Drops what the setup has already posted, so that the exact comparison below sees this import
    // only.
    m_engine->commands.clear();
    m_boxes.QueueFileDialogAnswer({true, {CString(L"/tmp/probe_packed.kalarm")}, 1});
    m_dlg.SendMessage(WM_COMMAND, 1106, 0);
    EXPECT_EQ(Posted(), (std::vector<int>{30, 1, 10, 20, 202}));
    // The order is checked above; this loop checks that both parameters of every command are zero.
    for (const auto& command : m_engine->commands) {
        EXPECT_EQ(command[1], 0);
        EXPECT_EQ(command[2], 0);
    }
    ExpectOneBox(L"Success to import Alarm file!");
}

TEST_F(ProbeAlarmConfigTransfer, DocumentImportPostsLoadDocument)
{
    m_engine->importResult = IAlarmConfigTransfer::kImportDocument;
    m_engine->commands.clear();
    m_boxes.QueueFileDialogAnswer({true, {CString(L"/tmp/probe_doc.kalarm")}, 1});
    m_dlg.SendMessage(WM_COMMAND, 1106, 0);
    // A document import is one command, with none of the five that a packed import posts.
    EXPECT_EQ(Posted(), (std::vector<int>{201}));
    ExpectOneBox(L"Success to import Alarm file!");
}

TEST_F(ProbeAlarmConfigTransfer, ImportDialogOpensAnExistingFileInTheAlarmFolder)
{
    // An unaccepted answer with no paths plays the user's cancel; the dialog's settings are still
    // recorded and can be checked.
    m_boxes.QueueFileDialogAnswer({false, {}, 1});
    m_engine->commands.clear();
    m_dlg.SendMessage(WM_COMMAND, 1106, 0);
    const auto dialogs = m_boxes.FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].open);
    EXPECT_EQ(dialogs[0].defaultExt, CString(L"kalarm"));
    EXPECT_EQ(dialogs[0].filter, CString(L"Alarm Files (*.kalarm) | *.kalarm|All Files(*.*)|*.*|"));
    EXPECT_NE(dialogs[0].flags & OFN_FILEMUSTEXIST, 0u);
    EXPECT_NE(dialogs[0].flags & OFN_PATHMUSTEXIST, 0u);
    EXPECT_NE(dialogs[0].flags & OFN_READONLY, 0u) << "the read-only box starts checked";
    CString folder = dialogs[0].initialDir;
    // Trailing separators are cut first, so that a folder ending in "Alarm\" and one ending in
    // "Alarm" both pass the comparison of the last five characters.
    folder.TrimRight(L"\\/");
    EXPECT_EQ(folder.Right(5), CString(L"Alarm"));
    EXPECT_TRUE(m_engine->importPaths.empty()) << "cancel: nothing happens";
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
    EXPECT_TRUE(m_engine->commands.empty());
}

TEST_F(ProbeAlarmConfigTransfer, RefusedImportSaysFailedAndPostsNothing)
{
    m_engine->importResult = IAlarmConfigTransfer::kImportFailed;
    m_engine->commands.clear();
    m_boxes.QueueFileDialogAnswer({true, {CString(L"/tmp/probe_none.kalarm")}, 1});
    m_dlg.SendMessage(WM_COMMAND, 1106, 0);
    // The dialog was accepted, so it is the engine's refusal alone that must hold the commands
    // back.
    EXPECT_TRUE(m_engine->commands.empty());
    ExpectOneBox(L"Failed to import Alarm file!");
}

TEST_F(ProbeAlarmConfigTransfer, ExportWithoutADocumentSaysFailed)
{
    // The dialog is accepted but the engine reports nothing written, and the message must follow
    // the engine's answer.
    m_engine->exportWritten = false;
    m_boxes.QueueFileDialogAnswer({true, {CString(L"/tmp/probe_out.kalarm")}, 1});
    m_dlg.SendMessage(WM_COMMAND, 1107, 0);
    const auto dialogs = m_boxes.FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].open);
    EXPECT_NE(dialogs[0].flags & OFN_OVERWRITEPROMPT, 0u) << "asks before replacing";
    EXPECT_EQ(dialogs[0].defaultExt, CString(L"kalarm"));
    ExpectOneBox(L"Failed to export Alarm file!");
}

TEST_F(ProbeAlarmConfigTransfer, ExportWrittenSaysSuccess)
{
    m_engine->exportWritten = true;
    m_boxes.QueueFileDialogAnswer({true, {CString(L"/tmp/probe_out2.kalarm")}, 1});
    m_dlg.SendMessage(WM_COMMAND, 1107, 0);
    // Asserted first because the next line reads element 0.
    ASSERT_EQ(m_engine->exportPaths.size(), 1u);
    EXPECT_EQ(m_engine->exportPaths[0], L"/tmp/probe_out2.kalarm");
    ExpectOneBox(L"Success to export Alarm file!");
}

} // namespace
} // namespace alarmcentretest
