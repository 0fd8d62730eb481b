#include "playback/LocalFileSearchDlg.h"

#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDepartment.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/TreeNodes.h"
#include "platform/dorvan/detail/RecordingWriter.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/testing/WorkUnderBoxes.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"
#include "playback/PlaybackDlg.h"
#include "playback/tests/GateDoorRecording.h"
#include "shell/KavoVideoMonitorApp.h"
#include "testsupport/ShippedLanguage.h"
#include "testsupport/TestFolder.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// The local recordings page as an operator meets it: its controls where the
// default skin puts them, the tree name search, the volume bar, the drag of
// the container and the messages it answers.

namespace {

namespace fs = std::filesystem;
using namespace kavo::test;

// The container stand-in: records the drag the page hands it.
class CHostWnd : public CWnd
{
public:
    int captionDrags = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NCLBUTTONDOWN && wParam == HTCAPTION)
        {
            ++captionDrags;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

template <size_t N>
void SetName(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

class LocalFileSearchDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const fs::path bin = std::getenv("KAVO_BIN_DIR");
        for (const auto& entry : fs::directory_iterator(bin / "bmp"))
        {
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
        BuildTree();
    }
    void TearDown() override
    {
        page.DestroyWindow();
        host.DestroyWindow();
        SkinImageCache::Instance().Clear();
    }

    // HQ > Cam1 (device) > CAM2 (channel), and the device Door.
    void BuildTree()
    {
        SetName(hq.departmentName, "HQ");
        SetName(cam1.deviceName, "Cam1");
        SetName(cam2.channelName, "CAM2");
        SetName(door.deviceName, "Door");
        CTreeCtrl& tree = page.Tree();
        const HTREEITEM root = tree.InsertItem(L"HQ");
        tree.SetItemData(root, DataOfNode(&hq));
        cam1Item = tree.InsertItem(L"Cam1", root);
        tree.SetItemData(cam1Item, DataOfNode(&cam1));
        cam2Item = tree.InsertItem(L"CAM2", cam1Item);
        tree.SetItemData(cam2Item, DataOfNode(&cam2));
        const HTREEITEM doorItem = tree.InsertItem(L"Door", root);
        tree.SetItemData(doorItem, DataOfNode(&door));
        page.RebuildTreeNameIndex();
    }

    // A control of the page itself (the video control's panes have ids of their own).
    HWND Control(UINT id) const
    {
        CWnd* control = page.GetDlgItem(static_cast<int>(id));
        return control ? control->GetSafeHwnd() : HWND();
    }
    CRect PlaceOf(UINT id) const
    {
        CRect rect;
        ::GetWindowRect(Control(id), &rect);
        page.ScreenToClient(&rect);
        return rect;
    }
    void SearchTree(LPCTSTR text)
    {
        page.Skin().m_TreeSearchCombo.SetWindowText(text);
        Click(Control(IDC_LF_TREE_SEARCH));
    }

    kavo::CRecordingResponder answers;
    kavo::CScopedUiResponder scope{answers};
    CHostWnd host;
    CLocalFileSearchDlg page;
    CFLDepartment hq;
    CFLDevice cam1;
    CFLChannel cam2;
    CFLDevice door;
    HTREEITEM cam1Item{};
    HTREEITEM cam2Item{};
};

TEST_F(LocalFileSearchDlgTest, ControlsStandWhereTheTemplateAndTheSkinFilePlaceThem)
{
    for (const CLocalFSearchBmp::tagButtonRow& row : CLocalFSearchBmp::kButtons)
    {
        SCOPED_TRACE(CStringA(row.name).GetString());
        const CRect skin = CLoadBmp::ReadControlRect(row.name, L"MainButtons", page.Skin().GetIniPath());
        ASSERT_TRUE(Control(row.id));
        const CRect place = PlaceOf(row.id);
        EXPECT_TRUE(place == skin) << place.left << "," << place.top << "," << place.right << "," << place.bottom;
    }
    EXPECT_EQ(PlaceOf(IDC_LF_TREE), CRect(24, 48, 278, 463));
    EXPECT_EQ(PlaceOf(IDC_LF_LIST), CRect(305, 596, 1005, 713));
    EXPECT_EQ(PlaceOf(IDC_LF_VIDEO), CRect(302, 5, 1007, 533));
    int y = 526;
    for (UINT picker : {IDC_LF_START_DATE, IDC_LF_START_TIME, IDC_LF_END_DATE, IDC_LF_END_TIME})
    {
        EXPECT_EQ(PlaceOf(picker), CRect(107, y, 240, y + 21));
        y += 25;
    }
    for (UINT combo : {IDC_LF_KIND, IDC_LF_USER, IDC_LF_TREE_TEXT, IDC_LF_SLIDER})
        EXPECT_TRUE(Control(combo)) << combo;
    EXPECT_EQ(Text(Control(IDC_LF_KIND)), L"VoiceTalk");
    CSkinCbx& kinds = page.Skin().m_KindCombo;
    ASSERT_EQ(kinds.GetCount(), 4);
    const wchar_t* const kindTexts[] = {L"VoiceTalk", L"LocalRecord", L"LocalSnapBmp", L"DownLoadRecord"};
    for (int i = 0; i < 4; ++i)
    {
        CString text;
        kinds.GetLBText(i, text);
        EXPECT_EQ(text, kindTexts[i]);
    }
    SYSTEMTIME from{}, to{};
    CWnd::FromHandle(Control(IDC_LF_START_TIME))->SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&from));
    CWnd::FromHandle(Control(IDC_LF_END_TIME))->SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from.wHour * 10000 + from.wMinute * 100 + from.wSecond, 0);
    EXPECT_EQ(to.wHour * 10000 + to.wMinute * 100 + to.wSecond, 235959);
    const CLocalFSearchBmp& skin = page.Skin();
    EXPECT_EQ(skin.m_Buttons[CLocalFSearchBmp::BTN_DELETE].m_strCaption, L"DeleteFile");
    EXPECT_EQ(skin.m_Buttons[CLocalFSearchBmp::BTN_SEARCH].m_clrCaption, COLORREF(0xB3B3B3));
    EXPECT_EQ(skin.m_Buttons[CLocalFSearchBmp::BTN_FRAME_BACK].GetToolTipText(), L"FrameBackward");
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_PLAY)));
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_PLAY_ALL)));
    for (UINT id : {IDC_LF_STOP, IDC_LF_PAUSE, IDC_LF_FAST, IDC_LF_SLOW, IDC_LF_FRAME_BACK, IDC_LF_FRAME_FORWARD,
                    IDC_LF_SNAPSHOT, IDC_LF_SLIDER})
        EXPECT_FALSE(IsEnabled(Control(id))) << "control state 1 before anything plays: " << id;
}

TEST_F(LocalFileSearchDlgTest, LabelsAreGreyTextOnTheSkinAndTheStatusLineIsABox)
{
    const CLocalFSearchBmp& skin = page.Skin();
    const wchar_t* const texts[] = {L"StartTime:", L"EndTime:", L"FileType:", L"User:"};
    for (size_t i = 0; i < skin.m_Labels.size(); ++i)
    {
        EXPECT_EQ(skin.m_Labels[i].GetText(), texts[i]);
        EXPECT_EQ(skin.m_Labels[i].m_clrStaticText, COLORREF(0xA0A0A0));
        EXPECT_FALSE(skin.m_Labels[i].m_bBoxMode) << "drawn straight on the skin";
    }
    EXPECT_TRUE(skin.m_PlayInfo.m_bBoxMode);
    EXPECT_EQ(skin.m_PlayInfo.m_clrStaticBk, COLORREF(0x1B1B1B));
    EXPECT_EQ(skin.m_PlayInfo.m_clrStaticText, COLORREF(0xFFD800));
    const CGrabbedImage image = Grab(page.GetSafeHwnd());
    CRect label;
    ::GetWindowRect(skin.m_Labels[0].GetSafeHwnd(), &label);
    page.ScreenToClient(&label);
    int grey = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x)
            grey += image.Pixel(x, y) == RGB(160, 160, 160);
    EXPECT_GT(grey, 0) << "the label's text is painted in grey";
}

// The labels and the two boxes beside them write in letters of one size, and
// the boxes in proportional letters, not a typewriter face.
TEST_F(LocalFileSearchDlgTest, LabelsAndBoxesShareOneProportionalLetterSize)
{
    CLocalFSearchBmp& skin = page.Skin();
    for (CSkinCbx* box : {&skin.m_KindCombo, &skin.m_UserCombo}) {
        CClientDC dc(box);
        CFont* old = dc.SelectObject(&box->m_font);
        const int narrow = dc.GetTextExtent(L"iiiiiiii").cx;
        const int wide = dc.GetTextExtent(L"WWWWWWWW").cx;
        dc.SelectObject(old);
        EXPECT_LT(narrow * 2, wide) << "the box writes in a fixed-pitch face";
    }
    // The height of the grey ink of a window's text, in the page's picture.
    const CGrabbedImage image = Grab(page.GetSafeHwnd());
    auto inkHeight = [&](HWND window) {
        CRect place;
        ::GetWindowRect(window, &place);
        page.ScreenToClient(&place);
        int top = place.bottom;
        int bottom = place.top;
        for (int y = place.top; y < place.bottom; ++y)
            for (int x = place.left; x < place.right; ++x)
                if (image.Pixel(x, y) == RGB(160, 160, 160)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        return bottom - top;
    };
    // "StartTime:" and "VoiceTalk" both stand on the line without descenders.
    const int label = inkHeight(skin.m_Labels[0].GetSafeHwnd());
    const int box = inkHeight(skin.m_KindCombo.GetSafeHwnd());
    ASSERT_GT(box, 0);
    EXPECT_NEAR(label, box, 1) << "the label's letters are larger than the box's";
}

TEST_F(LocalFileSearchDlgTest, ResultRowsArePaintedByTheListInItsOwnTextColour)
{
    // The skin's cell text colour is light on a dark list: a row drawn by the
    // stock list view in its default black could not be read.
    auto& list = static_cast<CProcessListCtrl&>(page.List());
    list.m_clrText = RGB(250, 10, 10);
    list.InsertItem(0, L"8888");
    list.SetItemText(0, 3, L"WWWWWWWWWWWW");
    const CGrabbedImage image = Grab(list.GetSafeHwnd());
    CRect client;
    list.GetClientRect(&client);
    int text = 0;
    for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x)
            text += image.Pixel(x, y) == RGB(250, 10, 10);
    EXPECT_GT(text, 0);
}

TEST_F(LocalFileSearchDlgTest, TheVolumeBarShowsAndTakesTheVolume)
{
    EXPECT_EQ(Grab(page.GetSafeHwnd()).Pixel(935, 549), CLocalVolumeBar::kFillColour) << "full at first";
    EXPECT_NE(Grab(page.GetSafeHwnd()).Pixel(938, 549), CLocalVolumeBar::kFillColour) << "a gap between pieces";

    Click(page.GetSafeHwnd(), POINT{962, 549});
    EXPECT_EQ(page.Player().Volume(), 32212);
    EXPECT_EQ(Grab(page.GetSafeHwnd()).Pixel(959, 549), CLocalVolumeBar::kFillColour);
    EXPECT_NE(Grab(page.GetSafeHwnd()).Pixel(971, 549), CLocalVolumeBar::kFillColour);

    Click(page.GetSafeHwnd(), POINT{933, 549});
    EXPECT_EQ(page.Player().Volume(), 0);
    EXPECT_FALSE(page.Player().Muted()) << "silence by the bar is not muting";
    EXPECT_NE(Grab(page.GetSafeHwnd()).Pixel(935, 549), CLocalVolumeBar::kFillColour);
    EXPECT_EQ(host.captionDrags, 0) << "clicks on the bar do not move the container";
}

TEST_F(LocalFileSearchDlgTest, PressingTheBackgroundDragsTheContainer)
{
    Click(page.GetSafeHwnd(), POINT{290, 300});
    EXPECT_EQ(host.captionDrags, 1);
}

TEST_F(LocalFileSearchDlgTest, MuteStaysPressedWhileMuted)
{
    Click(Control(IDC_LF_MUTE));
    EXPECT_TRUE(page.Player().Muted());
    EXPECT_TRUE(page.Skin().m_Buttons[CLocalFSearchBmp::BTN_MUTE].m_bChecked);
    Click(Control(IDC_LF_MUTE));
    EXPECT_FALSE(page.Player().Muted());
    EXPECT_FALSE(page.Skin().m_Buttons[CLocalFSearchBmp::BTN_MUTE].m_bChecked);
}

TEST_F(LocalFileSearchDlgTest, TheTreeSearchWalksTheHitsAndKeepsTheTexts)
{
    SearchTree(L"cam");
    EXPECT_EQ(page.Tree().GetSelectedItem(), cam1Item);
    SearchTree(L"cam");
    EXPECT_EQ(page.Tree().GetSelectedItem(), cam2Item);
    SearchTree(L"CAM");
    EXPECT_EQ(page.Tree().GetSelectedItem(), cam1Item) << "another case keeps the place in the hits";
    EXPECT_EQ(page.Skin().m_TreeSearchCombo.GetCount(), 2);
    EXPECT_EQ(Text(Control(IDC_LF_TREE_TEXT)), L"CAM");
    SearchTree(L"door");
    SearchTree(L"door");
    EXPECT_EQ(page.Tree().GetItemText(page.Tree().GetSelectedItem()), L"Door") << "a single hit again";
    EXPECT_TRUE(answers.MessageBoxes().empty());

    SearchTree(L"gate");
    SearchTree(L"");
    const std::vector<kavo::CMessageBoxRequest> boxes = answers.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, L"Can't find next!");
    EXPECT_EQ(boxes[1].text, L"SearchName cann't empty!") << "an empty box asks for a text";
    for (const kavo::CMessageBoxRequest& box : boxes)
    {
        EXPECT_EQ(box.caption, L"System Prompt");
        EXPECT_EQ(box.type & 0xF0, UINT(MB_ICONEXCLAMATION));
    }
}

// The drop-down never narrows below the box itself; a long entry widens it.
TEST_F(LocalFileSearchDlgTest, TheSearchDropDownIsAsWideAsItsWidestTextAndAZero)
{
    SearchTree(L"door");
    CSkinCbx& combo = page.Skin().m_TreeSearchCombo;
    const CString longest(L"Headquarters, north gate, barrier camera of the second lane");
    combo.AddString(longest);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LF_TREE_TEXT, CBN_DROPDOWN), LPARAM(combo.GetSafeHwnd()));
    CClientDC dc(&combo);
    if (CFont* font = combo.GetFont())
        dc.SelectObject(font);
    const int wanted = dc.GetTextExtent(longest).cx + ::GetSystemMetrics(SM_CXVSCROLL) +
                       dc.GetTextExtent(CString(L"0")).cx;
    CRect box;
    combo.GetWindowRect(&box);
    ASSERT_GT(wanted, box.Width());
    EXPECT_EQ(combo.GetDroppedWidth(), wanted);
}

TEST_F(LocalFileSearchDlgTest, AReloadDropsTheOldHits)
{
    SearchTree(L"cam");
    page.Tree().DeleteAllItems();
    BuildTree();
    page.ClearDeviceTree();
    SearchTree(L"cam");
    EXPECT_EQ(page.Tree().GetSelectedItem(), cam1Item) << "the first hit of the new tree";
}

// The index of a refilled tree is made when a search needs it, not by the
// refill: a tree of 100,000 items is not walked whole in one turn after each
// reload, and what the tree holds at the search is found.
TEST_F(LocalFileSearchDlgTest, ASearchAfterARefillFindsWhatTheTreeHoldsThen)
{
    page.Tree().DeleteAllItems();
    BuildTree();
    CFLDevice gate;
    SetName(gate.deviceName, "Gate");
    const HTREEITEM gateItem = page.Tree().InsertItem(L"Gate", page.Tree().GetRootItem());
    page.Tree().SetItemData(gateItem, DataOfNode(&gate));
    SearchTree(L"gate");
    EXPECT_EQ(page.Tree().GetSelectedItem(), gateItem);
}

TEST_F(LocalFileSearchDlgTest, AnswersThePlaybackFamilysQuestions)
{
    for (UINT one : {550u, 555u, 557u, 558u, 559u})
        EXPECT_EQ(page.SendMessage(WM_USER + one, 0, 0), 1) << one;
    for (UINT zero : {551u, 552u})
        EXPECT_EQ(page.SendMessage(WM_USER + zero, 0, 0), 0) << zero;
}

TEST_F(LocalFileSearchDlgTest, TheListMenuComesFromItsResourceTranslated)
{
    CMenu* popup = page.ListMenu().GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetMenuItemCount(), 2);
    CString text;
    EXPECT_EQ(popup->GetMenuItemID(0), UINT(ID_LF_DELETE_FILE));
    popup->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, L"DeleteFile");
    EXPECT_EQ(popup->GetMenuItemID(1), UINT(ID_LF_TO_AVI));
    popup->GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(text, L"To AVI");
}

// The playback window and this page each take the player module; the one
// destroyed first must leave it to the other.
TEST_F(LocalFileSearchDlgTest, ThePagePlaysAfterThePlaybackWindowIsGone)
{
    auto playback = std::make_unique<CPlaybackDlg>();
    playback.reset();
    ASSERT_NE(CKavoMPlayer::Instance(false), nullptr);
    CTestFolder folder("kavo_localpage");
    const fs::path file = folder.Path() / "N(1)_D(X)_C(1)_20260310080000-20260310080020.dav";
    std::string error;
    ASSERT_TRUE(WriteGateDoorRecording(file.string(), 20, "", &error)) << error;
    page.Player().Open(CString(file.string().c_str()));
    EXPECT_GE(page.Player().Port(), 0);
    EXPECT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING);
    page.OnBtnStop();
}


// The page's file commands as a user gives them: rows from a real search, the
// Delete button, the list's context menu on a row and its "To AVI", and the
// snapshot button while a recording plays.
class LocalFileCommandsTest : public LocalFileSearchDlgTest
{
protected:
    void SetUp() override
    {
        LocalFileSearchDlgTest::SetUp();
        day = folder.Path() / "talk" / "admin" / std::string(CT2A(CTime::GetCurrentTime().Format(L"%Y%m%d")));
        fs::create_directories(day);
        CLocalFileSearchDlg::tagPaths paths;
        for (int kind = 0; kind < LOCAL_KIND_COUNT; ++kind)
            paths.roots[kind] = CString((folder.Path() / ("root" + std::to_string(kind))).string().c_str());
        paths.roots[LOCAL_KIND_VOICETALK] = CString((folder.Path() / "talk").string().c_str());
        paths.pictureRoot = CString((folder.Path() / "pictures").string().c_str());
        paths.user = L"admin";
        page.SetPaths(paths);
        page.FillUserCombo();
        hq.departmentId = 1;
    }
    void Put(const std::string& name)
    {
        std::ofstream(day / name) << "voice";
    }
    // Plays a 20 s recording of Gate's Door on the shown page; its pane.
    HWND PlayRecording()
    {
        const fs::path file = folder.Path() / "N(1)_D(X)_C(1)_20260310080000-20260310080020.dav";
        std::string error;
        EXPECT_TRUE(WriteGateDoorRecording(file.string(), 20, "dahua", &error)) << error;
        page.ShowWindow(SW_SHOW);
        host.ShowWindow(SW_SHOW);
        page.Player().Open(CString(file.string().c_str()));
        EXPECT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING);
        return HWND::FromValue(static_cast<uint32_t>(page.VideoCtrl().GetWndHandle(0)));
    }
    void Search()
    {
        page.Tree().SelectItem(page.Tree().GetRootItem());
        Click(Control(IDC_LF_SEARCH));
        ASSERT_TRUE(PumpUntil([&] { return !page.Searching(); }));
    }
    int RowOf(LPCTSTR nameStart)
    {
        for (int row = 0; row < page.List().GetItemCount(); ++row)
            if (page.List().GetItemText(row, 3).Find(nameStart) == 0)
                return row;
        return -1;
    }
    POINT RowPoint(int row)
    {
        CRect rect;
        page.List().GetItemRect(row, &rect, LVIR_BOUNDS);
        return rect.CenterPoint();
    }
    // Today's folder of one kind's root.
    fs::path Day(int kind) const
    {
        const fs::path folderOfDay = folder.Path() / ("root" + std::to_string(kind)) / "admin" / day.filename();
        fs::create_directories(folderOfDay);
        return folderOfDay;
    }
    void Recording(const fs::path& path, int seconds)
    {
        tagRecordingOrder order;
        order.deviceName = "Gate";
        order.channelName = "Gate 2";
        order.start = 1774778400;
        order.end = order.start + seconds;
        order.makerTag = "dahua";
        std::string error;
        ASSERT_TRUE(WriteRecordingFile(order, path.string(), &error)) << error;
    }
    void SearchKind(int kind)
    {
        page.Skin().m_KindCombo.SetCurSel(kind);
        Search();
    }
    // Lets the frozen layer clock run until the played file ends.
    bool PlayedToTheEnd()
    {
        for (int second = 0; second < 40 && page.Player().PlayState() != LOCAL_PLAY_STOPPED; ++second)
        {
            kavo::CClock::Advance(1000);
            PumpFor(50);
        }
        return page.Player().PlayState() == LOCAL_PLAY_STOPPED;
    }

    CTestFolder folder{"kavo_localcmds"};
    fs::path day;
};

// The search button's roads: refused without a tree item or with a span
// that does not run forwards; otherwise the day folders are read and the
// total told.
enum class SearchStart { NoItem, EmptySpan, Department };

struct SearchButtonCase
{
    const char* name;
    SearchStart start;
    const wchar_t* told;
    int rows;
};

class LocalSearchButton : public LocalFileCommandsTest, public testing::WithParamInterface<SearchButtonCase>
{
};

TEST_P(LocalSearchButton, RefusesOrTellsTheTotal)
{
    const SearchButtonCase& c = GetParam();
    Put("T(1)_D(X)_C(1)_000500.dat");
    if (c.start != SearchStart::NoItem)
        page.Tree().SelectItem(page.Tree().GetRootItem());
    if (c.start == SearchStart::EmptySpan)
    {
        // The end pickers typed to the start's date and time.
        for (const auto& [from, to] : {std::pair{IDC_LF_START_DATE, IDC_LF_END_DATE},
                                       std::pair{IDC_LF_START_TIME, IDC_LF_END_TIME}})
        {
            SYSTEMTIME value{};
            CWnd::FromHandle(Control(from))->SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&value));
            CWnd::FromHandle(Control(to))->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
        }
    }
    Click(Control(IDC_LF_SEARCH));
    ASSERT_TRUE(PumpUntil([&] { return !page.Searching(); }));
    EXPECT_EQ(page.StatusText(), CString(c.told));
    EXPECT_EQ(page.List().GetItemCount(), c.rows);
}

const SearchButtonCase kSearchButtonCases[] = {
    {"WithoutATreeItem", SearchStart::NoItem, L"Please select tree item first!", 0},
    {"SpanThatDoesNotRunForwards", SearchStart::EmptySpan, L"Start time can't be more than end time!", 0},
    {"DepartmentReadsTheDayFolder", SearchStart::Department, L"Search is over! Total 1 records!", 1},
};

INSTANTIATE_TEST_SUITE_P(Starts, LocalSearchButton, testing::ValuesIn(kSearchButtonCases),
                         [](const testing::TestParamInfo<SearchButtonCase>& info) { return info.param.name; });

// A search that finds no file says so, in the operator's language: an empty
// list alone looks the same before a search as after it.
TEST_F(LocalFileCommandsTest, ASearchThatFindsNothingSaysSoInEitherLanguage)
{
    Put("T(1)_D(X)_C(1)_000500.dat");
    const struct
    {
        int language;
        const wchar_t* told;
    } cases[] = {{2, L"Search is over! No file was found."},
                 {1, L"\u641C\u7D22\u7ED3\u675F\uFF01\u6CA1\u6709\u627E\u5230\u6587\u4EF6\uFF01"}};
    for (const auto& c : cases) {
        UseShippedLanguage(c.language);
        page.Skin().m_KindCombo.SetCurSel(LOCAL_KIND_RECORD);
        Search();
        EXPECT_EQ(page.List().GetItemCount(), 0) << c.language;
        EXPECT_EQ(page.StatusText(), CString(c.told)) << c.language;
    }
    CInitLanguage::DeleteInstance();
}

// The program's own application object, before its login, as the running
// program has it until the operator logs in: the page keeps the folders it
// was given and finds the day's row, whichever objects the build linked in.
TEST_F(LocalFileCommandsTest, BeforeALoginThePageKeepsItsFoldersAndFindsTheDaysRows)
{
    ASSERT_EQ(dynamic_cast<ILocalRecordingsApp*>(AfxGetApp()), static_cast<ILocalRecordingsApp*>(&theApp));
    ASSERT_TRUE(theApp.GetLoginUserName().IsEmpty());
    Put("T(1)_D(X)_C(1)_000500.dat");
    page.FillUserCombo();
    Search();
    EXPECT_EQ(page.List().GetItemCount(), 1);
}

// The list's numbers start again at 1 with every search, but the rows' keys
// go on counting, so a key of an earlier search never names a new row.
TEST_F(LocalFileCommandsTest, ASecondSearchNumbersFromOneButItsRowsKeepCountingTheirKeys)
{
    Put("T(1)_D(X)_C(1)_000500.dat");
    Put("T(1)_D(X)_C(1)_000600.dat");
    Search();
    ASSERT_EQ(page.List().GetItemCount(), 2);
    DWORD_PTR last = 0;
    for (int i = 0; i < 2; ++i)
        last = std::max(last, page.List().GetItemData(i));
    Search();
    ASSERT_EQ(page.List().GetItemCount(), 2);
    EXPECT_EQ(page.List().GetItemText(0, 0), CString(L"1"));
    DWORD_PTR lowest = ~DWORD_PTR(0);
    for (int i = 0; i < 2; ++i)
        lowest = std::min(lowest, page.List().GetItemData(i));
    EXPECT_EQ(lowest, last + 1);
    EXPECT_EQ(page.RowPaths().size(), 2u) << "the path table is emptied at the start";
}

// Closing while a search runs asks first; No keeps it running, Yes stops it
// and empties the list. The page is searching until it takes the worker's
// end on its own thread, so nothing here races the worker.
TEST_F(LocalFileCommandsTest, ClosingDuringASearchAsksAndNoKeepsItRunning)
{
    Put("T(1)_D(X)_C(1)_000500.dat");
    tagLocalSearchCond& c = page.Condition();
    c.fileKind = LOCAL_KIND_VOICETALK;
    c.treeKind = LOCAL_TREE_ALL;
    c.start = CTime::GetCurrentTime().GetTime() - 400 * 86400LL;
    c.end = CTime::GetCurrentTime().GetTime();
    c.user = L"admin";
    ASSERT_TRUE(page.StartSearch());
    ASSERT_TRUE(page.Searching());
    answers.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(page.QueryClose(), 1);
    ASSERT_EQ(answers.MessageBoxes().size(), 1u);
    const kavo::CMessageBoxRequest box = answers.MessageBoxes()[0];
    EXPECT_EQ(box.text, CString(L"Are you sure to exit while Recode is searching?"));
    EXPECT_EQ(box.caption, CString(L"System Prompt"));
    EXPECT_EQ(box.type & 0xF, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(box.type & 0xF0, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_TRUE(page.Searching()) << "No: the search goes on";

    answers.QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(page.QueryClose(), 0);
    EXPECT_FALSE(page.Searching());
    EXPECT_EQ(page.List().GetItemCount(), 0);
}

TEST_F(LocalFileCommandsTest, DeleteAndTheListMenuRemoveTheRowsFilesAfterAsking)
{
    for (const char* ext : {".dat", ".src", ".des"})
    {
        Put(std::string("T(1)_D(X)_C(1)_101500") + ext);
        Put(std::string("T(1)_D(X)_C(1)_111500") + ext);
    }
    Search();
    ASSERT_EQ(page.List().GetItemCount(), 2);
    const HWND list = page.List().GetSafeHwnd();

    Click(Control(IDC_LF_DELETE));
    EXPECT_EQ(page.StatusText(), L"Select file first!");
    EXPECT_TRUE(answers.MessageBoxes().empty());

    // Answered No: the files stay.
    Click(list, RowPoint(RowOf(L"T(1)_D(X)_C(1)_101500")));
    answers.QueueMessageBoxAnswer(IDNO);
    Click(Control(IDC_LF_DELETE));
    ASSERT_EQ(answers.MessageBoxes().size(), 1u);
    EXPECT_EQ(answers.MessageBoxes()[0].text, L"Are you to delete selected file on disk?");
    EXPECT_EQ(answers.MessageBoxes()[0].caption, L"System Prompt");
    EXPECT_EQ(answers.MessageBoxes()[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(fs::exists(day / "T(1)_D(X)_C(1)_101500.dat"));

    // The empty part of the list offers no menu; a row offers it, and "DeleteFile" takes the tracks along.
    {
        CScopedMenuAnswer menu(ID_LF_DELETE_FILE);
        CRect client;
        page.List().GetClientRect(&client);
        RightClick(list, POINT{20, client.bottom - 4});
        EXPECT_TRUE(menu.Menus().empty());
        answers.QueueMessageBoxAnswer(IDYES);
        RightClick(list, RowPoint(RowOf(L"T(1)_D(X)_C(1)_101500")));
        PumpEvents();
        ASSERT_EQ(menu.Menus().size(), 1u);
        EXPECT_EQ(menu.Menus()[0].texts, (std::vector<CString>{L"DeleteFile", L"To AVI"}));
    }
    for (const char* ext : {".dat", ".src", ".des"})
    {
        EXPECT_FALSE(fs::exists(day / (std::string("T(1)_D(X)_C(1)_101500") + ext))) << ext;
        EXPECT_TRUE(fs::exists(day / (std::string("T(1)_D(X)_C(1)_111500") + ext))) << ext;
    }
    ASSERT_EQ(page.List().GetItemCount(), 1);
    EXPECT_EQ(page.List().GetItemText(0, 0), L"1");
    EXPECT_EQ(page.List().GetItemText(0, 3).Find(L"T(1)_D(X)_C(1)_111500"), 0);

    // "To AVI" leaves anything but a ".dad" recording alone.
    {
        CScopedMenuAnswer menu(ID_LF_TO_AVI);
        Click(list, RowPoint(0));
        const CString before = page.StatusText();
        RightClick(list, RowPoint(0));
        PumpEvents();
        ASSERT_EQ(menu.Menus().size(), 1u);
        EXPECT_EQ(page.StatusText(), before);
    }
    EXPECT_FALSE(fs::exists(day / "T(1)_D(X)_C(1)_111500.avi"));
    EXPECT_EQ(answers.MessageBoxes().size(), 2u);
}

// Two recordings listed, the top one selected and played with Play All:
// when it ends the play-all selects the next row. A delete asked while the
// top row was selected removes the top row's file, whatever the play-all
// selected under the question or the menu.
class LocalFileDeleteUnderPlayAllTest : public LocalFileCommandsTest
{
protected:
    void SetUp() override
    {
        LocalFileCommandsTest::SetUp();
        const fs::path records = Day(LOCAL_KIND_RECORD);
        for (const char* name : {"N(1)_D(X)_C(1)_080000.dav", "N(1)_D(X)_C(1)_090000.dav"})
        {
            std::string error;
            ASSERT_TRUE(WriteGateDoorRecording((records / name).string(), 5, "", &error)) << error;
        }
        SearchKind(LOCAL_KIND_RECORD);
        ASSERT_EQ(page.List().GetItemCount(), 2);
        top = Path(0);
        next = Path(1);
        nextName = page.List().GetItemText(1, 3);
        Click(page.List().GetSafeHwnd(), RowPoint(0));
        Click(Control(IDC_LF_PLAY_ALL));
        ASSERT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING);
    }
    void TearDown() override
    {
        Click(Control(IDC_LF_STOP));
        LocalFileCommandsTest::TearDown();
    }
    fs::path Path(int row)
    {
        return fs::path(std::wstring(page.RowPaths().at(page.List().GetItemData(row)).GetString()));
    }
    // The top recording ends and the play-all goes on with the next row.
    bool PlayAllMovedOn()
    {
        kavo::CClock::Advance(6000);
        return PumpUntil([&] { return page.List().GetItemState(1, LVIS_SELECTED) & LVIS_SELECTED; }, 10000);
    }
    void ExpectTheTopFileDeleted()
    {
        EXPECT_FALSE(fs::exists(top));
        EXPECT_TRUE(fs::exists(next)) << "the row the play-all selected";
        ASSERT_EQ(page.List().GetItemCount(), 1);
        EXPECT_EQ(page.List().GetItemText(0, 3), nextName);
        EXPECT_EQ(page.List().GetItemText(0, 0), L"1");
    }

    kavo::CFrozenClock clock;
    fs::path top;
    fs::path next;
    CString nextName;
};

TEST_F(LocalFileDeleteUnderPlayAllTest, DeleteRemovesTheFileSelectedBeforeItsQuestion)
{
    CWorkUnderBoxes ui([&] { EXPECT_TRUE(PlayAllMovedOn()); });
    kavo::CScopedUiResponder under(ui);
    ui.QueueMessageBoxAnswer(IDYES);
    Click(Control(IDC_LF_DELETE));
    EXPECT_EQ(ui.WorkRuns(), 1);
    ExpectTheTopFileDeleted();
}

TEST_F(LocalFileDeleteUnderPlayAllTest, TheListMenusDeleteFileRemovesTheFileSelectedWhenItOpened)
{
    CScopedMenuAnswer menu([&](HMENU) {
        EXPECT_TRUE(PlayAllMovedOn());
        return static_cast<UINT>(ID_LF_DELETE_FILE);
    });
    answers.QueueMessageBoxAnswer(IDYES);
    RightClick(page.List().GetSafeHwnd(), RowPoint(0));
    PumpEvents();
    ASSERT_EQ(menu.Menus().size(), 1u);
    ExpectTheTopFileDeleted();
}

TEST_F(LocalFileCommandsTest, SnapshotOfThePlayedRecordingIsNamedAfterItUnderTheUserAndDay)
{
    EXPECT_FALSE(IsEnabled(Control(IDC_LF_SNAPSHOT))) << "nothing played";
    auto play = [&](const char* makerTag, const char* name) {
        const fs::path file = folder.Path() / name;
        std::string error;
        ASSERT_TRUE(WriteGateDoorRecording(file.string(), 20, makerTag, &error)) << error;
        page.Player().Open(CString(file.string().c_str()));
        ASSERT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING);
        ASSERT_TRUE(IsEnabled(Control(IDC_LF_SNAPSHOT)));
        // A picture is there to take once the module has shown a frame.
        ASSERT_TRUE(PumpUntil([&] { return CKavoMPlayer::Instance(false)->GetCurrentFrameNum(page.Player().Port()) > 0; }));
        Click(Control(IDC_LF_SNAPSHOT));
    };
    const fs::path pictures = folder.Path() / "pictures" / "admin" / day.filename();

    play("bk", "N(1)_D(X)_C(1)_20260310080000-20260310080020.dav");
    EXPECT_EQ(page.StatusText(), L"Can't Snap shot!") << "a kind without snapshots";
    EXPECT_FALSE(fs::exists(pictures));
    Click(Control(IDC_LF_STOP));

    play("dahua", "N(1)_D(X)_C(1)_20260310080000-20260310080020.dav");
    EXPECT_EQ(page.StatusText(), L"Success to Snap shot!");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(pictures))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("N(1)_D(X)_C(1)_", 0), 0u) << names[0];
    EXPECT_EQ(names[0].size(), std::string("N(1)_D(X)_C(1)_").size() + 6 + 4) << names[0];
    EXPECT_EQ(names[0].substr(names[0].size() - 4), ".bmp");
    Click(Control(IDC_LF_STOP));

    // A file opened by hand, its name without fields: named by the time alone.
    play("dahua", "clip.dav");
    EXPECT_EQ(page.StatusText(), L"Success to Snap shot!");
    std::vector<std::string> timeOnly;
    for (const auto& entry : fs::directory_iterator(pictures))
        if (entry.path().filename().string().rfind("N(1)", 0) != 0)
            timeOnly.push_back(entry.path().filename().string());
    ASSERT_EQ(timeOnly.size(), 1u);
    EXPECT_EQ(timeOnly[0].size(), 1u + 6 + 4) << timeOnly[0];
    EXPECT_EQ(timeOnly[0].front(), '_');
    EXPECT_EQ(timeOnly[0].substr(timeOnly[0].size() - 4), ".bmp");
    Click(Control(IDC_LF_STOP));
}

// The player's buttons on rows of a real search: Play without a row is
// refused, Play, Pause, Play and Stop follow the control table, and Play
// All goes on with the next row when the file ends.
TEST_F(LocalFileCommandsTest, PlayerButtonsFollowTheControlTableAndPlayAllGoesOnAtTheEnd)
{
    kavo::CFrozenClock clock;
    const fs::path records = folder.Path() / "root1" / "admin" / day.filename();
    fs::create_directories(records);
    for (const char* name : {"N(1)_D(X)_C(1)_080000.dav", "N(1)_D(X)_C(1)_090000.dav"})
    {
        std::string error;
        ASSERT_TRUE(WriteGateDoorRecording((records / name).string(), 5, "", &error)) << error;
    }
    Click(Control(IDC_LF_PLAY_ALL));
    EXPECT_EQ(page.StatusText(), L"Select file first!") << "nothing listed yet";
    page.Skin().m_KindCombo.SetCurSel(LOCAL_KIND_RECORD);
    Search();
    ASSERT_EQ(page.List().GetItemCount(), 2);
    const HWND list = page.List().GetSafeHwnd();

    Click(Control(IDC_LF_PLAY));
    EXPECT_EQ(page.StatusText(), L"Select file first!");
    EXPECT_EQ(page.Player().PlayState(), LOCAL_PLAY_STOPPED) << "the search stopped the player";

    const auto enabled = [&] {
        std::string states;
        for (UINT id : {IDC_LF_PLAY, IDC_LF_STOP, IDC_LF_PAUSE, IDC_LF_FAST})
            states += IsEnabled(Control(id)) ? '1' : '0';
        return states;
    };
    Click(list, RowPoint(0));
    Click(Control(IDC_LF_PLAY));
    EXPECT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING);
    EXPECT_EQ(enabled(), "0111");
    Click(Control(IDC_LF_PAUSE));
    EXPECT_EQ(page.Player().PlayState(), LOCAL_PLAY_PAUSED);
    EXPECT_EQ(enabled(), "1100");
    Click(Control(IDC_LF_PLAY));
    EXPECT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING);
    Click(Control(IDC_LF_STOP));
    EXPECT_EQ(page.Player().PlayState(), LOCAL_PLAY_STOPPED);
    EXPECT_EQ(page.StatusText(), L"Stop");
    EXPECT_EQ(enabled(), "1000");

    Click(list, RowPoint(0));
    Click(Control(IDC_LF_PLAY_ALL));
    ASSERT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING);
    kavo::CClock::Advance(6000);
    ASSERT_TRUE(PumpUntil([&] { return page.List().GetItemState(1, LVIS_SELECTED) & LVIS_SELECTED; }, 10000))
        << "the next row follows the end of the first";
    EXPECT_FALSE(page.List().GetItemState(0, LVIS_SELECTED) & LVIS_SELECTED);
    EXPECT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING);
    Click(Control(IDC_LF_STOP));
}

// "Multi" while a recording plays: a rectangle dragged on the pane opens the
// magnifier at twice its size; "Multi" again leaves the mode.
TEST_F(LocalFileCommandsTest, MultiThenARectangleOnThePaneOpensTheMagnifier)
{
    const HWND pane = PlayRecording();
    ASSERT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING);

    Click(Control(IDC_LF_ZOOM));
    Drag(pane, CPoint(150, 110), CPoint(50, 50));
    ASSERT_TRUE(PumpUntil([&] { return page.Magnifier().IsWindowVisible() != FALSE; }));
    CRect room;
    page.Magnifier().GetWindowRect(&room);
    EXPECT_EQ(room.Size(), CSize(200, 120));

    Click(Control(IDC_LF_ZOOM));
    page.Magnifier().ShowWindow(SW_HIDE);
    Drag(pane, CPoint(150, 110), CPoint(50, 50));
    PumpEvents();
    EXPECT_FALSE(page.Magnifier().IsWindowVisible()) << "the mode is off";
    Click(Control(IDC_LF_STOP));
}

// The operator closes the magnifier with a right click on it and drags the
// same rectangle again: the magnifier, still standing where it was, shows
// again rather than staying hidden while the pane's picture goes to it.
TEST_F(LocalFileCommandsTest, TheSameRectangleAfterTheMagnifierWasClosedOpensItAgain)
{
    const HWND pane = PlayRecording();
    ASSERT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING);

    Click(Control(IDC_LF_ZOOM));
    Drag(pane, CPoint(150, 110), CPoint(50, 50));
    ASSERT_TRUE(PumpUntil([&] { return page.Magnifier().IsWindowVisible() != FALSE; }));
    CRect first;
    page.Magnifier().GetWindowRect(&first);

    RightClick(page.Magnifier().MagnifierPane());
    ASSERT_TRUE(PumpUntil([&] { return page.Magnifier().IsWindowVisible() == FALSE; }));
    Drag(pane, CPoint(150, 110), CPoint(50, 50));
    ASSERT_TRUE(PumpUntil([&] { return page.Magnifier().IsWindowVisible() != FALSE; }));
    CRect again;
    page.Magnifier().GetWindowRect(&again);
    EXPECT_EQ(again, first);
    Click(Control(IDC_LF_STOP));
}

// "Open file" offers the recording kinds in the open-file dialog, which
// starts in the program's folder, and plays the chosen file at once.
TEST_F(LocalFileCommandsTest, OpenFileOffersTheRecordingKindsAndPlaysTheChosenFile)
{
    // The one-second status timer would overwrite "start play" on a slow machine.
    kavo::test::CManualTimers timers;
    const fs::path file = folder.Path() / "HQ(1)_Gate(D1)_Gate 2(2)_20260329100000.dav";
    Recording(file, 20);
    kavo::CFileDialogAnswer answer;
    answer.ok = true;
    answer.paths = {CString(file.string().c_str())};
    answers.QueueFileDialogAnswer(answer);
    Click(Control(IDC_LF_OPEN_FILE));
    const auto dialogs = answers.FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].open);
    EXPECT_EQ(dialogs[0].filter,
              L"All files(*.*)|*.*|VoiceTalkRecord Files(*.dat)|*.dat|Download Files (*.dad)|*.dad|"
              L"LocalRecord Files (*.dav)|*.dav|Audio Files (*.src)|*.src|Audio Files (*.des)|*.des||");
    EXPECT_EQ(dialogs[0].flags & (OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT),
              DWORD(OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT));
    EXPECT_EQ(dialogs[0].initialDir, CString(std::getenv("KAVO_BIN_DIR"))) << "it starts in the program's folder";
    EXPECT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING);
    EXPECT_EQ(page.Player().FileKind(), RecordingMakerKind("dahua"));
    EXPECT_EQ(page.StatusText(), L"start play");
    EXPECT_FALSE(IsEnabled(Control(IDC_LF_PLAY)));
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_STOP)));
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_SNAPSHOT)));
    Click(Control(IDC_LF_STOP));
}

TEST_F(LocalFileCommandsTest, DoubleClickOnARowPlaysIt)
{
    // The one-second status timer would overwrite "start play" on a slow machine.
    kavo::test::CManualTimers timers;
    Recording(Day(LOCAL_KIND_RECORD) / "HQ(1)_Gate(D1)_Gate 2(2)_100000-100004.dav", 4);
    SearchKind(LOCAL_KIND_RECORD);
    ASSERT_EQ(page.List().GetItemCount(), 1);
    page.ShowWindow(SW_SHOW);
    PumpEvents();
    CRect row;
    page.List().GetItemRect(0, &row, LVIR_BOUNDS);
    DoubleClick(page.List().GetSafeHwnd(), POINT{row.left + 40, row.CenterPoint().y});
    PumpEvents();
    EXPECT_EQ(page.Player().PlayState(), LOCAL_PLAY_PLAYING);
    EXPECT_EQ(page.StatusText(), L"start play");
    Click(Control(IDC_LF_STOP));
}

// Play All from the last row plays that row only; at its end the page says
// so and offers Play again.
TEST_F(LocalFileCommandsTest, PlayAllFromTheLastRowPlaysItAloneAndItsEndOffersPlay)
{
    kavo::CFrozenClock clock;
    Recording(Day(LOCAL_KIND_RECORD) / "HQ(1)_Gate(D1)_Gate 2(2)_100000-100004.dav", 4);
    Recording(Day(LOCAL_KIND_RECORD) / "HQ(1)_Gate(D1)_Gate 2(2)_110000-110004.dav", 4);
    SearchKind(LOCAL_KIND_RECORD);
    ASSERT_EQ(page.List().GetItemCount(), 2);
    Click(page.List().GetSafeHwnd(), RowPoint(1));
    Click(Control(IDC_LF_PLAY_ALL));
    const CString last = page.RowPaths().at(page.List().GetItemData(1));
    EXPECT_EQ(page.Player().CurrentFile(), last);
    ASSERT_TRUE(PlayedToTheEnd());
    EXPECT_EQ(page.Player().CurrentFile(), last) << "nothing after the last row";
    EXPECT_EQ(page.List().GetItemState(1, LVIS_SELECTED), 0u) << "the rows are deselected";
    EXPECT_EQ(page.StatusText(), L"File is end!");
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_PLAY)));
    EXPECT_FALSE(IsEnabled(Control(IDC_LF_STOP)));
}

TEST_F(LocalFileCommandsTest, PlayAllOnAPictureRowShowsItWithPlayAndStopOnly)
{
    {
        // A 1 x 1 picture.
        const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                     1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     255, 0, 0, 0};
        std::ofstream out(Day(LOCAL_KIND_SNAPSHOT) / "HQ(1)_Gate(D1)_Gate 2(2)_103015.bmp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bmp), sizeof(bmp));
    }
    SearchKind(LOCAL_KIND_SNAPSHOT);
    ASSERT_EQ(page.List().GetItemCount(), 1);
    Click(page.List().GetSafeHwnd(), RowPoint(0));
    Click(Control(IDC_LF_PLAY_ALL));
    EXPECT_EQ(page.Player().PlayState(), LOCAL_PLAY_STOPPED) << "the Stop command runs first";
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_PLAY)));
    EXPECT_TRUE(IsEnabled(Control(IDC_LF_STOP)));
    EXPECT_FALSE(IsEnabled(Control(IDC_LF_PAUSE)));
    EXPECT_FALSE(IsEnabled(Control(IDC_LF_SLIDER)));
}

// A row that has no stored path is removed with the others, and the rows are
// numbered again from it.
TEST_F(LocalFileCommandsTest, ARowWithoutAPathIsRemovedAndTheRowsRenumbered)
{
    for (int i = 0; i < 3; ++i)
    {
        page.List().InsertItem(i, CString(std::to_wstring(i + 1).c_str()));
        page.List().SetItemData(i, 9000 + i);
    }
    page.List().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    answers.QueueMessageBoxAnswer(IDYES);
    Click(Control(IDC_LF_DELETE));
    ASSERT_EQ(page.List().GetItemCount(), 2);
    EXPECT_EQ(page.List().GetItemText(0, 0), L"1");
    EXPECT_EQ(page.List().GetItemText(1, 0), L"2");
}

TEST_F(LocalFileCommandsTest, ToAviOnADadRowWritesTheAviBesideItCountingToAHundred)
{
    // A download's name carries its date: today's, so the search of today finds it.
    const std::string today = day.filename().string();
    const fs::path dad = Day(LOCAL_KIND_DOWNLOAD) / ("HQ(1)_Gate(D1)_Gate 2(2)_" + today + "100000-" + today + "100006.dad");
    Recording(dad, 6);
    SearchKind(LOCAL_KIND_DOWNLOAD);
    ASSERT_EQ(page.List().GetItemCount(), 1);
    Click(page.List().GetSafeHwnd(), RowPoint(0));
    page.SendMessage(WM_COMMAND, ID_LF_TO_AVI, 0);
    fs::path avi = dad;
    avi.replace_extension(".avi");
    bool sawProgress = false;
    const auto done = [&] {
        sawProgress = sawProgress || page.StatusText().Find(L"Convert avi process ") == 0;
        return page.StatusText() == L"Convert avi process 100" && fs::exists(avi) && fs::file_size(avi) > 0;
    };
    EXPECT_TRUE(PumpUntil(done, kavo::test::kHangGuardMs)) << CStringA(page.StatusText()).GetString();
    EXPECT_TRUE(sawProgress);
}

} // namespace

namespace {

// The page in the shipped English and Chinese texts.
class LocalFileKindsFit : public LocalFileSearchDlgTest, public testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        UseShippedLanguage(GetParam());
        LocalFileSearchDlgTest::SetUp();
    }
    void TearDown() override
    {
        LocalFileSearchDlgTest::TearDown();
        CInitLanguage::DeleteInstance();
    }
};

// Every kind of file the kind box offers shows whole when chosen: the box
// draws its choice in its own font from 5 pixels in to 14 short of its right
// edge, where its arrow is (before, "Downloaded Recordings" showed as
// "Downloaded Recor").
TEST_P(LocalFileKindsFit, EachKindShowsWholeInItsBox)
{
    CSkinCbx& kinds = page.Skin().m_KindCombo;
    ASSERT_EQ(kinds.GetCount(), 4);
    CRect box;
    kinds.GetClientRect(&box);
    CClientDC dc(&kinds);
    if (CFont* font = kinds.GetFont())
        dc.SelectObject(font);
    for (int i = 0; i < kinds.GetCount(); ++i) {
        CString text;
        kinds.GetLBText(i, text);
        EXPECT_LE(dc.GetTextExtent(text).cx, box.Width() - 5 - 14)
            << kavo::ToNarrow(text.GetString(), CP_UTF8) << " in a box " << box.Width() << " wide";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LocalFileKindsFit, testing::Values(2, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 1 ? "Chinese" : "English");
                         });

} // namespace
