// The favourites panel: colours, folders of other xmltypes, state images,
// moves, drops outside the tree, label edits and which folders stand open.

#include "core/context/SkinColors.h"
#include "organisation/favourites/FavoriteOpen.h"
#include "organisation/state/DevStateShowDlg.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tests/FavoritePanelWorld.h"
#include "organisation/tests/RoutedEvents.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using FavoriteTreeEdit = FavoritePanelWorld;

// Each panel's tree takes its own two colours of section "MainWindow" of the colours file.
TEST_F(FavoriteTreeEdit, TreeColoursByPanelKey)
{
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // read. The device tree's colours are in it to show that neither panel takes them.
    std::ofstream(m_folder / "BackColorConfig.ini") << "[MainWindow]\n"
                                                       "FavoriteTreeCtrlBK=1,2,3\n"
                                                       "FavoriteTreeCtrlTextColor=4,5,6\n"
                                                       "HistoryTreeCtrlBK=7,8,9\n"
                                                       "HistoryTreeCtrlTextColor=10,11,12\n"
                                                       "DeviceTreeCtrlBK=13,14,15\n"
                                                       "DeviceTreeCtrlTextColor=16,17,18\n";
    SetSkinColorsFolder(CString(m_folder.wstring().c_str()));
    // The fixture's own panels were created before this file existed, so the colours are checked
    // on two new ones.
    CUserFavoriteDlg favorites;
    CUserHistoryDlg history;
    ASSERT_TRUE(favorites.Create(CUserFavoriteDlg::IDD, &m_parent));
    ASSERT_TRUE(history.Create(CUserHistoryDlg::IDD, &m_parent));
    EXPECT_EQ(favorites.GetTree().GetBkColor(), RGB(1, 2, 3));
    EXPECT_EQ(favorites.GetTree().GetTextColor(), RGB(4, 5, 6));
    EXPECT_EQ(history.GetTree().GetBkColor(), RGB(7, 8, 9));
    EXPECT_EQ(history.GetTree().GetTextColor(), RGB(10, 11, 12));
    favorites.DestroyWindow();
    history.DestroyWindow();
    // The colours folder is not part of the fixture, so it is reset here for the tests that
    // follow. The window slots are set back to the fixture's panels, because the two local ones
    // end with this test.
    SetSkinColorsFolder(CString());
    m_context->SetWindow(SLOT_USER_FAVORITE, &m_favorites);
    m_context->SetWindow(SLOT_USER_HISTORY, &m_history);
}

// A folder whose xmltype is not 1 takes no new folder, whether it or an entry in it is selected.
TEST_F(FavoriteTreeEdit, CreateFolderInAContainerOfAnotherXmltypeDoesNothing)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    // The second argument is the xmltype: Odd has 3 and Zero has 0, while entries have 2.
    doc.AddFolder("Odd", 3)->AddFavorite("inside", 2, "D1", FAV_CHANNEL, 0);
    doc.AddFolder("Zero", 0);
    ReloadFavorites();
    for (const wchar_t* selected : {L"Odd", L"inside", L"Zero"}) {
        const Rows before = Lines(Tree());
        Select(selected);
        m_favorites.OnCreateFolder();
        EXPECT_EQ(Lines(Tree()), before) << kavo::ToNarrow(selected);
    }
    // The document is checked as well as the tree: Odd still holds only "inside", and the top
    // level still holds only the two folders.
    EXPECT_EQ(AsFolder(doc.FindByName("Odd"))->children.Nodes().size(), 1U);
    EXPECT_EQ(doc.Nodes().size(), 2U);
}

// Image of an entry in a folder: its kind while online, else 7 for an IPC and 6 for the rest.
TEST_F(FavoriteTreeEdit, StateImageOfEachKindOnlineAndOffline)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    XMLDirectory* f = doc.AddFolder("F", 1);
    struct Case
    {
        const char* name;
        const char* id;
        int favtype;
        int image;
    };
    // D1 and C1 are online and D9 is offline. "ipc off" points at D9, which is a recorder, so its
    // image 7 shows that the kind stored in the entry decides, not the type of the device.
    const Case cases[] = {{"dev on", "D1", FAV_DEVICE, 3},  {"dev off", "D9", FAV_DEVICE, 6},
                          {"ipc on", "C1", FAV_IPC, 4},     {"ipc off", "D9", FAV_IPC, 7},
                          {"chl on", "D1", FAV_CHANNEL, 5}, {"chl off", "D9", FAV_CHANNEL, 6}};
    for (const Case& c : cases)
        f->AddFavorite(c.name, 2, c.id, c.favtype, 0);
    ReloadFavorites();
    // Run twice, because the images are set on loading and must still be right after a state
    // event. Both the normal and the selected image are compared, since Lines shows only the
    // first.
    auto check = [&](const char* when) {
        for (const Case& c : cases) {
            int image = -1;
            int selectedImage = -1;
            Tree().GetItemImage(FindItem(Tree(), kavo::ToWide(c.name).c_str()), image, selectedImage);
            EXPECT_EQ(image, c.image) << when << " " << c.name;
            EXPECT_EQ(selectedImage, c.image) << when << " " << c.name;
        }
    };
    check("loaded");
    m_favorites.OnDeviceStateChanged(nullptr);
    check("after the event");
}

// Folders of any xmltype other than 2 show image 0 and hold their children.
TEST_F(FavoriteTreeEdit, FoldersOfOtherXmltypesLoadWithImageZero)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    doc.AddFolder("Three", 3)->AddFavorite("t", 2, "D9", FAV_CHANNEL, 0);
    doc.AddFolder("Zero", 0)->AddFavorite("z", 2, "D1", FAV_CHANNEL, 0);
    ReloadFavorites();
    // The entry images follow the device: "t" is a channel of the offline D9 and shows 6, "z" one
    // of the online D1 and shows 5.
    EXPECT_EQ(Lines(Tree()), (Rows{"Favorite [1]", "  Three [0]", "    t [6]", "  Zero [0]", "    z [5]"}));
}

// A drop on a folder of xmltype 3 is a drop on an entry: right after it, in its container.
TEST_F(FavoriteTreeEdit, MoveOntoAFolderOfAnotherXmltypePlacesAfterIt)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    doc.AddFolder("Odd", 3);
    doc.AddFolder("Box", 1)->AddFavorite("e", 2, "D1", FAV_CHANNEL, 1);
    doc.AddFolder("Last", 1);
    ReloadFavorites();
    m_favorites.MoveNode(FindItem(Tree(), L"e"), FindItem(Tree(), L"Odd"));
    EXPECT_EQ(Lines(Tree()), (Rows{"Favorite [1]", "  Odd [0]", "  e [5]", "  Box [0]", "  Last [0]"}));
    ASSERT_NE(doc.FindByName("e"), nullptr);
    // Odd is at place 0 of the top level, so "e" comes to place 1 and the emptied Box moves to 2.
    // A null parent marks a node of the top level.
    EXPECT_EQ(doc.Nodes()[1], doc.FindByName("e"));
    EXPECT_EQ(doc.FindByName("e")->parent, nullptr);
}

// Let go outside the tree: an entry opens only over a video window; a folder's entries open wherever.
TEST_F(FavoriteTreeEdit, DropOutsideTheTreeByWindowUnderTheCursor)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    doc.AddFavorite("x", 2, "D1", FAV_CHANNEL, 1);
    doc.AddFolder("F", 1)->AddFavorite("y", 2, "D1", FAV_CHANNEL, 2);
    ReloadFavorites();
    struct Case
    {
        const wchar_t* dragged;
        int windowUnderCursor;
        JobList jobs;
    };
    // Entry "x" opens nothing at -1, and at window 1 it opens channel 1 of D1 there. Folder F has
    // no window under the cursor either, yet its entry "y" opens channel 2 in window 0.
    const Case cases[] = {{L"x", -1, {}}, {L"x", 1, {{"D1/1", 1}}}, {L"F", -1, {{"D1/2", 0}}}};
    for (const Case& c : cases) {
        // Jobs pile up over the cases, so each case compares only those queued after this mark.
        const size_t mark = Jobs().size();
        // The live view returns `selected` for whatever point it is asked about, so this value is
        // the window that the drop finds.
        m_view.selected = c.windowUnderCursor;
        CRect label;
        ASSERT_TRUE(Tree().GetItemRect(FindItem(Tree(), c.dragged), &label, TRUE));
        CRect bounds;
        Tree().GetClientRect(&bounds);
        // The button is let go 40 pixels right of the tree's client area, at the height of the
        // label, so the drop hits no item of the tree.
        kavo::test::Drag(Tree().GetSafeHwnd(), label.CenterPoint(), POINT{bounds.right + 40, label.CenterPoint().y});
        EXPECT_EQ(JobsSince(mark), c.jobs) << kavo::ToNarrow(c.dragged) << " at " << c.windowUnderCursor;
    }
}

// Sends the end-of-edit notice straight to the panel, without opening an edit box. The root, an
// empty text and a cancelled edit must leave the tree as it was and show no message box; a last,
// valid edit shows that the same notice does rename a folder.
TEST_F(FavoriteTreeEdit, LabelEditsThatChangeNothing)
{
    m_favorites.GetDocument().AddFolder("A", 1);
    ReloadFavorites();
    auto edit = [&](HTREEITEM item, const wchar_t* to) {
        NMTVDISPINFO info{};
        info.hdr.hwndFrom = Tree().GetSafeHwnd();
        info.hdr.idFrom = IDC_FAVORITE_TREE;
        info.hdr.code = TVN_ENDLABELEDIT;
        info.item.hItem = item;
        std::wstring text(to ? to : L"");
        // A null pointer is how the tree control reports a cancelled edit, which differs from a
        // pointer to an empty text. `text` has to live until SendMessage returns, because the
        // notice only points into it.
        info.item.pszText = to ? text.data() : nullptr;
        return m_favorites.SendMessage(WM_NOTIFY, IDC_FAVORITE_TREE, reinterpret_cast<LPARAM>(&info));
    };
    const Rows before = Lines(Tree());
    EXPECT_EQ(edit(m_favorites.GetRootItem(), L"Root"), 0);
    EXPECT_EQ(edit(FindItem(Tree(), L"A"), L""), 0);
    EXPECT_EQ(edit(FindItem(Tree(), L"A"), nullptr), 0);
    EXPECT_EQ(Lines(Tree()), before);
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
    // Returning 0 tells the control to drop the typed text, so the "B" checked below was put into
    // the tree by the panel itself.
    EXPECT_EQ(edit(FindItem(Tree(), L"A"), L"B"), 0) << "the control never takes the label itself";
    EXPECT_EQ(Lines(Tree())[1], "  B [0]");
}

// Every folder is open after loading; a folder that receives a node by
// adding, creating or moving is opened again.
TEST_F(FavoriteTreeEdit, FoldersOpenAfterLoadAndWhenTheyReceive)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    XMLDirectory* a = doc.AddFolder("A", 1);
    // Each folder gets something inside it, because a tree item without children cannot be
    // expanded.
    a->AddFolder("A1", 1)->AddFavorite("deep", 2, "D1", FAV_CHANNEL, 0);
    doc.AddFolder("B", 1)->AddFavorite("b", 2, "D1", FAV_CHANNEL, 1);
    doc.AddFavorite("loose", 2, "D1", FAV_CHANNEL, 2);
    ReloadFavorites();
    // A null text stands for the root. The state is masked again so that only the expanded bit
    // decides.
    auto open = [&](const wchar_t* text) {
        const HTREEITEM item = text ? FindItem(Tree(), text) : m_favorites.GetRootItem();
        return (Tree().GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    };
    EXPECT_TRUE(open(nullptr)) << "root";
    EXPECT_TRUE(open(L"A"));
    EXPECT_TRUE(open(L"A1"));
    EXPECT_TRUE(open(L"B"));

    struct Case
    {
        const wchar_t* folder;
        std::function<void()> receive;
    };
    // The three ways a folder can receive a node: adding a device to B, creating a folder in A1
    // and moving "loose" into A. The cases run on the same tree, one after the other.
    const Case cases[] = {
        {L"B", [&] { m_favorites.AddToFavorites(Directory().FindDevice("C1"), AsFolder(doc.FindByName("B")), CString()); }},
        {L"A1", [&] {
             // A new folder goes into the selected one, so A1 is selected first, after the loop
             // has closed it.
             Select(L"A1");
             m_favorites.OnCreateFolder();
         }},
        {L"A", [&] { m_favorites.MoveNode(FindItem(Tree(), L"loose"), FindItem(Tree(), L"A")); }},
    };
    for (const Case& c : cases) {
        Tree().Expand(FindItem(Tree(), c.folder), TVE_COLLAPSE);
        // Without this check a collapse that failed would let the test pass although the panel had
        // opened nothing.
        ASSERT_FALSE(open(c.folder));
        c.receive();
        EXPECT_TRUE(open(c.folder)) << kavo::ToNarrow(c.folder);
    }
}

} // namespace
