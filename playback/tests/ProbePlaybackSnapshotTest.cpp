/*
 * Sends the snapshot command to CPlaybackDlg and compares the traces one picture leaves: the .bmp
 * on disk, the line in the message bar and request 1038. The path is cut out of the bar line and
 * checked against the file found and the text of the request, so the three have to agree. A test
 * first brings a pane to the state it needs, by a search or by playing a row, and calls Run after
 * the command so that the answers are in before it looks.
 */
#include "playback/tests/ProbePlaybackFixture.h"

// The CapturePic button of the remote playback window: the day folder under
// the user's folder, the bitmap, the operation-log request and the line in
// the message bar; a pane that does not play takes no picture.

using namespace probepb;

namespace {

class ProbePlaybackSnapshot : public ProbePlaybackFixture
{
protected:
    std::filesystem::path DayFolder() { return m_folder / "pic" / "op1" / "20260329"; }

    // A missing day folder counts as no pictures; the iterator would throw on it. The order of the
    // entries is unspecified, so tests use the count, or the first entry once the count is known
    // to be 1.
    std::vector<std::filesystem::path> Pictures()
    {
        std::vector<std::filesystem::path> found;
        if (std::filesystem::is_directory(DayFolder()))
            for (const auto& e : std::filesystem::directory_iterator(DayFolder()))
                found.push_back(e.path());
        return found;
    }
};

TEST_F(ProbePlaybackSnapshot, AReadyPaneTakesNoSnapshot)
{
    SearchChannel(0);
    ASSERT_EQ(Dlg().m_panes[0].state, PANE_LOADED);
    // The search before this leaves its own lines and requests, which would spoil the checks for
    // emptiness.
    m_lines.clear();
    DorvanClearPostedRequests(m_context->m_dorvan);
    Command(Dlg(), CPlaybackDlg::IDC_PB_SNAPSHOT);
    Run();
    EXPECT_TRUE(Requests(1038).empty());
    EXPECT_TRUE(m_lines.empty()) << AllTold();
    EXPECT_FALSE(std::filesystem::exists(m_folder / "pic"));
}

TEST_F(ProbePlaybackSnapshot, APlayingPaneWritesTheDayFolderPictureLogLineAndBarLine)
{
    PlayFirstRow(0);
    // Read before the command, because the request has to carry the selected time as it was when
    // the button was pressed.
    const __time64_t selected = Dlg().GetSelectedTime(1);
    PlayRecordEntry entry;
    ASSERT_TRUE(Dlg().m_panes[0].GetEntryByKey(Dlg().m_panes[0].currentKey, &entry));
    Command(Dlg(), CPlaybackDlg::IDC_PB_SNAPSHOT);
    Run();

    const auto pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u) << "the day folder under the user folder holds the picture";
    EXPECT_EQ(pictures[0].extension(), ".bmp");

    ASSERT_EQ(m_lines.size(), 1u) << AllTold();
    const std::string prefix = "Success to Snap shot!";
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with the prefix; the rest is the path.
    ASSERT_EQ(m_lines[0].rfind(prefix, 0), 0u) << m_lines[0];
    const std::string path = m_lines[0].substr(prefix.size());
    EXPECT_NE(path.find("op1"), std::string::npos) << path;
    EXPECT_NE(path.find("20260329"), std::string::npos) << path;
    EXPECT_NE(path.find(pictures[0].filename().string()), std::string::npos) << path;

    const auto logs = Requests(1038);
    ASSERT_EQ(logs.size(), 1u);
    const tagLogicMsg& log = logs[0];
    EXPECT_EQ(log.GetInt(8), 0);
    EXPECT_EQ(log.GetInt(12), 2);
    EXPECT_EQ(log.GetInt(32), entry.channel);
    EXPECT_EQ(log.GetInt(36), 0);
    EXPECT_EQ(log.GetInt64(40), selected);
    EXPECT_EQ(log.GetText(48, 256), "D1");
    // The record ends at 1840 bytes: the text field is what is left of it.
    EXPECT_EQ(log.GetText(1072, 1840 - 1072), "CatchPICSuccess Path:" + path);

    // The second picture of the day goes into the same folder.
    kavo::CClock::SetNowMs((kDay + 12 * kHour + 5) * 1000);
    // The clock now stands at 12:00:05, and a count of 2 shows that the first picture was not
    // overwritten.
    Command(Dlg(), CPlaybackDlg::IDC_PB_SNAPSHOT);
    Run();
    EXPECT_EQ(Pictures().size(), 2u);
}

TEST_F(ProbePlaybackSnapshot, AFolderThatCannotBeMadeSaysThePathIsWrongOnceAndLogsNothing)
{
    PlayFirstRow(0);
    // A plain file stands where the picture folder should be made.
    const std::filesystem::path blocker = m_folder / "blocker";
    { std::FILE* f = std::fopen(blocker.string().c_str(), "w"); ASSERT_TRUE(f); std::fclose(f); }
    // The folder would lie below a plain file, so creating it has to fail. The pane is already
    // playing, otherwise the command would stop before it came to the folder.
    m_settings.picture = CString(kavo::ToWide((blocker / "pic").string()).c_str());
    kavo::CRecordingResponder responder;
    // In place before the command, so the warning box is recorded and can be counted.
    kavo::CScopedUiResponder scope(responder);
    Command(Dlg(), CPlaybackDlg::IDC_PB_SNAPSHOT);
    Run();
    const auto boxes = responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(kavo::ToNarrow(boxes[0].text.GetString(), CP_UTF8), "The path is wrong!");
    EXPECT_EQ(kavo::ToNarrow(boxes[0].caption.GetString(), CP_UTF8), "System Prompt");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONWARNING));
    EXPECT_TRUE(Requests(1038).empty());
    EXPECT_TRUE(m_lines.empty()) << AllTold();
}

} // namespace

namespace {

TEST_F(ProbePlaybackSnapshot, AnIpcSnapshotNamesTheDeviceAgainWithChannel0)
{
    const HTREEITEM camera = Dlg().m_Tree.FindItemById(2, "D3");
    ASSERT_TRUE(camera);
    PlaceCaret(camera);
    DoubleClickItem(camera);
    Run();
    PlayFirstListedRow();
    Command(Dlg(), CPlaybackDlg::IDC_PB_SNAPSHOT);
    Run();
    const auto pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u) << AllTold();
    const std::string name = pictures[0].filename().string();
    // The second search starts 5 characters on, the length of "Porch", so it cannot find the same
    // occurrence again.
    const size_t first = name.find("Porch");
    ASSERT_NE(first, std::string::npos) << name;
    EXPECT_NE(name.find("Porch", first + 5), std::string::npos) << "the device name again: " << name;
    EXPECT_NE(name.find("(0)"), std::string::npos) << name;
}

} // namespace
