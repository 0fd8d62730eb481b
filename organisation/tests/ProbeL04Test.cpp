// Probes of the favourites and history files and panels, the folder chooser,
// adding and opening entries, the device state list and the lamp panel: each
// changes one input and checks the effect its value is given.

#include "core/context/SkinColors.h"
#include "organisation/favourites/FavoriteOpen.h"
#include "organisation/state/DevStateShowDlg.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tests/FavoriteTestWorld.h"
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

using Rows = std::vector<std::string>;
using JobList = std::vector<std::pair<std::string, int>>;

// Turns a rectangle into text so that a failed comparison prints its corners in readable form.
// CRect(0, 542, 55, 562) becomes "(0,542)-(55,562)". Both sides of a check must go through it,
// since the strings are compared, not the rectangles.
std::string Show(const CRect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Reads the whole file in binary mode, so line ends reach the caller as they lie on disk. A file
// that cannot be opened gives an empty string, and a search in it then finds nothing, which fails
// the checks that expect a match.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------- the file

class ProbeL04Xml : public testing::Test
{
protected:
    // The process id in the folder name keeps test processes that run side by side apart. The
    // folder is removed before it is created because a run that broke off may have left files
    // under the same id.
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("kavo_probe_l04_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Puts the XML declaration in front of the body and returns the path. The unnamed stream is
    // closed at the end of its statement, so the file is complete before the path is used. Calls
    // without a name share f.xml and overwrite it, so a document has to be loaded before the next
    // call.
    std::string Write(const std::string& body, const char* name = "f.xml")
    {
        const std::filesystem::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n" << body;
        return path.string();
    }

    std::filesystem::path m_dir;
};

TEST_F(ProbeL04Xml, XmltypeValuesOtherThanTwoReadAsFoldersAndWriteBack)
{
    // Each text stands beside the number it must be read as. Leading digits count and the rest is
    // dropped, so "7x" gives 7, while "abc" has no digits and gives 0. The value 2 is left out
    // because it marks an entry, not a folder.
    const std::vector<std::pair<std::string, int>> cases = {{"0", 0}, {"3", 3}, {"abc", 0}, {"1", 1}, {"7x", 7}};
    for (const auto& [text, value] : cases) {
        // The child is a complete entry with xmltype 2. Finding it below "n" shows that the outer
        // node was read as a container and not just kept by name.
        const std::string path = Write("<history><favorite name=\"n\" xmltype=\"" + text +
                                       "\"><favorite name=\"c\" xmltype=\"2\" favtype=\"5\" id=\"D1\" chlnum=\"1\"/>"
                                       "</favorite></history>");
        XMLHistoryFile doc;
        ASSERT_EQ(doc.LoadFile(path.c_str()), 0) << text;
        XMLDirectory* folder = AsFolder(doc.FindByName("n"));
        ASSERT_NE(folder, nullptr) << text;
        EXPECT_EQ(folder->xmltype, value) << text;
        EXPECT_NE(folder->FindByName("c"), nullptr) << text << ": its children are read into it";
        const std::string out = (m_dir / "out.xml").string();
        ASSERT_EQ(doc.SaveFile(out.c_str()), 0);
        // The number is written back, not the text that was read: "abc" comes out as 0 and "7x" as
        // 7. The child's own xmltype="2" cannot satisfy this search, as no case expects 2.
        EXPECT_NE(ReadBytes(out).find("xmltype=\"" + std::to_string(value) + "\""), std::string::npos) << text;
    }
}

TEST_F(ProbeL04Xml, AMissingAttributeStopsTheTopLevelButOnlyCutsAFolder)
{
    const std::string full = "name=\"x\" xmltype=\"2\" favtype=\"5\" id=\"D1\" chlnum=\"1\"";
    for (const char* attribute : {"name", "xmltype", "favtype", "id", "chlnum"}) {
        std::string cut = full;
        const std::string::size_type at = cut.find(std::string(attribute) + "=\"");
        // Erases one attribute with its value and both quotes. The inner find gives the opening
        // quote, the outer one the closing quote, and + 1 takes that in. For name="x" the
        // attribute starts at 0 and its quotes stand at 5 and 7, so 8 characters go.
        cut.erase(at, cut.find('"', cut.find('"', at) + 1) + 1 - at);

        // At the top level: -202, the node before it kept, nothing after it read.
        XMLHistoryFile top;
        // The cut node stands between "a" and "b", so one load shows both halves of the rule: what
        // was read before the fault stays, and what follows it is not reached.
        const std::string topPath = Write("<history><favorite name=\"a\" xmltype=\"1\"/><favorite " + cut +
                                          "/><favorite name=\"b\" xmltype=\"1\"/></history>");
        EXPECT_EQ(top.LoadFile(topPath.c_str()), -202) << attribute;
        EXPECT_STREQ(top.errorText, ("Not Found Attribute=[" + std::string(attribute) + "]").c_str());
        EXPECT_NE(top.FindByName("a"), nullptr) << attribute;
        EXPECT_EQ(top.FindByName("b"), nullptr) << attribute;

        // Inside a folder: the rest of that folder is skipped, reading goes on above.
        XMLHistoryFile inner;
        // The same cut node now lies between two folders inside "F", with "G" after "F" at the top
        // level. "b" is lost with the rest of "F", while "G" shows that the level above was still
        // read and the load answers 0.
        const std::string innerPath =
            Write("<history><favorite name=\"F\" xmltype=\"1\"><favorite name=\"a\" xmltype=\"1\"/><favorite " + cut +
                  "/><favorite name=\"b\" xmltype=\"1\"/></favorite><favorite name=\"G\" xmltype=\"1\"/></history>");
        EXPECT_EQ(inner.LoadFile(innerPath.c_str()), 0) << attribute;
        XMLDirectory* f = AsFolder(inner.FindByName("F"));
        ASSERT_NE(f, nullptr) << attribute;
        EXPECT_NE(f->FindByName("a"), nullptr) << attribute;
        EXPECT_EQ(f->FindByName("b"), nullptr) << attribute;
        EXPECT_NE(inner.FindByName("G"), nullptr) << attribute;
    }
}

TEST_F(ProbeL04Xml, NullPathsAndAnotherRootName)
{
    // One document serves all the steps, so each starts from what the step before left. The folder
    // "kept" is put in so that a load that empties the document can be told from one that leaves
    // it alone.
    XMLHistoryFile doc;
    doc.AddFolder("kept", 1);
    EXPECT_EQ(doc.LoadFile(nullptr), -101);
    EXPECT_STREQ(doc.errorText, "Invalid Param");
    EXPECT_NE(doc.FindByName("kept"), nullptr) << "a null path leaves the document as it was";
    EXPECT_EQ(doc.SaveFile(nullptr), -101);
    EXPECT_STREQ(doc.errorText, "Invalid Param");

    const std::string other = Write("<favorites><favorite name=\"a\" xmltype=\"1\"/></favorites>");
    EXPECT_EQ(doc.LoadFile(other.c_str()), -201);
    EXPECT_STREQ(doc.errorText, "Not Found Root Node");
    // Unlike the null path, a file with a foreign root empties the document: "kept" is gone
    // although nothing was read in its place.
    EXPECT_TRUE(doc.Nodes().empty());

    const std::string missing = (m_dir / "none.xml").string();
    // The folder is added again because the load before emptied the list; without it the empty
    // list after the missing file would prove nothing.
    doc.AddFolder("kept", 1);
    EXPECT_EQ(doc.LoadFile(missing.c_str()), -102);
    EXPECT_STREQ(doc.errorText, "Load File Failed");
    EXPECT_TRUE(doc.Nodes().empty());

    // An element with another name under the right root is passed over without an error, so the
    // load answers 0 and the one node that remains is "a".
    const std::string skipped = Write("<history><other name=\"o\" xmltype=\"1\"/><favorite name=\"a\" xmltype=\"1\"/>"
                                      "</history>");
    EXPECT_EQ(doc.LoadFile(skipped.c_str()), 0);
    ASSERT_EQ(doc.Nodes().size(), 1U);
    EXPECT_STREQ(doc.Nodes()[0]->name, "a");
}

TEST_F(ProbeL04Xml, ListOperationAnswers)
{
    XMLHistoryFile doc;
    EXPECT_EQ(doc.AddFolder(nullptr, 1), nullptr);
    EXPECT_EQ(doc.AddFavorite(nullptr, 2, "D1", 5, 0), nullptr);
    EXPECT_TRUE(doc.Nodes().empty());
    XMLDirectory* a = doc.AddFolder("a", 1);
    doc.AddFavorite("A", 2, "D1", 5, 0);
    // The new folder goes in front of those already there, so the order is now "day", "a", "A".
    // The index checks further down rest on this order.
    XMLDirectory* first = doc.AddFolderFirst("day");
    EXPECT_EQ(doc.Nodes()[0], first);
    EXPECT_EQ(first->xmltype, 1);
    // "a" stands before "A" in the list, so a search that ignored case would stop at the folder
    // "a" and return the wrong name.
    EXPECT_EQ(doc.FindByName("A")->name, std::string("A")) << "case-sensitive";
    EXPECT_EQ(doc.RemoveByName("none"), -1);

    // Detach: -1 without the name, 1 for the node itself.
    XMLHistoryFile other;
    // This folder belongs to another document, and no node of doc bears its name, so it serves as
    // the unknown node for both Detach and InsertAfter.
    XMLDirectory* stray = other.AddFolder("zz", 1);
    EXPECT_EQ(doc.Detach(stray), -1);
    // Detach takes the node out of the list but does not destroy it: the pointer is used again
    // below. Until InsertAfter succeeds the folder belongs to neither list, and the size of 2
    // counts "day" and "A".
    EXPECT_EQ(doc.Detach(a), 1);
    EXPECT_EQ(doc.Nodes().size(), 2U);
    // InsertAfter: -1 and not inserted when no node bears the target's name.
    EXPECT_EQ(doc.InsertAfter(stray, a), -1);
    EXPECT_EQ(doc.Nodes().size(), 2U);
    // This time the target is in the list, so the folder lands right behind "day" at index 1 and
    // "A" moves to index 2. Its parent stays null, which is how a top-level node is marked.
    EXPECT_EQ(doc.InsertAfter(first, a), 0);
    EXPECT_EQ(doc.Nodes()[1], a);
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(doc.RemoveByName("a"), 0);
}

// A wanted name is taken as at most 63 bytes, as names are kept.
TEST_F(ProbeL04Xml, AWantedNameIsCutAsNamesAre)
{
    // 70 bytes are 7 more than a name can hold, so the stored name and the name searched for
    // differ unless the search cuts its argument in the same way.
    const std::string longName(70, 'n');
    XMLHistoryFile doc;
    XMLDirectory* folder = doc.AddFolder(longName.c_str(), 1);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(std::string(folder->name), longName.substr(0, 63));
    EXPECT_TRUE(doc.HasName(longName.c_str()));
    EXPECT_EQ(doc.FindByName(longName.c_str()), folder);
    // The id has a shorter limit than the name: of 40 bytes the first 31 are kept, as the check on
    // the entry's id below shows.
    folder->AddFavorite(longName.c_str(), 2, std::string(40, 'i').c_str(), FAV_CHANNEL, 0);
    // The added "xyz" lies beyond byte 63 and is cut off before the comparison. Two names that
    // differ only after that point therefore count as the same name, here and in the removal
    // below.
    EXPECT_TRUE(folder->HasName((longName + "xyz").c_str()));
    EXPECT_EQ(std::string(AsEntry(folder->FindByName(longName.c_str()))->id), std::string(31, 'i'));
    EXPECT_EQ(doc.RemoveByName((longName + "q").c_str()), 0);
    EXPECT_TRUE(doc.Nodes().empty());
}

// ---------------------------------------------------------------- the favourites panel

class ProbeL04Favorites : public FavoriteFixture
{
protected:
    // The jobs queued since the mark.
    JobList JobsSince(size_t mark)
    {
        // OpenedJobs gives pairs of "device/channel" and window index, in the order they were
        // queued. The mark is a size taken from Jobs() before the action and is used here as an
        // index, so both lists must run in step and must not be cleared in between.
        const JobList all = OpenedJobs();
        return JobList(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end());
    }

    // Adds three departments to the shared world: one whose single device will be offline, one
    // with a device of type "ipc" in small letters, and one with a server. The two states are set
    // to 0, offline, before LoadBoth, so the panels already find them when they load.
    void SetUp() override
    {
        FavoriteFixture::SetUp();
        Build([](CTreeWorldBuilder& b) {
            FavoriteWorld(b);
            b.Device(b.Department(nullptr, 6, "Night"), "D8", "Off", 2, 61);
            b.Device(b.Department(nullptr, 7, "Lower"), "L1", "Lower", 2, 71, "ipc");
            b.Server(b.Department(nullptr, 8, "Servers"), "S1", "Vms", 2);
        });
        m_module.deviceStates["D9"] = 0;
        m_module.deviceStates["D8"] = 0;
        LoadBoth();
    }

    CTreeCtrl& Tree() { return m_favorites.GetTree(); }
    void Select(const wchar_t* text) { Tree().SelectItem(FindItem(Tree(), text)); }

    // The shown child of the panel that bears the id (the template's own stay hidden).
    static CRect ShownChild(CWnd& panel, int id)
    {
        // Two children can bear the same id, one hidden and one shown, so GetDlgItem could return
        // the wrong one. IsWindowVisible also answers false while a parent is hidden, so a test
        // has to show the parent window and the panel before it calls this.
        for (CWnd* child = panel.GetWindow(GW_CHILD); child; child = child->GetNextWindow()) {
            if (child->GetDlgCtrlID() == id && child->IsWindowVisible()) {
                CRect rect;
                child->GetWindowRect(&rect);
                panel.ScreenToClient(&rect);
                return rect;
            }
        }
        // ADD_FAILURE records the failure without ending the test. The empty rectangle lets the
        // caller go on and report its comparison too.
        ADD_FAILURE() << "no shown child " << id;
        return CRect();
    }
    // Window rectangles are in screen coordinates. Turning them into the panel's client
    // coordinates makes the expected numbers independent of where the parent window stands.
    static CRect Place(CWnd& panel, CWnd& child)
    {
        CRect rect;
        child.GetWindowRect(&rect);
        panel.ScreenToClient(&rect);
        return rect;
    }
};

TEST_F(ProbeL04Favorites, LayoutModeFlagPlacesTreeAndButtons)
{
    // Both windows have to be shown first, because ShownChild passes over a child whose parent is
    // hidden.
    m_parent.ShowWindow(SW_SHOW);
    m_favorites.ShowWindow(SW_SHOW);
    struct Case
    {
        int flag;
        int treeExtra;
        int buttonExtra;
    };
    // With a height of 100 and flag 1 the tree reaches down to 525 and the buttons take 542 to
    // 562. With flag 0 both lie two pixels lower, at 527 and 544.
    const int h = 100;
    for (const Case& c : {Case{1, 425, 442}, Case{0, 427, 444}}) {
        m_favorites.Layout(h, c.flag);
        EXPECT_EQ(Place(m_favorites, Tree()), CRect(0, 0, 167, h + c.treeExtra)) << c.flag;
        // The buttons are 55 wide with one free pixel between them: 0 to 55, 56 to 111 and 112 to
        // 167. The last one ends at the right edge of the tree.
        const int xs[] = {0, 56, 112};
        const int ids[] = {IDC_FAV_CREATE_FOLDER, IDC_FAV_RENAME, IDC_FAV_DELETE};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Show(ShownChild(m_favorites, ids[i])),
                      Show(CRect(xs[i], h + c.buttonExtra, xs[i] + 55, h + c.buttonExtra + 20)))
                << c.flag << " button " << ids[i];
    }
}

// Each panel's tree takes its own two colours of section "MainWindow" of the colours file.
TEST_F(ProbeL04Favorites, TreeColoursByPanelKey)
{
    // All six colours differ, so a panel that took the other panel's key, or mixed up background
    // and text, would show it. The pair for the device tree must have no effect on either panel.
    std::ofstream(m_folder / "BackColorConfig.ini") << "[MainWindow]\n"
                                                       "FavoriteTreeCtrlBK=1,2,3\n"
                                                       "FavoriteTreeCtrlTextColor=4,5,6\n"
                                                       "HistoryTreeCtrlBK=7,8,9\n"
                                                       "HistoryTreeCtrlTextColor=10,11,12\n"
                                                       "DeviceTreeCtrlBK=13,14,15\n"
                                                       "DeviceTreeCtrlTextColor=16,17,18\n";
    SetSkinColorsFolder(CString(m_folder.wstring().c_str()));
    // New dialogs are created once the colours folder is set, since the fixture's own panels were
    // created earlier, in SetUp.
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
    // The folder setting is not part of the fixture and would reach the tests that follow, so it
    // is emptied again.
    SetSkinColorsFolder(CString());
    // Both slots are set to the fixture's panels again, so that neither can be left pointing at
    // the local dialogs, which end with this test.
    m_context->SetWindow(SLOT_USER_FAVORITE, &m_favorites);
    m_context->SetWindow(SLOT_USER_HISTORY, &m_history);
}

// A folder whose xmltype is not 1 takes no new folder, whether it or an entry in it is selected.
TEST_F(ProbeL04Favorites, CreateFolderInAContainerOfAnotherXmltypeDoesNothing)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    doc.AddFolder("Odd", 3)->AddFavorite("inside", 2, "D1", FAV_CHANNEL, 0);
    doc.AddFolder("Zero", 0);
    ReloadFavorites();
    // "Odd" and "Zero" are selected as folders themselves, "inside" as an entry whose container is
    // "Odd". In all three cases the tree must keep the same rows, and the counts below check the
    // same in the document.
    for (const wchar_t* selected : {L"Odd", L"inside", L"Zero"}) {
        const Rows before = Lines(Tree());
        Select(selected);
        m_favorites.OnCreateFolder();
        EXPECT_EQ(Lines(Tree()), before) << kavo::ToNarrow(selected);
    }
    EXPECT_EQ(AsFolder(doc.FindByName("Odd"))->children.Nodes().size(), 1U);
    EXPECT_EQ(doc.Nodes().size(), 2U);
}

// Image of an entry in a folder: its kind while online, else 7 for an IPC and 6 for the rest.
TEST_F(ProbeL04Favorites, StateImageOfEachKindOnlineAndOffline)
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
    // The kind stored in the entry decides the image, not the type of the device: "ipc off" points
    // at D9 like the two other offline entries and still gets 7. D1 and C1 are online.
    const Case cases[] = {{"dev on", "D1", FAV_DEVICE, 3},  {"dev off", "D9", FAV_DEVICE, 6},
                          {"ipc on", "C1", FAV_IPC, 4},     {"ipc off", "D9", FAV_IPC, 7},
                          {"chl on", "D1", FAV_CHANNEL, 5}, {"chl off", "D9", FAV_CHANNEL, 6}};
    for (const Case& c : cases)
        f->AddFavorite(c.name, 2, c.id, c.favtype, 0);
    ReloadFavorites();
    auto check = [&](const char* when) {
        for (const Case& c : cases) {
            // The start value -1 is no expected image, so a lookup that leaves it untouched fails
            // the check.
            int image = -1;
            int selectedImage = -1;
            Tree().GetItemImage(FindItem(Tree(), kavo::ToWide(c.name).c_str()), image, selectedImage);
            EXPECT_EQ(image, c.image) << when << " " << c.name;
            EXPECT_EQ(selectedImage, c.image) << when << " " << c.name;
        }
    };
    check("loaded");
    // A null id names no single device, so the event goes over all the entries. The images must
    // come out the same as after loading, because no state has changed.
    m_favorites.OnDeviceStateChanged(nullptr);
    check("after the event");
}

// Folders of any xmltype other than 2 show image 0 and hold their children.
TEST_F(ProbeL04Favorites, FoldersOfOtherXmltypesLoadWithImageZero)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    doc.AddFolder("Three", 3)->AddFavorite("t", 2, "D9", FAV_CHANNEL, 0);
    doc.AddFolder("Zero", 0)->AddFavorite("z", 2, "D1", FAV_CHANNEL, 0);
    ReloadFavorites();
    // A row is indented by two spaces for each level and ends with its image in brackets. "t"
    // belongs to the offline D9 and shows 6, "z" to the online D1 and shows 5.
    EXPECT_EQ(Lines(Tree()), (Rows{"Favorite [1]", "  Three [0]", "    t [6]", "  Zero [0]", "    z [5]"}));
}

// A drop on a folder of xmltype 3 is a drop on an entry: right after it, in its container.
TEST_F(ProbeL04Favorites, MoveOntoAFolderOfAnotherXmltypePlacesAfterIt)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    doc.AddFolder("Odd", 3);
    doc.AddFolder("Box", 1)->AddFavorite("e", 2, "D1", FAV_CHANNEL, 1);
    doc.AddFolder("Last", 1);
    ReloadFavorites();
    // "e" leaves "Box", where it was the only child, and moves up to the top level between "Odd"
    // and "Box". If "Odd" counted as a target folder, the entry would become its child instead.
    m_favorites.MoveNode(FindItem(Tree(), L"e"), FindItem(Tree(), L"Odd"));
    EXPECT_EQ(Lines(Tree()), (Rows{"Favorite [1]", "  Odd [0]", "  e [5]", "  Box [0]", "  Last [0]"}));
    ASSERT_NE(doc.FindByName("e"), nullptr);
    // The document is checked as well as the tree: the node sits at index 1, right behind "Odd",
    // and its null parent marks it as top level.
    EXPECT_EQ(doc.Nodes()[1], doc.FindByName("e"));
    EXPECT_EQ(doc.FindByName("e")->parent, nullptr);
}

// Let go outside the tree: an entry opens only over a video window; a folder's entries open wherever.
TEST_F(ProbeL04Favorites, DropOutsideTheTreeByWindowUnderTheCursor)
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
    // "x" over no window opens nothing, and over window 1 its channel 1 opens there. The folder
    // "F" is also let go over no window, yet its entry opens, in window 0.
    const Case cases[] = {{L"x", -1, {}}, {L"x", 1, {{"D1/1", 1}}}, {L"F", -1, {{"D1/2", 0}}}};
    for (const Case& c : cases) {
        const size_t mark = Jobs().size();
        // The view's selected index stands here for the window under the cursor, with -1 for none.
        m_view.selected = c.windowUnderCursor;
        CRect label;
        ASSERT_TRUE(Tree().GetItemRect(FindItem(Tree(), c.dragged), &label, TRUE));
        CRect bounds;
        Tree().GetClientRect(&bounds);
        // The drag starts at the centre of the item's label and ends 40 pixels to the right of the
        // tree at the same height, so the release falls outside the control.
        kavo::test::Drag(Tree().GetSafeHwnd(), label.CenterPoint(), POINT{bounds.right + 40, label.CenterPoint().y});
        EXPECT_EQ(JobsSince(mark), c.jobs) << kavo::ToNarrow(c.dragged) << " at " << c.windowUnderCursor;
    }
}

TEST_F(ProbeL04Favorites, LabelEditsThatChangeNothing)
{
    m_favorites.GetDocument().AddFolder("A", 1);
    ReloadFavorites();
    // Builds the message a tree control sends when a label edit ends and hands it to the panel
    // directly, so no edit box has to be opened. The return value is the panel's answer to the
    // control. A null text is how Windows reports an edit that was cancelled.
    auto edit = [&](HTREEITEM item, const wchar_t* to) {
        NMTVDISPINFO info{};
        info.hdr.hwndFrom = Tree().GetSafeHwnd();
        info.hdr.idFrom = IDC_FAVORITE_TREE;
        info.hdr.code = TVN_ENDLABELEDIT;
        info.item.hItem = item;
        // The string has to live until SendMessage returns, because the structure holds a bare
        // pointer into it. SendMessage does not return before the panel has handled the message,
        // so a local is enough.
        std::wstring text(to ? to : L"");
        info.item.pszText = to ? text.data() : nullptr;
        return m_favorites.SendMessage(WM_NOTIFY, IDC_FAVORITE_TREE, reinterpret_cast<LPARAM>(&info));
    };
    const Rows before = Lines(Tree());
    EXPECT_EQ(edit(m_favorites.GetRootItem(), L"Root"), 0);
    EXPECT_EQ(edit(FindItem(Tree(), L"A"), L""), 0);
    EXPECT_EQ(edit(FindItem(Tree(), L"A"), nullptr), 0);
    EXPECT_EQ(Lines(Tree()), before);
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
    // Even an accepted rename answers 0, which tells the control to drop its own edit. The new
    // label in the tree therefore comes from the panel, as the row below the root shows.
    EXPECT_EQ(edit(FindItem(Tree(), L"A"), L"B"), 0) << "the control never takes the label itself";
    EXPECT_EQ(Lines(Tree())[1], "  B [0]");
}

// Every folder is open after loading; a folder that receives a node by
// adding, creating or moving is opened again.
TEST_F(ProbeL04Favorites, FoldersOpenAfterLoadAndWhenTheyReceive)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    XMLDirectory* a = doc.AddFolder("A", 1);
    a->AddFolder("A1", 1)->AddFavorite("deep", 2, "D1", FAV_CHANNEL, 0);
    doc.AddFolder("B", 1)->AddFavorite("b", 2, "D1", FAV_CHANNEL, 1);
    doc.AddFavorite("loose", 2, "D1", FAV_CHANNEL, 2);
    ReloadFavorites();
    // Reads the expanded state from the tree itself; a null text stands for the root, which is not
    // looked up by name.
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
    // Each case gives a folder one new node in a different way. They run in this order on one
    // tree, so later cases see the nodes that earlier ones added.
    const Case cases[] = {
        {L"B", [&] { m_favorites.AddToFavorites(Directory().FindDevice("C1"), AsFolder(doc.FindByName("B")), CString()); }},
        {L"A1", [&] {
             // The new folder goes into whatever is selected, so "A1" has to be selected before
             // the call.
             Select(L"A1");
             m_favorites.OnCreateFolder();
         }},
        {L"A", [&] { m_favorites.MoveNode(FindItem(Tree(), L"loose"), FindItem(Tree(), L"A")); }},
    };
    for (const Case& c : cases) {
        // Loading has opened every folder, so it is closed first. The assertion that follows makes
        // sure it really was closed; otherwise the last check would pass without the panel doing
        // anything.
        Tree().Expand(FindItem(Tree(), c.folder), TVE_COLLAPSE);
        ASSERT_FALSE(open(c.folder));
        c.receive();
        EXPECT_TRUE(open(c.folder)) << kavo::ToNarrow(c.folder);
    }
}

// ---------------------------------------------------------------- adding and opening

// Adding: other node types add nothing; a name without a channel still makes a channel entry.
TEST_F(ProbeL04Favorites, AddByNodeTypeAndByNameAndChannel)
{
    XMLHistoryFile& doc = m_favorites.GetDocument();
    // A server answers 0, the same as a success, so the return value alone says nothing. The empty
    // document is what shows that no entry was made.
    EXPECT_EQ(m_favorites.AddToFavorites(Directory().FindServer("S1"), nullptr, L"typed"), 0);
    EXPECT_TRUE(doc.Nodes().empty());
    // "ipc" is not "IPC": a recorder, one entry per channel.
    m_favorites.AddToFavorites(Directory().FindDevice("L1"), nullptr, CString());
    // Entry names count channels from 1 while the stored channel number counts from 0, so a device
    // with two channels gives "Lower 1" and "Lower 2" and no entry under the bare name.
    EXPECT_NE(doc.FindByName("Lower 1"), nullptr);
    EXPECT_NE(doc.FindByName("Lower 2"), nullptr);
    EXPECT_EQ(doc.FindByName("Lower"), nullptr);

    CFLDevice* dark = Directory().FindDevice("D9");
    const HTREEITEM root = m_favorites.GetRootItem();
    struct Case
    {
        const wchar_t* name;
        CFLChannel* channel;
        const char* entryName;
        int favtype;
        int chlnum;
        int image;
    };
    // A typed name wins, and without a channel the entry still is a channel entry with number 0.
    // With no name, channel 1 gives "Dark 2". With neither, the device's own name is used and the
    // entry becomes an IPC. D9 is offline, hence 6 and 7.
    const Case cases[] = {{L"named", nullptr, "named", FAV_CHANNEL, 0, 6},
                          {L"named chl", Directory().FindChannel(dark, 1), "named chl", FAV_CHANNEL, 1, 6},
                          {L"", Directory().FindChannel(dark, 1), "Dark 2", FAV_CHANNEL, 1, 6},
                          {L"", nullptr, "Dark", FAV_IPC, 0, 7}};
    for (const Case& c : cases) {
        m_favorites.AddFavoriteEntry(root, dark, c.channel, nullptr, c.name);
        const XMLFavorite* entry = AsEntry(doc.FindByName(c.entryName));
        ASSERT_NE(entry, nullptr) << c.entryName;
        EXPECT_EQ(entry->favtype, c.favtype) << c.entryName;
        EXPECT_EQ(entry->chlnum, c.chlnum) << c.entryName;
        EXPECT_STREQ(entry->id, "D9");
        int image = -1;
        int selectedImage = -1;
        Tree().GetItemImage(m_favorites.ItemOf(entry), image, selectedImage);
        EXPECT_EQ(image, c.image) << c.entryName;
    }
}

// The windows an opening uses: from the larger of the selected and the first
// visible window to the end of the layout; none left opens nothing but records.
TEST_F(ProbeL04Favorites, OpeningWindowRangeBySelectedFirstVisibleAndLayout)
{
    struct Case
    {
        int selected;
        int firstVisible;
        int layout;
        JobList jobs;
        bool recorded;
    };
    // In the first row the start is max(0, 2) = 2 and the end 2 + 4 = 6, so windows 2 to 5 are
    // filled. In the second, start 3 and end 0 + 4 leave window 3 alone. In the third, start 6
    // lies beyond the end at 4 and nothing opens.
    const Case cases[] = {
        {0, 2, 4, {{"D1/0", 2}, {"D1/1", 3}, {"D1/2", 4}, {"D1/3", 5}}, true},
        {3, 0, 4, {{"D1/0", 3}}, true},
        {6, 0, 4, {}, true},
    };
    for (const Case& c : cases) {
        const size_t mark = Jobs().size();
        // The history is emptied for each case, so that a record left by the case before cannot
        // pass for a new one.
        m_history.OnClearAll();
        m_view.selected = c.selected;
        m_view.firstVisible = c.firstVisible;
        m_view.layout = c.layout;
        m_favorites.OpenFavorite(m_favorites.GetDocument().AddFavorite(
            ("Gate" + std::to_string(c.selected)).c_str(), 2, "D1", FAV_DEVICE, 0));
        EXPECT_EQ(JobsSince(mark), c.jobs) << c.selected << "/" << c.firstVisible << "/" << c.layout;
        EXPECT_EQ(FindItem(m_history.GetTree(), L"Gate") != HTREEITEM(), c.recorded)
            << c.selected << "/" << c.firstVisible << "/" << c.layout;
    }
}

// A department whose devices are all offline collects nothing: it opens nothing and is recorded.
TEST_F(ProbeL04Favorites, DepartmentWithOnlyOfflineDevicesIsRecorded)
{
    // A department entry keeps the department number as its id in text form. Department 6 holds
    // just D8, which SetUp has put offline.
    m_favorites.OpenFavorite(m_favorites.GetDocument().AddFavorite("Night", 2, "6", FAV_DEPARTMENT, 0));
    EXPECT_TRUE(OpenedJobs().empty());
    EXPECT_NE(FindItem(m_history.GetTree(), L"Night"), HTREEITEM());
}

// A department offering more channels than windows opens the first ones in collection order.
TEST_F(ProbeL04Favorites, DepartmentChannelsStopAtTheWindowsLeft)
{
    // With four windows from 0 on, the fifth channel no longer has a place. D2's channels come
    // first, so D1 gets just the two windows that remain.
    m_view.layout = 4;
    m_favorites.OpenFavorite(m_favorites.GetDocument().AddFavorite("HQ", 2, "1", FAV_DEPARTMENT, 0));
    EXPECT_EQ(OpenedJobs(), (JobList{{"D2/0", 0}, {"D2/1", 1}, {"D1/0", 2}, {"D1/1", 3}}));
    EXPECT_NE(FindItem(m_history.GetTree(), L"HQ"), HTREEITEM());
}

// A window without a pane skips its pair and the next pair tries the same window.
TEST_F(ProbeL04Favorites, AMissingPaneSkipsPairsAtThatWindow)
{
    // Channel 0 goes to window 0. Channel 1 finds no pane at window 1 and is dropped, and because
    // the window index does not move on, the channels after it fail at the same window. One job is
    // left, although later windows have panes.
    m_view.missingPanes = {1};
    m_favorites.OpenFavorite(m_favorites.GetDocument().AddFavorite("Gate", 2, "D1", FAV_DEVICE, 0));
    EXPECT_EQ(OpenedJobs(), (JobList{{"D1/0", 0}}));
    EXPECT_NE(FindItem(m_history.GetTree(), L"Gate"), HTREEITEM()) << "every pair was walked";
}

// From the history: a department opens its online devices' channels, the
// selection stays; task, plan and unknown kinds open nothing from here.
TEST_F(ProbeL04Favorites, HistoryEntryKinds)
{
    // The selected window is the first one used, so D2's two channels go to windows 1 and 2.
    // Window 1 must still be selected afterwards, and no selection call may have been made.
    m_view.selected = 1;
    m_view.layout = 16;
    XMLHistoryFile& doc = m_history.GetDocument();
    m_history.OpenHistoryEntry(doc.AddFavorite("Yard", 2, "2", FAV_DEPARTMENT, 0));
    EXPECT_EQ(OpenedJobs(), (JobList{{"D2/0", 1}, {"D2/1", 2}}));
    EXPECT_EQ(m_view.selected, 1);
    EXPECT_TRUE(m_view.selections.empty());
    // The jobs of the department stay in the list, so the mark separates them from the four kinds
    // that must add none.
    const size_t mark = Jobs().size();
    for (int kind : {int(FAV_TASK), int(FAV_PLAN), 0, 6})
        m_history.OpenHistoryEntry(doc.AddFavorite(("k" + std::to_string(kind)).c_str(), 2, "D1", kind, 0));
    EXPECT_TRUE(JobsSince(mark).empty());
}

// ---------------------------------------------------------------- the history panel

class ProbeL04History : public ProbeL04Favorites
{
protected:
    // Sets the program clock to noon of one fixed day, so the name of today's folder is known to
    // the tests. This happens after the base SetUp, which has already loaded both panels.
    void SetUp() override
    {
        ProbeL04Favorites::SetUp();
        SYSTEMTIME noon{};
        noon.wYear = 2024;
        noon.wMonth = 5;
        noon.wDay = 1;
        noon.wHour = 12;
        // CTime takes the broken-down time as local time and counts in seconds, while this clock
        // counts in milliseconds, hence the factor of 1000.
        kavo::CClock::SetNowMs(CTime(noon).GetTime() * 1000);
    }
    CTreeCtrl& HTree() { return m_history.GetTree(); }
};

TEST_F(ProbeL04History, LayoutModeFlagPlacesTreeAndButtons)
{
    m_parent.ShowWindow(SW_SHOW);
    m_history.ShowWindow(SW_SHOW);
    struct Case
    {
        int flag;
        int treeExtra;
        int buttonExtra;
    };
    const int h = 100;
    // With a height of 100 and flag 1 the tree ends at 525 and the buttons take 540 to 560; flag 0
    // moves everything down by two pixels. Both buttons are 67 wide, with 11 pixels at each edge
    // and between them: 11 + 67 + 11 + 67 + 11 = 167, the tree's width.
    for (const Case& c : {Case{1, 425, 440}, Case{0, 427, 442}}) {
        m_history.Layout(h, c.flag);
        EXPECT_EQ(Place(m_history, HTree()), CRect(0, 0, 167, h + c.treeExtra)) << c.flag;
        EXPECT_EQ(ShownChild(m_history, IDC_HISTORY_DELETE), CRect(11, h + c.buttonExtra, 78, h + c.buttonExtra + 20))
            << c.flag;
        EXPECT_EQ(ShownChild(m_history, IDC_HISTORY_CLEAR_ALL),
                  CRect(89, h + c.buttonExtra, 156, h + c.buttonExtra + 20))
            << c.flag;
    }
}

TEST_F(ProbeL04History, RecordsByNodeType)
{
    // A server records nothing but today's folder is made.
    EXPECT_EQ(m_history.RecordNode(Directory().FindServer("S1")), 0);
    EXPECT_EQ(Lines(HTree()), (Rows{"History [1]", "  2024-05-01 [0]"}));
    // "L1" has the type "ipc" in small letters and is recorded with the recorder's image 3, while
    // "C1" gets the camera's 4.
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("L1")), 0);
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("C1")), 0);
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("D1")), 0);
    EXPECT_EQ(m_history.RecordNode(Directory().FindChannel(Directory().FindDevice("D2"), 1)), 0);
    // Department 7 and device L1 are both called "Lower". The answer is -1 because no new entry is
    // made, but the one already there takes over the department's kind and id, as the last two
    // checks show. Its row keeps its place and its image.
    EXPECT_EQ(m_history.RecordNode(Directory().FindDepartment(7)), -1) << "a department named as a recorded device";
    EXPECT_EQ(Lines(HTree()), (Rows{"History [1]", "  2024-05-01 [0]", "    Lower [3]", "    Lobby [4]", "    Gate [3]",
                                     "    Yard DVR 2 [5]"}));
    XMLDirectory* today = AsFolder(m_history.GetDocument().FindByName("2024-05-01"));
    const XMLFavorite* channel = AsEntry(today->FindByName("Yard DVR 2"));
    ASSERT_NE(channel, nullptr);
    EXPECT_STREQ(channel->id, "D2");
    EXPECT_EQ(channel->chlnum, 1);
    EXPECT_EQ(AsEntry(today->FindByName("Lower"))->favtype, FAV_DEPARTMENT) << "updated in place";
    EXPECT_STREQ(AsEntry(today->FindByName("Lower"))->id, "7");
}

TEST_F(ProbeL04History, ANameTakenByAFolderInTheDayIsNotRecorded)
{
    // Recording another device first is just a way to get today's folder made, so that a folder
    // called "Gate" can be put into it.
    m_history.RecordNode(Directory().FindDevice("D2"));
    AsFolder(m_history.GetDocument().FindByName("2024-05-01"))->AddFolder("Gate", 1);
    // D1 is called "Gate", and that name now belongs to a folder, which cannot be turned into an
    // entry. The task with the same name fails for the same reason, and the empty name is refused
    // too.
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("D1")), -1);
    EXPECT_EQ(m_history.AddTaskHistory(L"Gate", FAV_TASK, 3), -1);
    EXPECT_EQ(m_history.AddTaskHistory(L"", FAV_TASK, 3), -1);
    EXPECT_NE(AsFolder(AsFolder(m_history.GetDocument().FindByName("2024-05-01"))->FindByName("Gate")), nullptr);
    EXPECT_EQ(m_history.AddTaskHistory(L"Night", FAV_PLAN, 42), 0);
    const XMLFavorite* plan =
        AsEntry(AsFolder(m_history.GetDocument().FindByName("2024-05-01"))->FindByName("Night"));
    ASSERT_NE(plan, nullptr);
    // Tasks and plans have a number instead of a device id; it is stored as text, so 42 becomes
    // "42".
    EXPECT_STREQ(plan->id, "42");
    EXPECT_EQ(plan->favtype, FAV_PLAN);
    EXPECT_EQ(Lines(HTree()).back(), "    Night [8]");
}

// Only entries two levels below the root follow the device state, by kind: 3, 4, 5 and + 6 offline.
TEST_F(ProbeL04History, DeviceStateImagesByKindAndLevel)
{
    XMLHistoryFile& doc = m_history.GetDocument();
    doc.AddFavorite("top", 2, "D9", FAV_DEVICE, 0);
    XMLDirectory* day = doc.AddFolder("2024-04-30", 1);
    day->AddFavorite("dev", 2, "D9", FAV_DEVICE, 0);
    day->AddFavorite("ipc", 2, "D9", FAV_IPC, 0);
    day->AddFavorite("chl", 2, "D9", FAV_CHANNEL, 1);
    day->AddFavorite("dept", 2, "D9", FAV_DEPARTMENT, 0);
    day->AddFavorite("task", 2, "D9", FAV_TASK, 0);
    day->AddFavorite("on", 2, "D1", FAV_CHANNEL, 1);
    // The nodes were put straight into the document, so the keeper has to be told of the change
    // and made to write the file. LoadHistory then reads them back from it; without the flush they
    // would be missing.
    m_history.GetKeeper().Changed();
    m_history.GetKeeper().Flush();
    m_history.LoadHistory(L"10.0.0.1", L"admin");
    EXPECT_EQ(Lines(HTree()), (Rows{"History [1]", "  top [3]", "  2024-04-30 [0]", "    dev [3]", "    ipc [4]",
                                     "    chl [5]", "    dept [2]", "    task [7]", "    on [5]"}))
        << "no state test while loading";
    m_history.OnDeviceStateChanged(nullptr);
    // The null id covers all the devices. D9 is offline, so 3, 4 and 5 become 9, 10 and 11. The
    // department and the task keep their images although they bear the same id, and "top" stays at
    // 3 because it lies one level below the root.
    EXPECT_EQ(Lines(HTree()), (Rows{"History [1]", "  top [3]", "  2024-04-30 [0]", "    dev [9]", "    ipc [10]",
                                     "    chl [11]", "    dept [2]", "    task [7]", "    on [5]"}));
    // The new state alone changes no image. An event for D1 passes D9's entries by, and only the
    // event that names D9 asks again and takes "dev" back from 9 to 3.
    m_module.deviceStates["D9"] = 1;
    m_history.OnDeviceStateChanged("D1");
    EXPECT_EQ(Lines(HTree())[3], "    dev [9]") << "another id leaves it";
    m_history.OnDeviceStateChanged("D9");
    EXPECT_EQ(Lines(HTree())[3], "    dev [3]");
}

TEST_F(ProbeL04History, DeleteLeavesTheRootAndTopLevelEntries)
{
    XMLHistoryFile& doc = m_history.GetDocument();
    doc.AddFavorite("top", 2, "D1", FAV_DEVICE, 0);
    doc.AddFolder("2024-04-30", 1)->AddFavorite("e", 2, "D1", FAV_DEVICE, 0);
    m_history.GetKeeper().Changed();
    m_history.GetKeeper().Flush();
    m_history.LoadHistory(L"10.0.0.1", L"admin");
    const Rows before = Lines(HTree());
    // Delete is called with the root and then with a top-level entry selected; both calls must
    // leave the tree as it was. The entry "e" afterwards shows that the same call does work one
    // level further down.
    for (HTREEITEM item : {m_history.GetRootItem(), FindItem(HTree(), L"top")}) {
        HTree().SelectItem(item);
        m_history.OnDelete();
    }
    EXPECT_EQ(Lines(HTree()), before);
    EXPECT_NE(doc.FindByName("top"), nullptr);
    HTree().SelectItem(FindItem(HTree(), L"e"));
    m_history.OnDelete();
    // The day folder stays although its last entry is gone.
    EXPECT_EQ(Lines(HTree()), (Rows{"History [1]", "  top [3]", "  2024-04-30 [0]"}));
}

TEST_F(ProbeL04History, ReopenAfterLoadOnlyWhenPending)
{
    // The flag is checked as cleared after both loads, so one pending request leads to one
    // reopening and is not repeated by the next load.
    for (bool pending : {false, true}) {
        m_view.reopens = 0;
        m_history.m_bReopenPending = pending;
        m_history.LoadHistory(L"10.0.0.1", L"admin");
        EXPECT_EQ(m_view.reopens, pending ? 1 : 0) << pending;
        EXPECT_FALSE(m_history.m_bReopenPending);
        EXPECT_TRUE(m_history.m_bLoaded);
    }
}

// Day folders and the root are open after loading; today's item opens when it receives an entry.
TEST_F(ProbeL04History, DaysOpenAfterLoadAndWhenTheyReceive)
{
    m_history.GetDocument().AddFolder("2024-04-30", 1)->AddFavorite("old", 2, "D1", FAV_DEVICE, 0);
    m_history.GetKeeper().Changed();
    m_history.GetKeeper().Flush();
    m_history.LoadHistory(L"10.0.0.1", L"admin");
    // Asks the tree itself for the expanded state of an item.
    auto open = [&](HTREEITEM item) { return (HTree().GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    EXPECT_TRUE(open(m_history.GetRootItem()));
    EXPECT_TRUE(open(FindItem(HTree(), L"2024-04-30")));
    m_history.RecordNode(Directory().FindDevice("D2"));
    const HTREEITEM today = FindItem(HTree(), L"2024-05-01");
    EXPECT_TRUE(open(today));
    // The item was opened when it was made, so it is closed again before each further record;
    // otherwise the check would see the earlier opening. Recording a task and recording a device
    // are tested one by one.
    HTree().Expand(today, TVE_COLLAPSE);
    m_history.AddTaskHistory(L"Patrol", FAV_TASK, 1);
    EXPECT_TRUE(open(today)) << "a task";
    HTree().Expand(today, TVE_COLLAPSE);
    m_history.RecordNode(Directory().FindDevice("C1"));
    EXPECT_TRUE(open(today)) << "a device";
}

// A top-level entry named with today's date is not today's folder: a new folder goes on top.
TEST_F(ProbeL04History, TodaysFolderMustBeAFolder)
{
    m_history.GetDocument().AddFavorite("2024-05-01", 2, "D1", FAV_DEVICE, 0);
    m_history.GetKeeper().Changed();
    m_history.GetKeeper().Flush();
    m_history.LoadHistory(L"10.0.0.1", L"admin");
    EXPECT_EQ(m_history.RecordNode(Directory().FindDevice("C1")), 0);
    // Both top-level nodes have the same text and differ in kind: the new folder with "Lobby" in
    // it stands first, the old entry below it with image 3.
    EXPECT_EQ(Lines(HTree()), (Rows{"History [1]", "  2024-05-01 [0]", "    Lobby [4]", "  2024-05-01 [3]"}));
    // The folder is taken by its index, since a search by name could not tell the two nodes apart.
    XMLDirectory* day = AsFolder(m_history.GetDocument().Nodes()[0]);
    ASSERT_NE(day, nullptr);
    EXPECT_NE(day->FindByName("Lobby"), nullptr);
}

// Both files lie in their folder of the program folder, named after the login.
TEST_F(ProbeL04History, FilePathsByPanelAndLogin)
{
    // This login is a different one from the login of the other tests here, so the paths must come
    // from these calls and not from an earlier load. The file name is the address and the user
    // joined by an underscore.
    m_favorites.LoadFavorites(L"10.0.0.9", L"night");
    m_history.LoadHistory(L"10.0.0.9", L"night");
    EXPECT_EQ(std::filesystem::path(m_favorites.GetKeeper().GetPath().GetString()),
              m_folder / "Favorite" / "10.0.0.9_night.xml");
    EXPECT_EQ(std::filesystem::path(m_history.GetKeeper().GetPath().GetString()),
              m_folder / "History" / "10.0.0.9_night.xml");
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "Favorite"));
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "History"));
}

// The application object and the bottom bar as the history's double click reaches them.
class CProbeApp : public CWinApp, public IDeviceTreeApp, public IFavoriteApp
{
public:
    // The test sets this before a double click to say whether the plan scheme is loaded already.
    // LoadPlanFile sets it as well, so a second question within the same click gets a yes.
    bool loaded = false;
    int loads = 0;
    CString GetTreeLevel() const override { return L"0"; }
    bool HasUserRight(int) const override { return true; }
    bool IsPlanLoaded() const override { return loaded; }
    // Reads no file; it counts the call and reports the scheme as loaded from then on.
    void LoadPlanFile() override
    {
        ++loads;
        loaded = true;
    }
};

class CProbeBottomBar : public CWnd, public IBottomToolFavoriteTarget
{
public:
    std::vector<std::tuple<int, std::wstring, int>> starts;
    // The number of loads seen at the moment of the start, which is what proves the order: 1 means
    // the scheme was loaded before the start. A value of -1 means nothing has been started yet.
    int loadsAtStart = -1;
    // Must be set before anything is started, because StartTaskOrPlan reads the load count through
    // it.
    CProbeApp* app = nullptr;
    void StartTaskOrPlan(int id, const CString& name, int plan) override
    {
        starts.emplace_back(id, std::wstring(name.GetString()), plan);
        loadsAtStart = app->loads;
    }
};

// A plan or task entry loads the plan scheme first when it is not loaded,
// then starts as a plan (1) or a task (0).
TEST_F(ProbeL04History, DoubleClickStartsTasksAndPlans)
{
    // The constructor of CWinApp makes the object the one AfxGetApp returns. The assertion checks
    // this first, because the panel would otherwise ask another application object and the
    // counters here would stay at 0.
    CProbeApp app;
    ASSERT_EQ(AfxGetApp(), &app) << "the probe's application object is the one asked";
    CProbeBottomBar bottom;
    bottom.app = &app;
    // The slot needs a real window, so a small popup is created; it does not have to be shown to
    // receive the start.
    ASSERT_TRUE(bottom.CreateEx(0, AfxRegisterWndClass(0), L"bottom", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    m_context->SetWindow(SLOT_BOTTOM_TOOL, &bottom);
    m_history.AddTaskHistory(L"Night", FAV_PLAN, 42);
    m_history.AddTaskHistory(L"Patrol", FAV_TASK, 12);
    m_parent.ShowWindow(SW_SHOW);
    m_history.ShowWindow(SW_SHOW);
    auto doubleClick = [&](const wchar_t* text) {
        const HTREEITEM item = FindItem(HTree(), text);
        ASSERT_TRUE(item);
        // The click is sent to a point, not to an item, so the item is scrolled into view before
        // its label is measured.
        HTree().EnsureVisible(item);
        CRect label;
        ASSERT_TRUE(HTree().GetItemRect(item, &label, TRUE));
        kavo::test::DoubleClick(HTree().GetSafeHwnd(), POINT{label.CenterPoint().x, label.CenterPoint().y});
        // Lets messages that the click has posted be handled before the caller looks at the
        // result. An assertion that fails in here leaves just the lambda, but the caller then
        // finds no start and fails as well.
        kavo::test::PumpEvents();
    };
    struct Case
    {
        const wchar_t* item;
        bool loadedBefore;
        std::tuple<int, std::wstring, int> start;
        int loadsAtStart;
    };
    // Both kinds are tried with the scheme loaded and not loaded. The start holds the id as a
    // number, the name, and 1 for a plan or 0 for a task; the last column is the number of loads
    // expected before it.
    const Case cases[] = {{L"Night", false, {42, L"Night", 1}, 1},
                          {L"Night", true, {42, L"Night", 1}, 0},
                          {L"Patrol", false, {12, L"Patrol", 0}, 1},
                          {L"Patrol", true, {12, L"Patrol", 0}, 0}};
    for (const Case& c : cases) {
        app.loaded = c.loadedBefore;
        app.loads = 0;
        bottom.starts.clear();
        doubleClick(c.item);
        ASSERT_EQ(bottom.starts.size(), 1U) << kavo::ToNarrow(c.item);
        EXPECT_EQ(bottom.starts[0], c.start) << kavo::ToNarrow(c.item);
        EXPECT_EQ(bottom.loadsAtStart, c.loadsAtStart) << kavo::ToNarrow(c.item) << " loaded " << c.loadedBefore;
    }
    EXPECT_TRUE(Jobs().empty());
    // The slot is emptied while the window still exists, so the context does not keep a pointer to
    // a local object.
    m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
    bottom.DestroyWindow();
}

// ---------------------------------------------------------------- the folder chooser

class ProbeL04Chooser : public ProbeL04Favorites
{
protected:
    void SetUp() override
    {
        ProbeL04Favorites::SetUp();
        XMLHistoryFile& doc = m_favorites.GetDocument();
        // "F" is the one folder the chooser can offer. "Odd" has another xmltype, and "Below",
        // which has the right one, lies inside it, so both must be missing from the list.
        doc.AddFolder("F", 1);
        doc.AddFolder("Odd", 3)->AddFolder("Below", 1);
        ReloadFavorites();
        ASSERT_TRUE(m_chooser.Create(CSelFavFolderDlg::IDD, &m_parent));
    }
    void TearDown() override
    {
        // The chooser is a child of the fixture's parent window, so it goes before the base class
        // takes the rest down.
        m_chooser.DestroyWindow();
        ProbeL04Favorites::TearDown();
    }
    CSelFavFolderDlg m_chooser;
};

TEST_F(ProbeL04Chooser, SetupNameAndModeSwitches)
{
    struct Case
    {
        int nameEnabled;
        int nodeMode;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{1, 0}, Case{0, 0}}) {
        // The last radio button and the second folder are chosen before each Setup. The checks at
        // the end of the loop find the first of each, so the reset must have come from Setup.
        m_chooser.CheckRadioButton(IDC_FAV_CUR_WND, IDC_FAV_ALL_WND, IDC_FAV_ALL_WND);
        m_chooser.m_folderCombo.SetCurSel(1);
        m_chooser.Setup(c.nameEnabled, c.nodeMode, nullptr, L"given");
        EXPECT_EQ(m_chooser.m_nameEdit.IsWindowEnabled() != FALSE, c.nameEnabled != 0) << c.nameEnabled << c.nodeMode;
        if (c.nameEnabled) {
            CString text;
            m_chooser.m_nameEdit.GetWindowText(text);
            EXPECT_EQ(text, L"given");
        }
        // The window choice belongs to adding from the live view, so its three buttons are enabled
        // in mode 0 and disabled when a node is given.
        for (int radio : {IDC_FAV_CUR_WND, IDC_FAV_SHOW_WND, IDC_FAV_ALL_WND})
            EXPECT_EQ(m_chooser.GetDlgItem(radio)->IsWindowEnabled() != FALSE, c.nodeMode == 0)
                << c.nameEnabled << c.nodeMode << " radio " << radio;
        EXPECT_EQ(m_chooser.GetCheckedRadioButton(IDC_FAV_CUR_WND, IDC_FAV_ALL_WND), IDC_FAV_CUR_WND);
        EXPECT_EQ(m_chooser.m_folderCombo.GetCurSel(), 0);
    }
    // Only folders of xmltype 1 are listed; a folder of another xmltype hides what lies below it.
    EXPECT_EQ(m_chooser.m_folderCombo.GetCount(), 2);
}

// With the name switched off no length check is made: a department lands in the folder.
TEST_F(ProbeL04Chooser, NoNameCheckWhenTheNameIsSwitchedOff)
{
    // The name is empty, which would matter if it were looked at. Department 2 gives one entry per
    // channel of its recorder, so two entries arrive in "F" and no box comes up.
    m_chooser.Setup(0, 1, Directory().FindDepartment(2), CString());
    m_chooser.m_folderCombo.SetCurSel(1);
    m_chooser.OnOkClicked();
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
    XMLDirectory* f = AsFolder(m_favorites.GetDocument().FindByName("F"));
    EXPECT_NE(f->FindByName("Yard DVR 1"), nullptr);
    EXPECT_NE(f->FindByName("Yard DVR 2"), nullptr);
}

// With nothing selected in the folder list the node goes to the top level.
TEST_F(ProbeL04Chooser, NoFolderSelectedMeansTheTopLevel)
{
    m_chooser.Setup(0, 1, Directory().FindDevice("C1"), CString());
    // An index of -1 clears the selection of the combo box. It has to follow Setup, which selects
    // the first item.
    m_chooser.m_folderCombo.SetCurSel(-1);
    m_chooser.OnOkClicked();
    EXPECT_EQ(m_chooser.m_folder, nullptr);
    EXPECT_NE(m_favorites.GetDocument().FindByName("Lobby"), nullptr);
}

// Of a window's play entries only the first one that plays (state 1) is added.
TEST_F(ProbeL04Chooser, FirstPlayingEntryOfAWindowOnly)
{
    // The fourth value of an entry is its play state. Channel 0 has 0 and is passed over, channel
    // 1 has 1 and is taken, and channel 2 also plays but comes second. The result is "Gate 2", as
    // names count channels from 1.
    m_module.windows[1000] = {CFakeDorvan::Entry("D1", 0, 1000, 0, 1), CFakeDorvan::Entry("D1", 1, 1000, 1, 1),
                              CFakeDorvan::Entry("D1", 2, 1000, 1, 1)};
    m_view.current = 0;
    m_chooser.Setup(1, 0, nullptr, CString());
    m_chooser.CheckRadioButton(IDC_FAV_CUR_WND, IDC_FAV_ALL_WND, IDC_FAV_SHOW_WND);
    // CheckRadioButton sets the buttons without sending a click, so the handler is called by hand.
    m_chooser.OnOtherWnd();
    m_chooser.OnOkClicked();
    XMLHistoryFile& doc = m_favorites.GetDocument();
    EXPECT_EQ(doc.FindByName("Gate 1"), nullptr);
    EXPECT_NE(doc.FindByName("Gate 2"), nullptr);
    EXPECT_EQ(doc.FindByName("Gate 3"), nullptr);
}

// The replace question asks the chosen container only; the length counts characters.
TEST_F(ProbeL04Chooser, NameTestsByContainerAndCharacters)
{
    AsFolder(m_favorites.GetDocument().FindByName("F"))->AddFavorite("inner", 2, "D1", FAV_CHANNEL, 3);
    CFLXmlNode* channel = Directory().FindChannel(Directory().FindDevice("D1"), 0);
    struct Case
    {
        int folderItem;
        const wchar_t* name;
        bool asked;
    };
    // "inner" exists just in "F" and "F" just at the top level, so each name is tried once in the
    // container that has it and once in the other. The question may come only where the chosen
    // container itself has the name.
    const Case cases[] = {{0, L"inner", false}, {1, L"inner", true}, {1, L"F", false}, {0, L"F", true}};
    for (const Case& c : cases) {
        // From the live view's current window (nothing plays, so nothing is added), then for a node.
        for (int nodeMode : {0, 1}) {
            const size_t before = m_boxes.MessageBoxes().size();
            m_chooser.Setup(1, nodeMode, nodeMode ? channel : nullptr, L"x");
            m_chooser.m_folderCombo.SetCurSel(c.folderItem);
            m_chooser.m_nameEdit.SetWindowText(c.name);
            // The answer is queued before the click, since the box is answered while OnOkClicked
            // is still running. IDNO keeps the old entry, so the later cases find the names they
            // rely on.
            m_boxes.QueueMessageBoxAnswer(IDNO);
            m_chooser.OnOkClicked();
            EXPECT_EQ(m_boxes.MessageBoxes().size() - before, c.asked ? 1U : 0U)
                << c.folderItem << " " << kavo::ToNarrow(c.name) << " node mode " << nodeMode;
        }
    }
    const size_t before = m_boxes.MessageBoxes().size();
    // 63 Chinese characters, which take 189 bytes in UTF-8. A limit that counted bytes would bring
    // up a message here.
    const std::wstring wide(63, L'\x4e2d');
    m_chooser.Setup(1, 1, channel, L"x");
    m_chooser.m_nameEdit.SetWindowText(wide.c_str());
    m_chooser.OnOkClicked();
    EXPECT_EQ(m_boxes.MessageBoxes().size(), before) << "63 characters are accepted whatever their bytes";
}

// ---------------------------------------------------------------- the device state list

class CProbeStateDorvan : public CTreeFakeDorvan
{
public:
    // Keyed by device id, channel and alarm kind. A key that is missing reads as state 0.
    std::map<std::tuple<std::string, int, int>, char> channelAlarms;
    // Keyed by device id and channel. Tests use -1 here for a stream that has no rate to show.
    std::map<std::pair<std::string, int>, int> rates;

    int GetChannelAlarmState(const char* id, int channel, int kind, char* state, int) override
    {
        auto it = channelAlarms.find({id, channel, kind});
        *state = it == channelAlarms.end() ? 0 : it->second;
        return 0;
    }
    int GetStreamRate(const char* id, int channel, int, int* value) override
    {
        auto it = rates.find({id, channel});
        // Without an entry the caller's value is left untouched and the call still answers 0, so
        // the caller sees its own start value.
        if (it != rates.end())
            *value = it->second;
        return 0;
    }
};

// R1 recorder with 3 channels; C1 IPC with alarm input 0 but no right on it;
// C2 IPC without alarm input; R0 directly under the root.
class ProbeL04State : public testing::Test
{
protected:
    void SetUp() override
    {
        // The dialog contains a list control, whose window class has to be registered before the
        // dialog can be created.
        InitCommonControls();
        m_context = CTestContextBuilder().Directory().Module(&m_module).Build();
        // The function describes the world and is used when the directory is reloaded, so it is
        // set before Reload. Tests that need another world replace it and call Reload again.
        m_module.fill = [](IFLXmlNode* root) {
            CTreeWorldBuilder builder(root);
            IFLXmlNode* hq = builder.Department(nullptr, 1, "HQ");
            builder.Device(hq, "R1", "Gate", 3, 100);
            IFLDevice* c1 = builder.Device(hq, "C1", "Lobby", 1, 200, "IPC");
            builder.AlarmInput(c1, 0, "Bell");
            // The input exists but the user has no right on it. This tells the two conditions for
            // the external cell apart: C1 fails on the right, C2 on the missing input.
            c1->rights.alarmInputRight[0] = 0;
            builder.Device(hq, "C2", "Yard", 1, 300, "IPC");
            builder.Device(root, "R0", "Loose", 1, 400);
        };
        GetOrgDirectory(m_context.get())->Reload();
        ASSERT_TRUE(m_dialog.Create(IDD_DEVICE_STATE, nullptr));
    }
    // Taken down from the outside in: the dialog works with the context, and the context with the
    // fake module, which is a member and outlives both.
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        m_context.reset();
        DorvanUseWorld(nullptr);
    }
    int Image(int row, int column)
    {
        // GetItem fills just what the mask names, here the image of one cell.
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iSubItem = column;
        m_dialog.GetList().GetItem(&item);
        return item.iImage;
    }
    CString Text(int row, int column) { return m_dialog.GetList().GetItemText(row, column); }

    CProbeStateDorvan m_module;
    CTreeTestApp m_app;
    CTestContext m_context;
    CDeviceState m_dialog;
};

// The first rows of the three device blocks. A block has five rows, so the blocks start at 0, 5
// and 10. The tests add a row offset to these: + 1 is the rate row, and channel 0 stands in column
// 2.
constexpr int kR1 = 0;
constexpr int kC1 = 5;
constexpr int kC2 = 10;

TEST_F(ProbeL04State, DevicesDirectlyUnderTheRootAreNotListed)
{
    m_dialog.ReloadDeviceList();
    // Three devices with five rows each make 15. A fourth block for "Loose" would make it 20.
    EXPECT_EQ(m_dialog.GetList().GetItemCount(), 15);
    for (int row = 0; row < m_dialog.GetList().GetItemCount(); ++row)
        EXPECT_NE(Text(row, 0), L"Loose") << row;
}

// Departments are walked depth first: a sub-department's devices before the department's own.
TEST_F(ProbeL04State, SubDepartmentsComeBeforeTheirDepartmentsDevices)
{
    m_module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder builder(root);
        IFLXmlNode* top = builder.Department(nullptr, 1, "Top");
        builder.Device(top, "T1", "Own", 1, 100);
        builder.Device(builder.Department(top, 2, "Sub"), "S1", "Below", 1, 200);
        builder.Device(builder.Department(nullptr, 3, "Next"), "N1", "Later", 1, 300);
    };
    // Two steps are needed for a new world: the directory has to be rebuilt first, and the list is
    // then filled from it.
    GetOrgDirectory(m_context.get())->Reload();
    m_dialog.ReloadDeviceList();
    ASSERT_EQ(m_dialog.GetList().GetItemCount(), 15);
    // Rows 0, 5 and 10 are the first rows of the three blocks. "Own" was added to the world before
    // "Below", so its later place comes from the walk and not from the order of adding.
    EXPECT_EQ(Text(0, 0), L"Below");
    EXPECT_EQ(Text(5, 0), L"Own");
    EXPECT_EQ(Text(10, 0), L"Later");
}

// Selecting a device brings its block's first row to the top, down or up the list.
TEST_F(ProbeL04State, SelectDeviceScrollsItsBlockToTheTop)
{
    m_module.fill = [](IFLXmlNode* root) {
        CTreeWorldBuilder builder(root);
        IFLXmlNode* hq = builder.Department(nullptr, 1, "HQ");
        for (int n = 0; n < 16; ++n)
            builder.Device(hq, "R" + std::to_string(n), "Rec " + std::to_string(n), 1, 100 + n);
    };
    GetOrgDirectory(m_context.get())->Reload();
    m_dialog.ReloadDeviceList();
    m_dialog.ShowWindow(SW_SHOW);
    CListCtrl& list = m_dialog.GetList();
    // 16 devices make 80 rows. If they all fitted on the page, the top row would stay at 0
    // whatever was selected.
    ASSERT_LT(list.GetCountPerPage(), 40) << "the list must be able to scroll";
    // The order makes the list scroll down to row 45, up to row 10 and down again to row 25.
    // Scrolling a row just into view would leave it at the bottom edge when going down.
    for (int device : {9, 2, 5}) {
        m_dialog.SelectDevice(("R" + std::to_string(device)).c_str());
        kavo::test::PumpEvents();
        EXPECT_EQ(list.GetTopIndex(), device * 5) << device;
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), device * 5) << device;
    }
    m_dialog.ShowWindow(SW_HIDE);
}

// The camera's external cell needs the alarm-input right when built, not when refreshed.
TEST_F(ProbeL04State, IpcExternalCellByAlarmInputAndRight)
{
    m_dialog.ReloadDeviceList();
    // A camera has a single channel, in column 2, so column 3 of its row has no cell. Its image
    // serves as the measure for an empty cell, without fixing a number for it.
    const int empty = Image(kC1, 3);
    EXPECT_EQ(Image(kC1, 2), empty) << "no right on input 0: no cell";
    EXPECT_EQ(Image(kC2, 2), empty) << "no alarm input: no cell";
    m_dialog.RefreshRows();
    EXPECT_EQ(Image(kC1, 2), 5) << "refresh: whenever the camera has an input";
    EXPECT_EQ(Image(kC2, 2), empty);

    // Alarms by kind on a camera: external only with an input; kind 5 changes nothing; cover is 8.
    m_dialog.OnAlarm("C2", 0, 1, 2);
    EXPECT_EQ(Image(kC2, 2), empty);
    m_dialog.OnAlarm("C1", 0, 1, 2);
    EXPECT_EQ(Image(kC1, 2), 4);
    m_dialog.OnAlarm("C2", 0, 1, 4);
    // The kind picks the row inside the block: 2 goes to the first row, 3 to row + 2 and 4 to row
    // + 3.
    EXPECT_EQ(Image(kC2 + 3, 2), 8);
    // The image is noted before the alarm of kind 5, so the check does not depend on what the cell
    // showed after the build. The loop below then makes sure that no row of C2 shows the external
    // alarm.
    const int before = Image(kC2 + 2, 2);
    m_dialog.OnAlarm("C2", 0, 1, 5);
    EXPECT_EQ(Image(kC2 + 2, 2), before);
    for (int row = kC2; row < kC2 + 5; ++row)
        EXPECT_NE(Image(row, 2), 4) << row;
    // A recorder's block record: an alarm on channel 0 marks its channel-0 column only by kind.
    m_dialog.OnAlarm("R1", 0, 1, 3);
    EXPECT_EQ(Image(kR1 + 2, 2), 6);
}

// An alarm of a camera that ends is reset from the arming of the event's own channel.
TEST_F(ProbeL04State, CameraAlarmEndAsksTheEventsChannel)
{
    m_dialog.ReloadDeviceList();
    // The key is device, channel and kind, and 1 stands for armed. The camera's alarm is reported
    // on channel 7, although its list block has just one channel column.
    m_module.alarmStates[{"C2", 7, 3}] = 1;
    m_dialog.OnAlarm("C2", 7, 1, 3);
    ASSERT_EQ(Image(kC2 + 2, 2), 6);
    m_dialog.OnAlarm("C2", 7, 0, 3);
    // The end of an alarm does not simply restore the old image. The arming state is asked again,
    // and it gives 12 for armed and 7 for not armed.
    EXPECT_EQ(Image(kC2 + 2, 2), 12) << "armed on channel 7";
    m_module.alarmStates.erase({"C2", 7, 3});
    // Now channel 0 is armed instead of channel 7. If the end of the alarm asked for the camera's
    // single column, the image would be 12 again.
    m_module.alarmStates[{"C2", 0, 3}] = 1;
    m_dialog.OnAlarm("C2", 7, 1, 3);
    m_dialog.OnAlarm("C2", 7, 0, 3);
    EXPECT_EQ(Image(kC2 + 2, 2), 7) << "not armed on channel 7";
}

// Rates when the list is built: each cell value × 8 / 1024, the device total from the raw sum.
TEST_F(ProbeL04State, RatesWhenTheListIsBuilt)
{
    m_module.Playing("R1", 0, 1);
    m_module.rates[{"R1", 0}] = 100;
    m_module.Playing("R1", 1, 2);
    // One channel gives 100 × 8 / 1024 = 0.78, which is cut to 0. Both together give 200 × 8 /
    // 1024 = 1.56, cut to 1. Adding up the shown cells would give 0, so the total has to be built
    // from the raw values.
    m_module.rates[{"R1", 1}] = 100;
    m_module.Playing("R1", 2, 3);
    // A rate of -1 leaves the cell empty, which is different from the "0" of a slow stream.
    m_module.rates[{"R1", 2}] = -1;
    m_module.Playing("C1", 0, 4);
    m_module.rates[{"C1", 0}] = 2048;
    m_module.rates[{"C2", 0}] = 2048;  // no stream open
    m_dialog.ReloadDeviceList();
    EXPECT_EQ(Text(kR1 + 1, 2), L"0");
    EXPECT_EQ(Text(kR1 + 1, 3), L"0");
    EXPECT_EQ(Text(kR1 + 1, 4), L"");
    EXPECT_EQ(Text(kR1 + 1, 0), L"1") << "200 × 8 / 1024";
    EXPECT_EQ(Text(kC1 + 1, 2), L"16");
    EXPECT_EQ(Text(kC1 + 1, 0), L"16");
    EXPECT_EQ(Text(kC2 + 1, 2), L"");
    EXPECT_EQ(Text(kC2 + 1, 0), L"");
}

// The timer's rates for a camera: -1 empties its cell and the total; 0 shows "0" only with an open stream.
TEST_F(ProbeL04State, TimerRatesOfACameraAndClosing)
{
    m_dialog.ReloadDeviceList();
    m_module.Playing("C1", 0, 4);
    m_module.rates[{"C1", 0}] = 2048;
    // Enters the camera in the list of playing channels, which the timer's refresh works from; the
    // 1 opens and the 0 is the channel. Opening the stream in the fake module alone would not do
    // that.
    m_dialog.UpdatePlayingChannel("C1", 1, 0);
    m_dialog.RefreshStreamRates();
    EXPECT_EQ(Text(kC1 + 1, 2), L"16");
    EXPECT_EQ(Text(kC1 + 1, 0), L"16");
    m_module.rates[{"C1", 0}] = -1;
    m_dialog.RefreshStreamRates();
    EXPECT_EQ(Text(kC1 + 1, 2), L"");
    EXPECT_EQ(Text(kC1 + 1, 0), L"");
    m_module.rates[{"C1", 0}] = 0;
    m_dialog.RefreshStreamRates();
    EXPECT_EQ(Text(kC1 + 1, 2), L"0");
    // Removes the open stream from the fake module while the dialog still lists the channel as
    // playing. With a rate of 0 the cell is now empty instead of "0".
    m_module.channels.erase({"C1", 0});
    m_dialog.RefreshStreamRates();
    EXPECT_EQ(Text(kC1 + 1, 2), L"");
    // A rate above 0 is shown even though the stream is still missing: the question whether it is
    // open matters just for 0. The cell needs a value here so that the closing below has something
    // to clear.
    m_module.rates[{"C1", 0}] = 2048;
    m_dialog.RefreshStreamRates();
    ASSERT_EQ(Text(kC1 + 1, 2), L"16");
    // Closing removes the record and empties the cell and the total at once, without waiting for
    // the next refresh.
    m_dialog.UpdatePlayingChannel("C1", 0, 0);
    EXPECT_TRUE(m_dialog.Playing().empty());
    EXPECT_EQ(Text(kC1 + 1, 2), L"");
    EXPECT_EQ(Text(kC1 + 1, 0), L"");

    // Channel 0 of a recorder is its block record.
    m_dialog.UpdatePlayingChannel("R1", 1, 0);
    ASSERT_EQ(m_dialog.Playing().size(), 1U);
    EXPECT_EQ(m_dialog.Playing()[0].recordType, CDeviceState::RECORD_RECORDER);
}

// The device image follows an answer of 1 or 0 only.
TEST_F(ProbeL04State, DeviceImageByStateAnswer)
{
    m_dialog.ReloadDeviceList();
    struct Case
    {
        int state;
        int recorderImage;
        int cameraImage;
    };
    // 0 is offline and gives 14 for the recorder and 15 for the camera; 1 is online and gives 0
    // and 1. The answers 2 and -1 change nothing, so the online images from the round before must
    // still be there.
    for (const Case& c : {Case{0, 14, 15}, Case{1, 0, 1}, Case{2, 0, 1}, Case{-1, 0, 1}}) {
        m_module.deviceStates["R1"] = c.state;
        m_module.deviceStates["C1"] = c.state;
        m_dialog.OnDeviceStateChanged("R1");
        m_dialog.OnDeviceStateChanged("C1");
        EXPECT_EQ(Image(kR1, 0), c.recorderImage) << c.state;
        EXPECT_EQ(Image(kC1, 0), c.cameraImage) << c.state;
        // Brings both devices back online after each case. Otherwise 2 and -1 could not be told
        // from a change, as they are judged by the images they leave in place.
        m_module.deviceStates["R1"] = 1;
        m_module.deviceStates["C1"] = 1;
        m_dialog.OnDeviceStateChanged("R1");
        m_dialog.OnDeviceStateChanged("C1");
    }
}

// Through the routing: event 403 names one device only with a first argument
// of 1; an alarm event begins only with 1 at offset 12.
TEST_F(ProbeL04State, RoutedStateAndAlarmArguments)
{
    CRoutedEvents events(*m_context, [this] { return GetOrgDirectory(m_context.get())->Reload(); });
    m_dialog.ReloadDeviceList();
    // Both values differ from 1, so the id "C1" in the event is ignored and R1 is asked again as
    // well. With just C1 checked, the two readings of the event would look the same.
    for (int arg1 : {2, -1}) {
        m_module.deviceStates["R1"] = 0;
        m_module.deviceStates["C1"] = 0;
        events.Report(DORVAN_DEVICE_STATE, arg1, 0, "C1");
        EXPECT_EQ(Image(kR1, 0), 14) << arg1 << ": every device";
        EXPECT_EQ(Image(kC1, 0), 15) << arg1;
        m_module.deviceStates["R1"] = 1;
        m_module.deviceStates["C1"] = 1;
        // A first argument of 0 also reaches all the devices. It puts the images back to online,
        // so the second round has a change to show.
        events.Report(DORVAN_DEVICE_STATE, 0, 0, "");
        ASSERT_EQ(Image(kR1, 0), 0);
    }
    // The order matters: the alarm is lit by 1 first, so that the 2 has to take it away. Image 6
    // is the running alarm and 7 the idle cell; 2 is treated as an end, just like 0.
    for (int begins : {1, 2, 0}) {
        tagLogicMsg alarm = CRoutedEvents::Event(DORVAN_DEVICE_ALARM, 3, begins, "R1");
        alarm.SetInt(32, 1);
        alarm.SetInt(40, 1);
        events.Report(alarm);
        EXPECT_EQ(Image(kR1 + 2, 3), begins == 1 ? 6 : 7) << begins;
    }
}

// ---------------------------------------------------------------- the lamp panel

class CProbeLampDorvan : public CTreeFakeDorvan
{
public:
    // The ids asked for, in order. A null id is the request for all devices and is noted as "all",
    // so a test can tell the two kinds of poll apart.
    std::vector<std::string> requests;
    // What the fake answers to a request; false stands for a refusal.
    bool accept = true;
    bool RequestDeviceState(const char* deviceId) override
    {
        requests.push_back(deviceId ? deviceId : "all");
        return accept;
    }
};

class ProbeL04Lamps : public testing::Test
{
protected:
    void SetUp() override
    {
        InitCommonControls();
        m_context = CTestContextBuilder().Module(&m_module).Build();
        m_parent.CreateEx(0, AfxRegisterWndClass(0), L"live", WS_POPUP, CRect(0, 0, 200, 600), nullptr, 0);
        ASSERT_TRUE(m_panel.Create(IDD_DEV_STATE_SHOW, &m_parent));
        // The parent is shown as well as the panel, because the layout test asks IsWindowVisible,
        // which answers false below a hidden parent.
        m_parent.ShowWindow(SW_SHOW);
        m_panel.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_panel.DestroyWindow();
        m_parent.DestroyWindow();
        m_context.reset();
        DorvanUseWorld(nullptr);
    }
    // Builds a report block of 812 bytes: the name as a zero-terminated string at the front and
    // the 4-byte lamp states from offset 160 on, with the last one at 808. All the states start at
    // 0.
    static std::vector<unsigned char> Report(const char* name)
    {
        std::vector<unsigned char> block(812, 0);
        std::strcpy(reinterpret_cast<char*>(block.data()), name);
        return block;
    }
    static void SetState(std::vector<unsigned char>& block, int offset, int32_t state)
    {
        // Copies the bytes, so the value can be placed in a byte buffer without a cast to another
        // pointer type. The offset counts bytes, not states.
        std::memcpy(&block[offset], &state, 4);
    }
    // Takes the channel as the user counts it, from 1, while the lamp array counts from 0.
    CxSkinButton& Lamp(int section, int channel) { return m_panel.Skin().channelLamps[section][channel - 1]; }
    CRect Place(CWnd& window)
    {
        CRect rect;
        window.GetWindowRect(&rect);
        m_panel.ScreenToClient(&rect);
        return rect;
    }
    // Every lamp lit by a report of "Lit".
    void LightAll()
    {
        std::vector<unsigned char> block = Report("Lit");
        // The states from 160 to 808 are 652 / 4 = 163 values, which covers the channel lamps of
        // all five sections as well as the device lamps.
        for (int offset = 160; offset < 812; offset += 4)
            SetState(block, offset, 1);
        m_panel.ShowDeviceState(block.data(), TRUE);
    }
    // Off means two things here, and a lamp must meet both: it is not lit and it is disabled. A
    // lamp that is dark but still enabled makes the answer false.
    bool AllOff()
    {
        for (CxSkinButton& lamp : m_panel.Skin().deviceLamps)
            if (lamp.m_bChecked || lamp.IsWindowEnabled())
                return false;
        for (auto& section : m_panel.Skin().channelLamps)
            for (CxSkinButton& lamp : section)
                if (lamp.m_bChecked || lamp.IsWindowEnabled())
                    return false;
        return true;
    }
    // Sends the timer message directly, so a poll happens at once and has finished when the call
    // returns; the tests count ticks without waiting.
    void Tick() { m_panel.SendMessage(WM_TIMER, CDevStateShowDlg::kPollTimer, 0); }

    CProbeLampDorvan m_module;
    CTestContext m_context;
    CWnd m_parent;
    CDevStateShowDlg m_panel;
};

// A state of 0 disables (a channel lamp also goes out, a device lamp keeps
// its light); 1 lights; any other value is off, enabled.
TEST_F(ProbeL04Lamps, StateValuesOnChannelAndDeviceLamps)
{
    struct Case
    {
        int32_t state;
        bool enabled;
        bool channelLit;
        bool deviceLit;
    };
    // The row for 0 holds the difference between the two kinds of lamp: both are disabled, the
    // channel lamp goes dark, and the device lamp stays lit because it was lit before.
    const Case cases[] = {{1, true, true, true}, {0, false, false, true}, {2, true, false, false},
                          {7, true, false, false}, {-1, true, false, false}};
    for (const Case& c : cases) {
        // All lamps are lit before each case. This gives the "keeps its light" rule something to
        // keep, and the cases that put a lamp out something to change.
        LightAll();
        std::vector<unsigned char> block = Report("Gate");
        for (int offset = 160; offset < 812; offset += 4)
            SetState(block, offset, 1);
        // A section's states lie 4 bytes apart, so channel n stands at the section's start plus 4
        // × (n - 1). Input 3 is at 672 + 8 = 680. Video loss channel 32 is at 544 + 124 = 668, the
        // last place before the external alarms begin.
        SetState(block, 672 + 4 * 2, c.state);  // external alarm input 3
        SetState(block, 544 + 4 * 31, c.state); // video loss channel 32
        SetState(block, 804, c.state);          // disk full
        SetState(block, 808, c.state);          // voice talk
        m_panel.ShowDeviceState(block.data(), TRUE);
        for (CxSkinButton* lamp : {&Lamp(4, 3), &Lamp(3, 32)}) {
            EXPECT_EQ(lamp->IsWindowEnabled() != FALSE, c.enabled) << c.state;
            EXPECT_EQ(lamp->m_bChecked != FALSE, c.channelLit) << c.state;
        }
        for (int device : {1, 2}) {
            CxSkinButton& lamp = m_panel.Skin().deviceLamps[device];
            EXPECT_EQ(lamp.IsWindowEnabled() != FALSE, c.enabled) << c.state << " device lamp " << device;
            EXPECT_EQ(lamp.m_bChecked != FALSE, c.deviceLit) << c.state << " device lamp " << device;
        }
        EXPECT_TRUE(Lamp(0, 1).m_bChecked) << "the other lamps follow their own states";
    }
}

// Without apply the title still follows the report, every lamp goes off.
TEST_F(ProbeL04Lamps, ApplyFlagAndMissingReport)
{
    LightAll();
    std::vector<unsigned char> block = Report("Yard");
    // The report says that a lamp is on. With the apply flag off this has to be ignored, while the
    // name from the same block is still used.
    SetState(block, 160, 1);
    m_panel.ShowDeviceState(block.data(), FALSE);
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"Yard");
    EXPECT_TRUE(AllOff());
    // The lamps went out in the first half, so they are lit again; otherwise the missing report
    // would find nothing to clear.
    LightAll();
    m_panel.ShowDeviceState(nullptr, TRUE);
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"NotDevice");
    EXPECT_TRUE(AllOff());
}

// Only a refused request for every device clears the panel.
TEST_F(ProbeL04Lamps, RefusedRequestsByPollKind)
{
    m_module.accept = false;
    LightAll();
    // Turns the polling to one device, so the ticks that follow ask for D1. Both its own request
    // and the first poll are refused, and the title and lamps must still stay as they were.
    m_panel.RefreshDevice("D1");
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"Lit") << "a refused device request";
    Tick();
    EXPECT_EQ(m_module.requests.back(), "D1");
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"Lit") << "a refused device poll";
    EXPECT_TRUE(Lamp(0, 1).m_bChecked);
    // With the tick above this makes 59 since RefreshDevice, after which the count stands at 0.
    // The next tick is the one that asks for all devices again.
    for (int tick = 0; tick < 58; ++tick)
        Tick();
    EXPECT_EQ(m_panel.PollCount(), 0);
    // Lit again right before the poll that matters, so that the clearing seen below can only come
    // from that one tick.
    LightAll();
    Tick();
    EXPECT_EQ(m_module.requests.back(), "all");
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"NotDevice") << "a refused poll of every device";
    EXPECT_TRUE(AllOff());
}

// Event 421 without a report block is a refused request.
TEST_F(ProbeL04Lamps, EventWithoutAReportClearsThePanel)
{
    // There is no directory in this fixture, so the reload function has nothing to do and answers
    // 0.
    CRoutedEvents events(*m_context, [] { return 0; });
    LightAll();
    events.Report(CRoutedEvents::Event(DORVAN_DEVICE_STATE_REPORT));
    EXPECT_EQ(m_panel.Skin().titleLabel.GetText(), L"NotDevice");
    EXPECT_TRUE(AllOff());
}

// Each section shown alone takes the first place; the external alarms place 16 lamps.
TEST_F(ProbeL04Lamps, EachSectionAloneTakesTheFirstPlace)
{
    for (int section = 0; section < 5; ++section) {
        // All five switches start at 0 and one is set, so the sections before the shown one must
        // not leave a gap.
        LampSwitchArray switches{0, 0, 0, 0, 0};
        switches[section] = 1;
        m_panel.LayoutSections(switches);
        EXPECT_EQ(m_panel.VisibleSections(), 1) << section;
        for (int other = 0; other < 5; ++other)
            EXPECT_EQ(m_panel.Skin().sectionLabels[other].IsWindowVisible() != FALSE, other == section)
                << section << " label " << other;
        EXPECT_EQ(Place(m_panel.Skin().sectionLabels[section]), CRect(63, 80, 115, 93)) << section;
        // A lamp is 17 by 17 and a row holds eight, with a gap of 9 after the fourth. Lamp 5
        // starts at 14 + 4 × 17 + 9 = 91 and the eighth of a row at 142. Lamp 16 ends the second
        // row at 100 + 17 = 117, lamp 32 the fourth at 100 + 3 × 17 = 151.
        EXPECT_EQ(Place(Lamp(section, 1)), CRect(14, 100, 31, 117)) << section;
        EXPECT_EQ(Place(Lamp(section, 5)).left, 91) << section;
        EXPECT_EQ(Place(Lamp(section, 16)), CRect(142, 117, 159, 134)) << section;
        // Section 4, the external alarms, stops after lamp 16. Its lamps 17 to 32 exist in the
        // array but must stay hidden, so no place is checked for them.
        const int shown = section == 4 ? 16 : 32;
        EXPECT_EQ(Lamp(section, 17).IsWindowVisible() != FALSE, shown == 32) << section;
        EXPECT_EQ(Lamp(section, 32).IsWindowVisible() != FALSE, shown == 32) << section;
        if (shown == 32) {
            EXPECT_EQ(Place(Lamp(section, 32)).TopLeft(), CPoint(142, 151)) << section;
        }
        // The first lamp of every other section must be hidden too; a section that is switched off
        // takes its lamps away along with its label.
        for (int other = 0; other < 5; ++other)
            if (other != section) {
                EXPECT_FALSE(Lamp(other, 1).IsWindowVisible()) << section << " lamps of " << other;
            }
    }
}

} // namespace
