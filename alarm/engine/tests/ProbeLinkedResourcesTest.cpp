/*
 * Checks how the list of linked recordings is filled: Load takes the links, then FillList writes
 * them into four fixed rows, where window n belongs to row n - 1. The tests cover the column
 * layout, two links for one window, windows without a link and window numbers that have no row.
 * The dialog is created anew for each test, before any Load.
 */
#include "alarm/engine/SAResLinkDlg.h"
#include "alarm/engine/tests/AlarmTestFixture.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The channel index is always 0; links differ by window, device id and the two names shown in
// columns 1 and 2.
tagAlarmRecordLink ProbeLink(int window, const char* device, const char* title, const char* channel)
{
    tagAlarmRecordLink link;
    link.window = window;
    SetText(link.deviceId, device);
    link.channel = 0;
    SetText(link.deviceTitle, title);
    SetText(link.channelName, channel);
    return link;
}

class ProbeLinkedResources : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dlg.Create(nullptr)); }

    kavo::CRecordingResponder m_ui;
    // Members are built in this order and destroyed in reverse, so the scope ends while the
    // responder it refers to still exists, and the dialog goes before both.
    kavo::CScopedUiResponder m_scope{m_ui};
    CSAResLinkDlg m_dlg;
};

TEST_F(ProbeLinkedResources, FourRowsNumberedByWindowWithTheColumnTitles)
{
    // With no links at all the four numbered rows must still appear.
    m_dlg.Load(0, 0, {});
    m_dlg.FillList();
    ASSERT_EQ(m_dlg.List().GetItemCount(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(m_dlg.List().GetItemText(row, 0), CString(std::to_wstring(row + 1).c_str()));
    const wchar_t* titles[5] = {L"Window", L"DeviceName", L"ChannelName", L"Playback", L"LocalFile"};
    const int widths[5] = {60, 100, 100, 100, 100};
    for (int column = 0; column < 5; ++column) {
        SCOPED_TRACE(column);
        LVCOLUMN info{};
        wchar_t text[64] = {};
        // The mask selects which fields GetColumn fills, and the text goes into the buffer
        // supplied here, so both must be set before the call.
        info.mask = LVCF_TEXT | LVCF_WIDTH;
        info.pszText = text;
        info.cchTextMax = 64;
        ASSERT_TRUE(m_dlg.List().GetColumn(column, &info));
        EXPECT_EQ(std::wstring(text), titles[column]);
        EXPECT_EQ(info.cx, widths[column]);
    }
}

// The second link overwrites the first in row 1, names included.
TEST_F(ProbeLinkedResources, TwoEntriesForWindowTwoShowTheLaterOne)
{
    m_dlg.Load(100, 200, {ProbeLink(2, "D1", "Yard DVR", "Gate 1"), ProbeLink(2, "D2", "Lobby NVR", "Door")});
    m_dlg.FillList();
    EXPECT_EQ(m_dlg.List().GetItemText(1, 1), CString(L"Lobby NVR"));
    EXPECT_EQ(m_dlg.List().GetItemText(1, 2), CString(L"Door"));
}

TEST_F(ProbeLinkedResources, WindowsOneAndThreeLeaveRowsTwoAndFourWithoutNamesOrButtons)
{
    m_dlg.Load(100, 200, {ProbeLink(1, "D1", "Yard DVR", "Gate 1"), ProbeLink(3, "D1", "Yard DVR", "Gate 2")});
    m_dlg.FillList();
    for (int row : {1, 3}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(m_dlg.List().GetItemText(row, 0), CString(std::to_wstring(row + 1).c_str()));
        EXPECT_EQ(m_dlg.List().GetItemText(row, 1), CString(L""));
        EXPECT_EQ(m_dlg.List().GetItemText(row, 2), CString(L""));
        const tagCellControls* cells = m_dlg.List().FindCells(row);
        // A row without a link may have no cell controls at all or have some that are not buttons;
        // either counts as having no button.
        EXPECT_TRUE(cells == nullptr || (cells->type[3] != kCellButton && cells->type[4] != kCellButton));
    }
    for (int row : {0, 2}) {
        SCOPED_TRACE(row);
        const tagCellControls* cells = m_dlg.List().FindCells(row);
        ASSERT_NE(cells, nullptr);
        EXPECT_EQ(cells->type[3], kCellButton);
        EXPECT_EQ(cells->type[4], kCellButton);
        EXPECT_EQ(std::string(cells->label[3]), "SwitchTo");
        EXPECT_EQ(std::string(cells->label[4]), "SwitchTo");
    }
}

// Window 5 would map to row 4 and window 0 to row -1; both are dropped and the row count stays at
// 4.
TEST_F(ProbeLinkedResources, WindowNumberOutsideOneToFourWritesNoRow)
{
    m_dlg.Load(100, 200, {ProbeLink(5, "D1", "Yard DVR", "Gate 1"), ProbeLink(0, "D1", "Yard DVR", "Gate 2")});
    m_dlg.FillList();
    EXPECT_EQ(m_dlg.List().GetItemCount(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(m_dlg.List().GetItemText(row, 1), CString(L""));
}

}  // namespace
