#include "playback/LocalFileSearchDlg.h"

#include "core/events/RoutingMessages.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"

#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDepartment.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/TreeNodes.h"
#include "platform/dorvan/detail/RecordingWriter.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Dc.h"
#include "platform/win/UiHook.h"
#include "playback/tests/GateDoorRecording.h"
#include "testsupport/TestFolder.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

// The local recordings page's inputs changed one at a time, through the page:
// the tree item a search filters by, the file kind with its extensions, the
// times a name or the file gives, the sizes, the user folders; the search
// history, the magnifier's file kinds and the position slider's message.

namespace {

namespace fs = std::filesystem;
using namespace kavo::test;

template <size_t N>
void SetName(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

std::string Today(const char* format)
{
    return std::string(CT2A(CTime::GetCurrentTime().Format(CString(format))));
}

class LocalRecordingsPageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const fs::path bin = std::getenv("KAVO_BIN_DIR");
        for (const auto& entry : fs::directory_iterator(bin / "bmp")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("lfsearch", 0) != 0 && name.rfind("LfPlayThumb", 0) != 0)
                continue;
            CBitmap picture;
            if (picture.LoadFromFile(CString(entry.path().string().c_str())))
                SkinImageCache::Instance().Store(CString(name.c_str()), HBITMAP::FromValue(picture.Detach().Value()));
        }
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"container", WS_POPUP, 0, 0, 1024, 768, HWND(), HMENU()));
        page.SetProgramFolder(CString(bin.string().c_str()));
        ASSERT_TRUE(page.Create(&host));
        page.MoveWindow(0, 34, 1024, 734);
        // HQ (department 1) > Cam1 (device X) > CAM2 (channel 1); Door (device Y).
        SetName(hq.departmentName, "HQ");
        hq.departmentId = 1;
        SetName(cam1.deviceName, "Cam1");
        SetName(cam1.deviceId, "X");
        SetName(cam2.channelName, "CAM2");
        cam2.channelNumber = 1;
        SetName(door.deviceName, "Door");
        SetName(door.deviceId, "Y");
        CTreeCtrl& tree = page.Tree();
        root = tree.InsertItem(L"HQ");
        tree.SetItemData(root, DataOfNode(&hq));
        cam1Item = tree.InsertItem(L"Cam1", root);
        tree.SetItemData(cam1Item, DataOfNode(&cam1));
        cam2Item = tree.InsertItem(L"CAM2", cam1Item);
        tree.SetItemData(cam2Item, DataOfNode(&cam2));
        doorItem = tree.InsertItem(L"Door", root);
        tree.SetItemData(doorItem, DataOfNode(&door));
        page.RebuildTreeNameIndex();

        CLocalFileSearchDlg::tagPaths paths;
        for (int kind = 0; kind < LOCAL_KIND_COUNT; ++kind)
            paths.roots[kind] = CString((folder.Path() / ("root" + std::to_string(kind))).string().c_str());
        paths.pictureRoot = CString((folder.Path() / "pictures").string().c_str());
        paths.user = L"admin";
        page.SetPaths(paths);
        page.FillUserCombo();
    }
    void TearDown() override
    {
        page.DestroyWindow();
        host.DestroyWindow();
        SkinImageCache::Instance().Clear();
    }
    HWND Control(UINT id) const
    {
        CWnd* control = page.GetDlgItem(static_cast<int>(id));
        return control ? control->GetSafeHwnd() : HWND();
    }
    fs::path Day(int kind) const
    {
        const fs::path day = folder.Path() / ("root" + std::to_string(kind)) / "admin" / Today("%Y%m%d");
        fs::create_directories(day);
        return day;
    }
    fs::path Put(int kind, const std::string& name)
    {
        const fs::path path = Day(kind) / name;
        std::ofstream(path) << "bytes";
        return path;
    }
    void SetPicker(UINT id, int hour, int minute, int second)
    {
        SYSTEMTIME value{};
        CWnd::FromHandle(Control(id))->SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&value));
        value.wHour = static_cast<WORD>(hour);
        value.wMinute = static_cast<WORD>(minute);
        value.wSecond = static_cast<WORD>(second);
        CWnd::FromHandle(Control(id))->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
    }
    // The search button with `item` selected and `kind` chosen; the names listed.
    std::set<std::wstring> Search(HTREEITEM item, int kind)
    {
        page.Skin().m_KindCombo.SetCurSel(kind);
        page.Tree().SelectItem(item);
        Click(Control(IDC_LF_SEARCH));
        EXPECT_TRUE(PumpUntil([&] { return !page.Searching(); }));
        std::set<std::wstring> names;
        for (int row = 0; row < page.List().GetItemCount(); ++row)
            names.insert(std::wstring(page.List().GetItemText(row, 3).GetString()));
        return names;
    }

    kavo::CRecordingResponder answers;
    kavo::CScopedUiResponder scope{answers};
    CWnd host;
    CLocalFileSearchDlg page;
    CFLDepartment hq;
    CFLDevice cam1;
    CFLChannel cam2;
    CFLDevice door;
    HTREEITEM root{}, cam1Item{}, cam2Item{}, doorItem{};
    CTestFolder folder{"local_recordings_page"};
};

// The tree item decides which files a search keeps: a department by the
// name's department number, a device by its id exactly, a channel by its
// device and number.
TEST_F(LocalRecordingsPageTest, TheTreeItemChoosesTheFilesBySelectedNodeType)
{
    Put(1, "T(1)_D(X)_C(1)_000500.dav");
    Put(1, "T(1)_D(X)_C(2)_000600.dav");
    Put(1, "T(2)_D(Y)_C(1)_000700.dav");
    Put(1, "T(2)_D(XX)_C(1)_000800.dav");
    Put(1, "T(2)_D(x)_C(1)_000900.dav");
    const struct
    {
        const char* what;
        HTREEITEM item;
        std::set<std::wstring> listed;
    } cases[] = {
        {"department 1", root, {L"T(1)_D(X)_C(1)_000500.dav", L"T(1)_D(X)_C(2)_000600.dav"}},
        {"device X", cam1Item, {L"T(1)_D(X)_C(1)_000500.dav", L"T(1)_D(X)_C(2)_000600.dav"}},
        {"channel 1 of X", cam2Item, {L"T(1)_D(X)_C(1)_000500.dav"}},
        {"device Y", doorItem, {L"T(2)_D(Y)_C(1)_000700.dav"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Search(c.item, LOCAL_KIND_RECORD), c.listed) << c.what;
}

// Each kind reads its own root and accepts its own extensions, written
// exactly; the "type" column names the kind.
TEST_F(LocalRecordingsPageTest, EachFileKindListsItsOwnExtensionsWithItsTypeText)
{
    const std::string day = Today("%Y%m%d");
    const std::string span = day + "000100-" + day + "000200";
    const struct
    {
        int kind;
        std::vector<std::string> accepted;
        std::vector<std::string> refused;
        const wchar_t* type;
    } cases[] = {
        {LOCAL_KIND_VOICETALK, {"T(1)_D(X)_C(1)_000101.src", "T(1)_D(X)_C(1)_000102.des", "T(1)_D(X)_C(1)_000103.dat"},
         {"T(1)_D(X)_C(1)_000104.DAT", "T(1)_D(X)_C(1)_000105.wav"}, L"VoiceTalk"},
        {LOCAL_KIND_RECORD, {"T(1)_D(X)_C(1)_000101.dav"}, {"T(1)_D(X)_C(1)_000102.DAV", "T(1)_D(X)_C(1)_000103.dad"},
         L"LocalRecord"},
        {LOCAL_KIND_SNAPSHOT, {"T(1)_D(X)_C(1)_000101.bmp"}, {"T(1)_D(X)_C(1)_000102.BMP", "T(1)_D(X)_C(1)_000103.jpg"},
         L"SnapShot"},
        {LOCAL_KIND_DOWNLOAD,
         {"T(1)_D(X)_C(1)_" + span + ".dad", "T(1)_D(X)_C(2)_" + span + ".dh", "T(1)_D(X)_C(3)_" + span + ".hik",
          "T(1)_D(X)_C(4)_" + span + ".zl", "T(1)_D(X)_C(5)_" + span + ".xm", "T(1)_D(X)_C(6)_" + span + ".bk",
          "T(1)_D(X)_C(7)_" + span + ".tvt"},
         {"T(1)_D(X)_C(8)_" + span + ".dav", "T(1)_D(X)_C(9)_" + span + ".DAD"}, L"DownLoad"},
    };
    for (const auto& c : cases) {
        std::set<std::wstring> expected;
        for (const auto& name : c.accepted) {
            Put(c.kind, name);
            expected.insert(std::wstring(CA2W(name.c_str())));
        }
        for (const auto& name : c.refused)
            Put(c.kind, name);
        EXPECT_EQ(Search(root, c.kind), expected) << "kind " << c.kind;
        for (int row = 0; row < page.List().GetItemCount(); ++row)
            EXPECT_EQ(page.List().GetItemText(row, 4), CString(c.type)) << "kind " << c.kind;
    }
}

// The span keeps a file whose start or end lies inside it. Kinds 0 to 2 take
// the end from the file's last write, not from the name; kind 3 takes both
// from the name with its own date.
TEST_F(LocalRecordingsPageTest, TheEndOfAFileComesFromItsLastWriteOrFromItsDownloadName)
{
    SetPicker(IDC_LF_START_TIME, 0, 30, 0);
    SetPicker(IDC_LF_END_TIME, 23, 59, 59);
    const CTime now = CTime::GetCurrentTime();
    const CTime todayStart(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 40, 0);
    const CTime dayBefore = todayStart - CTimeSpan(1, 0, 0, 0);
    const std::string yesterday = std::string(CT2A(dayBefore.Format(L"%Y%m%d")));
    const std::string today = Today("%Y%m%d");
    // Kind 1: both start 00:10 (before 00:30); the name's end 00:20 is before
    // the span too. One was last written inside the span, one the day before.
    const fs::path inside = Put(1, "T(1)_D(X)_C(1)_001000-002000.dav");
    const fs::path before = Put(1, "T(1)_D(X)_C(2)_001000-002000.dav");
    fs::last_write_time(before, fs::file_time_type::clock::now() - std::chrono::hours(48));
    const CTime noon(now.GetYear(), now.GetMonth(), now.GetDay(), 12, 0, 0);
    fs::last_write_time(inside, fs::file_time_type::clock::from_sys(
                                    std::chrono::system_clock::from_time_t(static_cast<time_t>(noon.GetTime()))));
    EXPECT_EQ(Search(root, LOCAL_KIND_RECORD), std::set<std::wstring>{L"T(1)_D(X)_C(1)_001000-002000.dav"});
    // Kind 3: the end in the name decides, whatever the file's last write.
    Put(3, "T(1)_D(X)_C(1)_" + yesterday + "230000-" + today + "004500.dad");
    Put(3, "T(1)_D(X)_C(2)_" + yesterday + "220000-" + yesterday + "230000.dad");
    Put(3, "T(1)_D(X)_C(3)_" + yesterday + "220000-" + today + "235959.dad");
    const std::set<std::wstring> downloads{
        std::wstring(CA2W(("T(1)_D(X)_C(1)_" + yesterday + "230000-" + today + "004500.dad").c_str())),
        std::wstring(CA2W(("T(1)_D(X)_C(3)_" + yesterday + "220000-" + today + "235959.dad").c_str()))};
    EXPECT_EQ(Search(root, LOCAL_KIND_DOWNLOAD), downloads)
        << "the end lies inside the span (both bounds included)";
}

// The tree search's history keeps ten texts, dropping the oldest for the
// eleventh; the index holds the first root and what lies below it only.
TEST_F(LocalRecordingsPageTest, TheSearchHistoryKeepsTenTextsAndTheIndexTheFirstRootOnly)
{
    const HTREEITEM second = page.Tree().InsertItem(L"Camp");
    page.Tree().SetItemData(second, DataOfNode(&door));
    page.RebuildTreeNameIndex();
    auto searchTree = [&](LPCTSTR text) {
        page.Skin().m_TreeSearchCombo.SetWindowText(text);
        Click(Control(IDC_LF_TREE_SEARCH));
    };
    const wchar_t* const texts[] = {L"hq", L"ca", L"am", L"m1", L"cam", L"cam1", L"do", L"oo", L"or", L"door", L"q"};
    for (const wchar_t* text : texts) {
        searchTree(text);
        EXPECT_TRUE(answers.MessageBoxes().empty()) << CStringA(text).GetString() << " has a hit";
    }
    CSkinCbx& combo = page.Skin().m_TreeSearchCombo;
    ASSERT_EQ(combo.GetCount(), 10);
    CString first, last;
    combo.GetLBText(0, first);
    combo.GetLBText(9, last);
    EXPECT_EQ(first, CString(L"ca")) << "the oldest (hq) went";
    EXPECT_EQ(last, CString(L"q"));
    searchTree(L"camp");
    ASSERT_EQ(answers.MessageBoxes().size(), 1u) << "the second root is not indexed";
    EXPECT_EQ(answers.MessageBoxes()[0].text, CString(L"Can't find next!"));
}


// A department selected takes the files of every department below it, at
// any depth, and of no other.
TEST_F(LocalRecordingsPageTest, ADepartmentTakesTheFilesOfItsSubDepartmentsAtAnyDepth)
{
    auto* north = new CFLDepartment;
    north->departmentId = 5;
    SetName(north->departmentName, "North");
    auto* dock = new CFLDepartment;
    dock->departmentId = 9;
    SetName(dock->departmentName, "Dock");
    north->AddDepartment(0, dock);
    hq.AddDepartment(0, north);
    const HTREEITEM northItem = page.Tree().InsertItem(L"North", root);
    page.Tree().SetItemData(northItem, DataOfNode(north));
    for (const char* name : {"T(1)_D(X)_C(1)_000500.dav", "T(5)_D(X)_C(1)_000600.dav", "T(9)_D(X)_C(1)_000700.dav",
                             "T(2)_D(X)_C(1)_000800.dav"})
        Put(1, name);
    EXPECT_EQ(Search(root, LOCAL_KIND_RECORD),
              (std::set<std::wstring>{L"T(1)_D(X)_C(1)_000500.dav", L"T(5)_D(X)_C(1)_000600.dav",
                                      L"T(9)_D(X)_C(1)_000700.dav"}));
    EXPECT_EQ(Search(northItem, LOCAL_KIND_RECORD),
              (std::set<std::wstring>{L"T(5)_D(X)_C(1)_000600.dav", L"T(9)_D(X)_C(1)_000700.dav"}));
}

// The user list: the logged-in user first and selected; with all rights
// also every visible folder of "log" but the user's own.
TEST_F(LocalRecordingsPageTest, AllRightsAddTheLogFoldersToTheUserList)
{
    const fs::path log = folder.Path() / "log";
    for (const char* name : {"admin", "bob", "carol", ".hidden"})
        fs::create_directories(log / name);
    std::ofstream(log / "notes.txt") << "x";
    for (const bool all : {false, true}) {
        CLocalFileSearchDlg::tagPaths paths;
        for (int kind = 0; kind < LOCAL_KIND_COUNT; ++kind)
            paths.roots[kind] = CString((folder.Path() / ("root" + std::to_string(kind))).string().c_str());
        paths.user = L"admin";
        paths.allRights = all;
        paths.logFolder = CString(log.string().c_str());
        page.SetPaths(paths);
        page.FillUserCombo();
        CSkinCbx& users = page.Skin().m_UserCombo;
        std::vector<std::wstring> listed;
        for (int i = 0; i < users.GetCount(); ++i) {
            CString text;
            users.GetLBText(i, text);
            listed.emplace_back(text.GetString());
        }
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed[0], L"admin");
        EXPECT_EQ(users.GetCurSel(), 0);
        const std::set<std::wstring> others(listed.begin() + 1, listed.end());
        const std::set<std::wstring> expected = all ? std::set<std::wstring>{L"bob", L"carol"} : std::set<std::wstring>{};
        EXPECT_EQ(others, expected) << "all rights " << all;
    }
}


// A rectangle drawn in zoom mode opens the magnifier only for a file of
// kind 1, 2 or 8 that plays (not paused).
TEST_F(LocalRecordingsPageTest, TheMagnifierOpensForKindsOneTwoAndEightWhilePlayingOnly)
{
    page.ShowWindow(SW_SHOW);
    host.ShowWindow(SW_SHOW);
    Click(Control(IDC_LF_ZOOM));
    const struct
    {
        const char* maker;
        bool pause;
    } cases[] = {{"dahua", false}, {"hik", false}, {"zl", false}, {"xm", false}, {"bk", false},
                 {"qy", false},    {"tvt", false}, {"dahua", true}};
    int shift = 0;
    for (const auto& c : cases) {
        // A new place each time: the magnifier moves (and shows) only when its place changes.
        shift += 10;
        const int kind = RecordingMakerKind(c.maker);
        const fs::path file = folder.Path() / (std::string("N(1)_D(X)_C(1)_") + c.maker + ".dav");
        std::string error;
        ASSERT_TRUE(WriteGateDoorRecording(file.string(), 20, c.maker, &error)) << error;
        page.Player().Open(CString(file.string().c_str()));
        ASSERT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING) << c.maker;
        ASSERT_EQ(page.Player().FileKind(), kind) << c.maker;
        if (c.pause)
            Click(Control(IDC_LF_PAUSE));
        page.Magnifier().ShowWindow(SW_HIDE);
        const HWND pane = HWND::FromValue(static_cast<uint32_t>(page.VideoCtrl().GetWndHandle(0)));
        Drag(pane, CPoint(150 + shift, 110), CPoint(50 + shift, 50));
        const bool opens = !c.pause && (kind == 1 || kind == 2 || kind == 8);
        // A magnifier for a new file opens once the player has ended the old
        // display, a timer later: wait for it where it opens.
        if (opens)
            PumpUntil([&] { return page.Magnifier().IsWindowVisible() != FALSE; });
        else
            PumpEvents();
        EXPECT_EQ(page.Magnifier().IsWindowVisible() != FALSE, opens)
            << c.maker << " kind " << kind << (c.pause ? " paused" : "");
        page.Magnifier().ShowWindow(SW_HIDE);
        Click(Control(IDC_LF_STOP));
    }
}


// The size column: (size + 1) >> 10 KB; an empty file is not listed.
TEST_F(LocalRecordingsPageTest, TheFileSizeGivesTheKbColumnAndAnEmptyFileNoRow)
{
    const struct
    {
        const char* name;
        std::size_t size;
        const wchar_t* kb;
    } cases[] = {{"T(1)_D(X)_C(1)_000100.dav", 0, nullptr},
                 {"T(1)_D(X)_C(1)_000200.dav", 1022, L"0"},
                 {"T(1)_D(X)_C(1)_000300.dav", 1023, L"1"},
                 {"T(1)_D(X)_C(1)_000400.dav", 2048, L"2"},
                 {"T(1)_D(X)_C(1)_000500.dav", 5 * 1024 * 1024 - 1, L"5120"}};
    for (const auto& c : cases)
        std::ofstream(Day(1) / c.name, std::ios::binary) << std::string(c.size, 'x');
    Search(root, LOCAL_KIND_RECORD);
    for (const auto& c : cases) {
        int found = -1;
        for (int row = 0; row < page.List().GetItemCount(); ++row)
            if (page.List().GetItemText(row, 3) == CString(c.name))
                found = row;
        if (!c.kb) {
            EXPECT_EQ(found, -1) << c.name;
            continue;
        }
        ASSERT_GE(found, 0) << c.name;
        EXPECT_EQ(page.List().GetItemText(found, 5), CString(c.kb)) << c.size;
    }
}


// The begin and end columns: kinds 0 to 2 take the day of the folder with
// the name's time and the file's last write; kind 3 both from its name.
TEST_F(LocalRecordingsPageTest, TheTimeFieldGivesTheBeginColumnByKind)
{
    const CTime now = CTime::GetCurrentTime();
    const std::string today = Today("%Y%m%d");
    const CString dayText = now.Format(L"%Y-%m-%d");
    const fs::path record = Put(1, "T(1)_D(X)_C(1)_071530-081530.dav");
    const CTime written(now.GetYear(), now.GetMonth(), now.GetDay(), 9, 10, 11);
    fs::last_write_time(record, fs::file_time_type::clock::from_sys(
                                    std::chrono::system_clock::from_time_t(static_cast<time_t>(written.GetTime()))));
    Search(root, LOCAL_KIND_RECORD);
    ASSERT_EQ(page.List().GetItemCount(), 1);
    EXPECT_EQ(page.List().GetItemText(0, 1), dayText + L" 07:15:30");
    EXPECT_EQ(page.List().GetItemText(0, 2), dayText + L" 09:10:11") << "the last write, not the name's end";
    Put(3, "T(1)_D(X)_C(1)_" + today + "061502-" + today + "062503.dad");
    Search(root, LOCAL_KIND_DOWNLOAD);
    ASSERT_EQ(page.List().GetItemCount(), 1);
    EXPECT_EQ(page.List().GetItemText(0, 1), dayText + L" 06:15:02");
    EXPECT_EQ(page.List().GetItemText(0, 2), dayText + L" 06:25:03");
}


// The slider's position message: below 0x10000 it seeks to position / 100,
// clamped to 0..100; 0x10000 and above (the mouse left the slider) is
// ignored. The play state stays.
TEST_F(LocalRecordingsPageTest, TheSliderMessageSeeksClampsOrIsIgnored)
{
    const fs::path file = folder.Path() / "N(1)_D(X)_C(1)_080000-081000.dav";
    std::string error;
    ASSERT_TRUE(WriteGateDoorRecording(file.string(), 600, "dahua", &error)) << error;
    page.Player().Open(CString(file.string().c_str()));
    ASSERT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING);
    CKavoMPlayer* player = CKavoMPlayer::Instance(false);
    const struct
    {
        LPARAM sent;
        float position;
    } cases[] = {{50, 0.5f}, {0x10000 + 20, 0.5f}, {25, 0.25f}, {0x10000, 0.25f}, {150, 1.0f}};
    for (const auto& c : cases) {
        page.SendMessage(WM_USER + 300, 0, c.sent);
        EXPECT_NEAR(player->GetPlayPos(page.Player().Port()), c.position, 0.02) << "sent " << c.sent;
        EXPECT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING) << "sent " << c.sent;
    }
    page.OnBtnStop();
}

} // namespace
