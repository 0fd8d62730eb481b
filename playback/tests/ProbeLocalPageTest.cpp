/*
 * Creates the recordings page as a real window under a bare host and drives it with WM_COMMAND and
 * mouse clicks, then reads back its controls, status text and message boxes. Dialogs are answered
 * from a queue, so an answer must be queued before the command that opens the dialog. The row
 * tests write files into today's folder, run the page's own search, pump messages until it
 * finishes, take the rows and then act on the list. Playback goes through the real player, so
 * those tests write genuine recordings and wait for frames, or step a frozen clock until the file
 * ends.
 */
#include "playback/LocalFileSearchDlg.h"

#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDepartment.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/TreeNodes.h"
#include "platform/dorvan/detail/RecordingWriter.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/testing/Pump.h"
#include "testsupport/TestFolder.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/UiHook.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>

// The local recordings page driven through its message map: what the
// operator sees on its controls, in its status line and in its message boxes.

namespace {

namespace fs = std::filesystem;
using namespace kavo::test;

// Keeps the low byte of each character, enough for the ASCII texts compared here. The unnamed
// namespace keeps it apart from helpers of the same name in other test files.
std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text[i]));
    return out;
}

template <size_t N>
void SetName(char (&field)[N], const char* text)
{
    // N is deduced from the array, so a long text is cut to N - 1 characters and still ends in a
    // zero.
    std::snprintf(field, N, "%s", text);
}

// A plain parent, since the page is created as a child of another window.
class CProbeHost : public CWnd
{
};

class ProbeLocalPage : public testing::Test
{
protected:
    void SetUp() override
    {
        // KAVO_BIN_DIR must be set and its folder must contain bmp: the skin pictures come from
        // there, and the page gets the same folder as its program folder.
        const fs::path bin = std::getenv("KAVO_BIN_DIR");
        for (const auto& entry : fs::directory_iterator(bin / "bmp"))
        {
            const std::string name = entry.path().filename().string();
            // Loads just the pictures whose names start with one of the two prefixes.
            if (name.rfind("lfsearch", 0) != 0 && name.rfind("LfPlayThumb", 0) != 0)
                continue;
            CBitmap picture;
            // Detach releases the bitmap from the local object, so the handle survives the end of
            // this pass and lives on in the cache.
            if (picture.LoadFromFile(CString(entry.path().string().c_str())))
                SkinImageCache::Instance().Store(CString(name.c_str()), HBITMAP::FromValue(picture.Detach().Value()));
        }
        // The pictures are stored before any window exists, so the page can find them while it is
        // being created. If an ASSERT in SetUp fails, the test body is skipped but TearDown still
        // runs.
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"container", WS_POPUP, 0, 0, 1024, 768, HWND(), HMENU()));
        page.SetProgramFolder(CString(bin.string().c_str()));
        ASSERT_TRUE(page.Create(&host));
        // The page sits 34 pixels down in the host. PlaceOf measures in the page's own client
        // area, so this offset doesn't show in the expected places.
        page.MoveWindow(0, 34, 1024, 734);
    }
    void TearDown() override
    {
        // The page goes before its parent, and the cache is emptied last, when no window is left
        // to draw from it.
        page.DestroyWindow();
        host.DestroyWindow();
        SkinImageCache::Instance().Clear();
    }

    HWND Control(UINT id) const
    {
        CWnd* control = page.GetDlgItem(static_cast<int>(id));
        // An id without a control gives a null handle instead of a call through a null pointer.
        return control ? control->GetSafeHwnd() : HWND();
    }
    CRect PlaceOf(UINT id) const
    {
        // GetWindowRect answers in screen coordinates, which are then brought into the page's
        // client area.
        CRect rect;
        ::GetWindowRect(Control(id), &rect);
        page.ScreenToClient(&rect);
        return rect;
    }
    // Sent straight to the page, so it works even when the button is disabled, and SendMessage
    // returns after the handler is done, so results can be checked on the next line.
    void Command(UINT id) { page.SendMessage(WM_COMMAND, id, 0); }
    void AddRows(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            page.List().InsertItem(i, CString(std::to_wstring(i + 1).c_str()));
            // These numbers are not entered in RowPaths, so the rows count as rows without a file
            // path.
            page.List().SetItemData(i, 9000 + i);
        }
    }

    // The responder and its scope come before the windows, so dialogs are caught from the page's
    // construction until after its destruction.
    kavo::CRecordingResponder answers;
    kavo::CScopedUiResponder scope{answers};
    CProbeHost host;
    CLocalFileSearchDlg page;
};

// --- Play status, control states and play-all

TEST_F(ProbeLocalPage, PlayAllOnAnEmptyListAsksForAFile)
{
    // With no rows there is nothing to fall back on. With rows but no selection, play-all starts
    // at row 0 instead.
    Command(IDC_LF_PLAY_ALL);
    EXPECT_EQ(Narrow(page.StatusText()), "Select file first!");
}

// Unlike play-all, Play doesn't fall back to the first row: two rows without a selection still end
// in the request for a file.
TEST_F(ProbeLocalPage, PlayWithNoSelectedRowAsksForAFile)
{
    AddRows(2);
    Command(IDC_LF_PLAY);
    EXPECT_EQ(Narrow(page.StatusText()), "Select file first!");
    EXPECT_EQ(page.Player().PlayState(), 0);
}

TEST_F(ProbeLocalPage, ShownPageEnablesOnlyPlayAndPlayAll)
{
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_PLAY)));
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_PLAY_ALL)));
    // Everything that acts on a running file stays disabled until one plays.
    for (UINT id : {IDC_LF_STOP, IDC_LF_PAUSE, IDC_LF_FAST, IDC_LF_SLOW, IDC_LF_FRAME_BACK, IDC_LF_FRAME_FORWARD,
                    IDC_LF_SNAPSHOT, IDC_LF_SLIDER})
        EXPECT_FALSE(IsEnabled(Control(id))) << "control " << id;
}

// --- A real recording through the open-file dialog

TEST_F(ProbeLocalPage, OpenFilePlaysSnapshotsAndShowsAPicture)
{
    CTestFolder folder("probe_lfpage");
    // The part of the name before the date is what the snapshot's name is later expected to start
    // with.
    const fs::path file = folder.Path() / "HQ(1)_Gate(D1)_Gate 2(2)_20260329100000.dav";
    tagRecordingOrder order;
    order.deviceName = "Gate";
    order.channelName = "Gate 2";
    order.start = 1774778400;
    order.end = order.start + 20;
    order.makerTag = "dahua";
    std::string error;
    // The page uses the real player here, so the file must be a decodable recording; the writer's
    // error text is printed if it fails.
    ASSERT_TRUE(WriteRecordingFile(order, file.string(), &error)) << error;
    CLocalFileSearchDlg::tagPaths paths;
    paths.pictureRoot = CString((folder.Path() / "pic").string().c_str());
    paths.user = L"admin";
    page.SetPaths(paths);
    page.ShowWindow(SW_SHOW);

    kavo::CFileDialogAnswer answer;
    answer.ok = true;
    answer.paths = {CString(file.string().c_str())};
    // The command below returns after its dialog has been answered, so there would be no later
    // moment to supply the answer.
    answers.QueueFileDialogAnswer(answer);
    Command(IDC_LF_OPEN_FILE);
    const auto dialogs = answers.FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].open);
    // Pairs of description and pattern separated by bars, with a double bar closing the list.
    EXPECT_EQ(Narrow(dialogs[0].filter),
              "All files(*.*)|*.*|VoiceTalkRecord Files(*.dat)|*.dat|Download Files (*.dad)|*.dad|"
              "LocalRecord Files (*.dav)|*.dav|Audio Files (*.src)|*.src|Audio Files (*.des)|*.des||");
    // The mask picks out the two flags that matter, so other flags may be set without failing the
    // test.
    EXPECT_EQ(dialogs[0].flags & (OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT),
              DWORD(OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT));

    EXPECT_EQ(page.Player().PlayState(), 1);
    // The kind the player read from the file must agree with the kind belonging to the tag it was
    // written with.
    EXPECT_EQ(page.Player().FileKind(), RecordingMakerKind("dahua"));
    EXPECT_EQ(Narrow(page.StatusText()), "start play");
    EXPECT_FALSE(IsEnabled(Control(IDC_LF_PLAY)));
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_STOP)));
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_SNAPSHOT)));

    const int port = page.Player().Port();
    ASSERT_GE(port, 0);
    // A snapshot needs a decoded picture, so the test pumps messages until the port has passed its
    // first frame.
    ASSERT_TRUE(PumpUntil([&] { return CKavoMPlayer::Instance(false)->GetCurrentFrameNum(port) > 0; }));
    Command(IDC_LF_SNAPSHOT);
    EXPECT_EQ(Narrow(page.StatusText()), "Success to Snap shot!");
    // Snapshots land in the picture root, then the user's folder, then a folder named by day.
    const fs::path day = folder.Path() / "pic" / "admin" / CTime::GetCurrentTime().Format(L"%Y%m%d").GetString();
    fs::path shot;
    // directory_iterator throws on a missing folder; the check lets the test fail below with a
    // readable message instead.
    if (fs::exists(day))
        for (const auto& entry : fs::directory_iterator(day))
            shot = entry.path();
    ASSERT_FALSE(shot.empty()) << "no snapshot in " << day;
    const std::string name = shot.filename().string();
    EXPECT_EQ(name.rfind("HQ(1)_Gate(D1)_Gate 2(2)_", 0), 0u) << name;
    // The prefix has 25 characters, then come 6 more and the 4 of ".bmp", 35 in all. The 6 in the
    // middle change with each run, so just their number is checked.
    EXPECT_EQ(name.size(), std::string("HQ(1)_Gate(D1)_Gate 2(2)_").size() + 6 + 4) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".bmp");

    kavo::CFileDialogAnswer picture;
    picture.ok = true;
    picture.paths = {CString(shot.string().c_str())};
    answers.QueueFileDialogAnswer(picture);
    // The same command takes a picture as well. It stops the recording first, which is why the
    // port below is -1.
    Command(IDC_LF_OPEN_FILE);
    EXPECT_EQ(page.Player().PlayState(), 3) << "a picture stops what plays";
    EXPECT_EQ(page.Player().Port(), -1);
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_PLAY)));
    // Play and Stop are both enabled while a picture is shown, unlike during playback, where Play
    // is disabled.
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_STOP)));
    EXPECT_FALSE(IsEnabled(Control(IDC_LF_PAUSE)));
    EXPECT_FALSE(IsEnabled(Control(IDC_LF_SNAPSHOT)));
}

// --- Snapshot and deletion

TEST_F(ProbeLocalPage, SnapshotWithoutAPlayedFileCannotBeTaken)
{
    // The button is disabled at this point; the command is sent anyway to show that the handler
    // checks for itself.
    Command(IDC_LF_SNAPSHOT);
    EXPECT_EQ(Narrow(page.StatusText()), "Can't Snap shot!");
}

TEST_F(ProbeLocalPage, DeleteWithoutSelectionAsksForAFileAndShowsNoBox)
{
    AddRows(2);
    Command(IDC_LF_DELETE);
    EXPECT_EQ(Narrow(page.StatusText()), "Select file first!");
    // The selection is checked before the question, so the operator isn't asked to confirm
    // deleting nothing.
    EXPECT_TRUE(answers.MessageBoxes().empty());
}

TEST_F(ProbeLocalPage, DeleteAsksFirstAndNoKeepsTheRows)
{
    AddRows(3);
    page.List().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    answers.QueueMessageBoxAnswer(IDNO);
    Command(IDC_LF_DELETE);
    const auto boxes = answers.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Narrow(boxes[0].text), "Are you to delete selected file on disk?");
    EXPECT_EQ(Narrow(boxes[0].caption), "System Prompt");
    // A message box type keeps its buttons in the lowest four bits and its icon in the next four,
    // so the two are masked out and compared separately.
    EXPECT_EQ(boxes[0].type & 0x0F, UINT(MB_YESNO));
    EXPECT_EQ(boxes[0].type & 0xF0, UINT(MB_ICONQUESTION));
    EXPECT_EQ(page.List().GetItemCount(), 3);
}

TEST_F(ProbeLocalPage, ARowWithoutAPathIsRemovedAndTheRowsRenumbered)
{
    AddRows(3);
    page.List().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    answers.QueueMessageBoxAnswer(IDYES);
    Command(IDC_LF_DELETE);
    ASSERT_EQ(page.List().GetItemCount(), 2);
    // Removing the middle of rows 1, 2, 3 leaves 1 and 3; the second must then be rewritten as 2.
    EXPECT_EQ(Narrow(page.List().GetItemText(0, 0)), "1");
    EXPECT_EQ(Narrow(page.List().GetItemText(1, 0)), "2");
}

TEST_F(ProbeLocalPage, ContextMenuTextsByPosition)
{
    CMenu* sub = page.ListMenu().GetSubMenu(0);
    ASSERT_NE(sub, nullptr);
    CString text;
    sub->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(Narrow(text), "DeleteFile");
    sub->GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(Narrow(text), "To AVI");
}

// --- Layout, skin and messages

TEST_F(ProbeLocalPage, FileKindChoices)
{
    CSkinCbx& kinds = page.Skin().m_KindCombo;
    ASSERT_EQ(kinds.GetCount(), 4);
    // The order matters: these positions match the file kind numbers the searches below use, from
    // 0 for voice talk to 3 for downloads.
    const char* wanted[] = {"VoiceTalk", "LocalRecord", "LocalSnapBmp", "DownLoadRecord"};
    for (int i = 0; i < 4; ++i)
    {
        CString text;
        kinds.GetLBText(i, text);
        EXPECT_EQ(Narrow(text), wanted[i]);
    }
    EXPECT_EQ(kinds.GetCurSel(), 0);
}

TEST_F(ProbeLocalPage, FixedPlacesOfTreeListVideoAndPickers)
{
    EXPECT_EQ(PlaceOf(IDC_LF_TREE), CRect(24, 48, 24 + 254, 48 + 415));
    EXPECT_EQ(PlaceOf(IDC_LF_LIST), CRect(305, 596, 305 + 700, 596 + 117));
    EXPECT_EQ(PlaceOf(IDC_LF_VIDEO), CRect(302, 5, 302 + 705, 5 + 528));
    // The pickers are given by their edges: each is 133 wide and 21 high, and they follow one
    // another 25 pixels apart.
    EXPECT_EQ(PlaceOf(IDC_LF_START_DATE), CRect(107, 526, 240, 547));
    EXPECT_EQ(PlaceOf(IDC_LF_START_TIME), CRect(107, 551, 240, 572));
    EXPECT_EQ(PlaceOf(IDC_LF_END_DATE), CRect(107, 576, 240, 597));
    EXPECT_EQ(PlaceOf(IDC_LF_END_TIME), CRect(107, 601, 240, 622));
}

TEST_F(ProbeLocalPage, TimePickersStartAtTheDaysEnds)
{
    auto* start = static_cast<CDateTimeCtrl*>(page.GetDlgItem(IDC_LF_START_TIME));
    auto* end = static_cast<CDateTimeCtrl*>(page.GetDlgItem(IDC_LF_END_TIME));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    SYSTEMTIME s{}, e{};
    start->GetTime(&s);
    end->GetTime(&e);
    // Packs hour, minute and second into one number, so 23:59:59 becomes 230000 + 5900 + 59 =
    // 235959.
    EXPECT_EQ(s.wHour * 10000 + s.wMinute * 100 + s.wSecond, 0);
    EXPECT_EQ(e.wHour * 10000 + e.wMinute * 100 + e.wSecond, 235959);
}

TEST_F(ProbeLocalPage, PeerMessagesAnswerOneOrZero)
{
    // Sent with both parameters zero, so just the fixed answer of each message is checked.
    for (UINT m : {550u, 555u, 557u, 558u, 559u})
        EXPECT_EQ(page.SendMessage(WM_USER + m, 0, 0), 1) << "WM_USER+" << m;
    for (UINT m : {551u, 552u})
        EXPECT_EQ(page.SendMessage(WM_USER + m, 0, 0), 0) << "WM_USER+" << m;
}

TEST_F(ProbeLocalPage, VolumeBarLeftEdgeSetsVolumeZeroWithoutMuting)
{
    page.ShowWindow(SW_SHOW);
    PumpEvents();
    // The point lies on the bar's left edge, at half the height of its pieces, which run from 545
    // to 553.
    Click(page.GetSafeHwnd(), POINT{933, 549});
    PumpEvents();
    EXPECT_EQ(page.Player().Volume(), 0);
    // Volume 0 and mute are separate states: dragging to silence must not set the flag that the
    // mute command toggles.
    EXPECT_FALSE(page.Player().Muted());
}

TEST_F(ProbeLocalPage, FullVolumeFillsTheBarInPiecesOfFive)
{
    const std::vector<RECT> pieces = page.VolumeBar().Pieces(65535);
    ASSERT_EQ(pieces.size(), 10u);
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        // Pieces are 5 wide with a gap of 1, so they start 6 apart. The last starts at 933 + 54 =
        // 987 and ends at 992, the point that gives full volume.
        EXPECT_EQ(pieces[i].left, 933 + 6 * static_cast<int>(i));
        EXPECT_EQ(pieces[i].right - pieces[i].left, 5);
        EXPECT_EQ(pieces[i].top, 545);
        EXPECT_EQ(pieces[i].bottom, 553);
    }
    EXPECT_EQ(page.VolumeBar().VolumeAt(933), 0);
    EXPECT_EQ(page.VolumeBar().VolumeAt(992), 65535);
}

TEST_F(ProbeLocalPage, MuteTogglesTheFlag)
{
    Command(IDC_LF_MUTE);
    EXPECT_TRUE(page.Player().Muted());
    Command(IDC_LF_MUTE);
    EXPECT_FALSE(page.Player().Muted());
}

// --- Tree name search

TEST_F(ProbeLocalPage, EmptySearchTextSaysCantFindNext)
{
    // An empty text is answered like a text without a hit, with the same box, instead of matching
    // every name.
    page.Skin().m_TreeSearchCombo.SetWindowText(L"");
    Command(IDC_LF_TREE_SEARCH);
    const auto boxes = answers.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Narrow(boxes[0].text), "Can't find next!");
    EXPECT_EQ(Narrow(boxes[0].caption), "System Prompt");
    EXPECT_EQ(boxes[0].type & 0xF0, UINT(MB_ICONEXCLAMATION));
}

TEST_F(ProbeLocalPage, SearchSelectsHitsInTurnAndWraps)
{
    CFLDepartment hq;
    CFLDevice cam1;
    CFLChannel cam2;
    CFLDevice door;
    SetName(hq.departmentName, "HQ");
    SetName(cam1.deviceName, "Cam1");
    SetName(cam2.channelName, "CAM2");
    SetName(door.deviceName, "Door");
    CTreeCtrl& tree = page.Tree();
    const HTREEITEM root = tree.InsertItem(L"HQ");
    tree.SetItemData(root, DataOfNode(&hq));
    const HTREEITEM cam1Item = tree.InsertItem(L"Cam1", root);
    tree.SetItemData(cam1Item, DataOfNode(&cam1));
    const HTREEITEM cam2Item = tree.InsertItem(L"CAM2", cam1Item);
    tree.SetItemData(cam2Item, DataOfNode(&cam2));
    const HTREEITEM doorItem = tree.InsertItem(L"Door", root);
    tree.SetItemData(doorItem, DataOfNode(&door));
    // The items were inserted directly into the tree, so the index the search uses must be rebuilt
    // to know them.
    page.RebuildTreeNameIndex();

    page.Skin().m_TreeSearchCombo.SetWindowText(L"cam");
    Command(IDC_LF_TREE_SEARCH);
    EXPECT_EQ(tree.GetSelectedItem(), cam1Item);
    // The search ignores letter case and treats "CAM" as the same text as "cam", so it goes on to
    // the second hit instead of starting over.
    page.Skin().m_TreeSearchCombo.SetWindowText(L"CAM");
    Command(IDC_LF_TREE_SEARCH);
    EXPECT_EQ(tree.GetSelectedItem(), cam2Item) << "other letter case keeps the place";
    // With Cam1 and CAM2 as the two hits, a third search wraps round to the first.
    Command(IDC_LF_TREE_SEARCH);
    EXPECT_EQ(tree.GetSelectedItem(), cam1Item);
    CString shown;
    page.Skin().m_TreeSearchCombo.GetWindowText(shown);
    EXPECT_EQ(Narrow(shown), "CAM");

    page.Skin().m_TreeSearchCombo.SetWindowText(L"zzz");
    Command(IDC_LF_TREE_SEARCH);
    const auto boxes = answers.MessageBoxes();
    // One box in total also proves that the three successful searches above showed none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Narrow(boxes[0].text), "Can't find next!");
}

// --- Rows found by a search of the page's own folders

class ProbeLocalPageRows : public ProbeLocalPage
{
protected:
    // Files of today in root/admin/YYYYMMDD, found by a search of one kind.
    fs::path Day(const char* root) const
    {
        // Has the layout the page searches: root, user, then the day in the same format the
        // snapshots use.
        return folder.Path() / root / "admin" / CTime::GetCurrentTime().Format(L"%Y%m%d").GetString();
    }
    void Search(int kind)
    {
        CLocalFileSearchDlg::tagPaths paths;
        // The position in this list is the file kind: 0 talk, 1 rec, 2 pic, 3 down.
        paths.roots = {CString((folder.Path() / "talk").string().c_str()),
                       CString((folder.Path() / "rec").string().c_str()),
                       CString((folder.Path() / "pic").string().c_str()),
                       CString((folder.Path() / "down").string().c_str())};
        paths.pictureRoot = paths.roots[2];
        paths.user = L"admin";
        paths.allRights = true;
        page.SetPaths(paths);
        tagLocalSearchCond& cond = page.Condition();
        const CTime now = CTime::GetCurrentTime();
        cond.fileKind = kind;
        cond.treeKind = 0;
        cond.user = L"admin";
        // Covers the whole of today, from 00:00:00 to 23:59:59, so files in today's folder fall
        // inside whatever time their names carry.
        cond.start = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0).GetTime();
        cond.end = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 23, 59, 59).GetTime();
        // The search runs on after this call, so messages are pumped until it finishes and the
        // rows are then taken over. A failed ASSERT leaves just this helper, so the tests check
        // the row count themselves.
        ASSERT_TRUE(page.StartSearch());
        ASSERT_TRUE(PumpUntil([&] { return !page.Searching(); }));
        page.TakeRows();
        PumpEvents();
    }
    int RowOf(const char* ending)
    {
        for (int i = 0; i < page.List().GetItemCount(); ++i)
        {
            // A row's item data is the key to its path, so rows can be found by file even after
            // renumbering.
            const auto it = page.RowPaths().find(page.List().GetItemData(i));
            // The length is checked first, because the subtraction below would wrap round for a
            // path shorter than the ending.
            if (it != page.RowPaths().end() && Narrow(it->second).size() >= std::strlen(ending) &&
                Narrow(it->second).substr(Narrow(it->second).size() - std::strlen(ending)) == ending)
                return i;
        }
        return -1;
    }
    void Recording(const fs::path& path, int seconds)
    {
        // Writes a decodable recording of the given length. Its times differ from those in the
        // file names, which the search goes by.
        tagRecordingOrder order;
        order.deviceName = "Gate";
        order.channelName = "Gate 2";
        order.start = 1774778400;
        order.end = order.start + seconds;
        order.makerTag = "dahua";
        std::string error;
        ASSERT_TRUE(WriteRecordingFile(order, path.string(), &error)) << error;
    }

    CTestFolder folder{"probe_lfrows"};
};

TEST_F(ProbeLocalPageRows, DeletingAVoiceTalkRecordingRemovesItsTracks)
{
    fs::create_directories(Day("talk"));
    for (const char* ext : {".dat", ".src", ".des"})
    {
        std::ofstream out(Day("talk") / (std::string("HQ(1)_Gate(D1)_Gate 2(2)_100000-100010") + ext), std::ios::binary);
        // Plain text is enough, since these files are found and deleted but not played.
        out << "voice";
    }
    Search(0);
    // Found by its ending, so the test doesn't depend on which row the recording lands in.
    const int row = RowOf(".dat");
    ASSERT_GE(row, 0);
    page.List().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    answers.QueueMessageBoxAnswer(IDYES);
    Command(IDC_LF_DELETE);
    for (const char* ext : {".dat", ".src", ".des"})
        EXPECT_FALSE(fs::exists(Day("talk") / (std::string("HQ(1)_Gate(D1)_Gate 2(2)_100000-100010") + ext))) << ext;
    EXPECT_EQ(RowOf(".dat"), -1);
    for (int i = 0; i < page.List().GetItemCount(); ++i)
        EXPECT_EQ(Narrow(page.List().GetItemText(i, 0)), std::to_string(i + 1)) << "rows renumbered";
}

TEST_F(ProbeLocalPageRows, PlayAllPlaysTheNextRowAtTheEndOfAFile)
{
    // The clock moves just when the test advances it, so playback of a file can be stepped through
    // quickly.
    kavo::CFrozenClock clock;
    fs::create_directories(Day("rec"));
    Recording(Day("rec") / "HQ(1)_Gate(D1)_Gate 2(2)_100000-100004.dav", 4);
    Recording(Day("rec") / "HQ(1)_Gate(D1)_Gate 2(2)_110000-110004.dav", 4);
    Search(1);
    ASSERT_EQ(page.List().GetItemCount(), 2);
    Command(IDC_LF_PLAY_ALL);
    EXPECT_EQ(page.Player().PlayState(), 1) << "no selection: row 0";
    const CString first = page.Player().CurrentFile();
    EXPECT_EQ(first, page.RowPaths().at(page.List().GetItemData(0)));

    bool next = false;
    // Each pass moves the clock one second and pumps 50 ms of messages. Forty passes leave plenty
    // of room for a recording of four seconds.
    for (int i = 0; i < 40 && !next; ++i)
    {
        kavo::CClock::Advance(1000);
        PumpFor(50);
        next = page.Player().CurrentFile() != first;
    }
    ASSERT_TRUE(next) << "the next row is played at the end of the first";
    EXPECT_EQ(page.Player().CurrentFile(), page.RowPaths().at(page.List().GetItemData(1)));
    // Play-all moves the selection along with the file: row 1 is selected and row 0 is let go.
    EXPECT_EQ(page.List().GetItemState(1, LVIS_SELECTED), UINT(LVIS_SELECTED));
    EXPECT_EQ(page.List().GetItemState(0, LVIS_SELECTED), 0u);
}

TEST_F(ProbeLocalPageRows, AFileAtItsEndSaysSoAndEnablesPlay)
{
    kavo::CFrozenClock clock;
    fs::create_directories(Day("rec"));
    Recording(Day("rec") / "HQ(1)_Gate(D1)_Gate 2(2)_100000-100004.dav", 4);
    Search(1);
    ASSERT_EQ(page.List().GetItemCount(), 1);
    page.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Command(IDC_LF_PLAY);
    ASSERT_EQ(page.Player().PlayState(), 1);
    bool ended = false;
    for (int i = 0; i < 40 && !ended; ++i)
    {
        kavo::CClock::Advance(1000);
        PumpFor(50);
        // State 3 is reached without a Stop command, so it marks the file's natural end.
        ended = page.Player().PlayState() == 3;
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(Narrow(page.StatusText()), "File is end!");
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_PLAY)));
    // Stop is disabled after a file ends, whereas a shown picture leaves it enabled.
    EXPECT_FALSE(IsEnabled(Control(IDC_LF_STOP)));
}

TEST_F(ProbeLocalPageRows, PlayAllFromTheLastRowPlaysThatRowOnly)
{
    kavo::CFrozenClock clock;
    fs::create_directories(Day("rec"));
    Recording(Day("rec") / "HQ(1)_Gate(D1)_Gate 2(2)_100000-100004.dav", 4);
    Recording(Day("rec") / "HQ(1)_Gate(D1)_Gate 2(2)_110000-110004.dav", 4);
    Search(1);
    ASSERT_EQ(page.List().GetItemCount(), 2);
    // Play-all starts at the selected row, so row 0 is skipped and nothing follows row 1.
    page.List().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    Command(IDC_LF_PLAY_ALL);
    const CString last = page.RowPaths().at(page.List().GetItemData(1));
    EXPECT_EQ(page.Player().CurrentFile(), last);
    bool ended = false;
    for (int i = 0; i < 40 && !ended; ++i)
    {
        kavo::CClock::Advance(1000);
        PumpFor(50);
        ended = page.Player().PlayState() == 3;
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(page.Player().CurrentFile(), last) << "nothing after the last row";
    // Play-all drops the selection when it looks for a next row and finds none.
    EXPECT_EQ(page.List().GetItemState(1, LVIS_SELECTED), 0u) << "every row deselected before the end is noticed";
}

TEST_F(ProbeLocalPageRows, PictureRowShowsThePictureWithStateSix)
{
    fs::create_directories(Day("pic"));
    {
        // A 1 x 1 picture.
        const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                     1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     255, 0, 0, 0};
        // The inner block closes the stream, so the bytes are on disk before the search and the
        // picture loader read them.
        std::ofstream out(Day("pic") / "HQ(1)_Gate(D1)_Gate 2(2)_103015.bmp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bmp), sizeof(bmp));
    }
    Search(2);
    ASSERT_EQ(page.List().GetItemCount(), 1);
    page.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // A picture row goes through play-all as well; it is displayed, with no file left playing.
    Command(IDC_LF_PLAY_ALL);
    EXPECT_EQ(page.Player().PlayState(), 3) << "the Stop command runs first";
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_PLAY)));
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_STOP)));
    EXPECT_FALSE(IsEnabled(Control(IDC_LF_PAUSE)));
    EXPECT_FALSE(IsEnabled(Control(IDC_LF_SLIDER)));
}

TEST_F(ProbeLocalPageRows, DoubleClickOnARowStartsIt)
{
    fs::create_directories(Day("rec"));
    Recording(Day("rec") / "HQ(1)_Gate(D1)_Gate 2(2)_100000-100004.dav", 4);
    Search(1);
    ASSERT_EQ(page.List().GetItemCount(), 1);
    page.ShowWindow(SW_SHOW);
    // Lets the shown window settle before the row's rectangle is measured and clicked.
    PumpEvents();
    CRect row;
    page.List().GetItemRect(0, &row, LVIR_BOUNDS);
    // A point 40 pixels into the row and at half its height, safely inside it.
    DoubleClick(page.List().GetSafeHwnd(), POINT{row.left + 40, row.CenterPoint().y});
    PumpEvents();
    EXPECT_EQ(page.Player().PlayState(), 1);
    EXPECT_EQ(Narrow(page.StatusText()), "start play");
}

TEST_F(ProbeLocalPageRows, ToAviConvertsADadRowBesideIt)
{
    fs::create_directories(Day("down"));
    // A download's name carries its date: today's, so the search of today finds it.
    const std::string today = Narrow(CTime::GetCurrentTime().Format(L"%Y%m%d"));
    const fs::path dad = Day("down") / ("HQ(1)_Gate(D1)_Gate 2(2)_" + today + "100000-" + today + "100006.dad");
    Recording(dad, 6);
    Search(3);
    ASSERT_EQ(page.List().GetItemCount(), 1);
    page.List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Command(ID_LF_TO_AVI);
    fs::path avi = dad;
    // The result is expected in the same folder under the same name, with just the extension
    // changed.
    avi.replace_extension(".avi");
    bool done = false;
    bool sawProgress = false;
    // The conversion runs while messages are pumped, in real time here: at most 600 passes of 50
    // ms, about 30 seconds.
    for (int i = 0; i < 600 && !done; ++i)
    {
        PumpFor(50);
        sawProgress = sawProgress || Narrow(page.StatusText()).rfind("Convert avi process ", 0) == 0;
        // Both the final text and a non-empty file are required. The file's existence is tested
        // before its size, because file_size throws for a missing file.
        done = Narrow(page.StatusText()) == "Convert avi process 100" && fs::exists(avi) && fs::file_size(avi) > 0;
    }
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(done) << "status " << Narrow(page.StatusText());
}

} // namespace
