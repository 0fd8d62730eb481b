/*
 * Checks the dialog that picks a favorites folder and adds entries to it, mostly by setting its
 * controls and calling its handlers directly, in the last test by clicks. A test calls Setup to
 * fill the folder combo and say what is to be added, chooses a folder, name or window range, then
 * runs OK. Results are read from the favorites document, the combo and the recorded message boxes.
 * Document and dialog share reference-counted folders, so two tests delete a folder between Setup
 * and OK.
 */
#include "organisation/tests/FavoriteTestWorld.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

namespace {

// Starts every test from the same document: folder F holding G, which holds H, then the entry for
// channel 0 of D1, then Other. The dialog window exists from SetUp to TearDown, and a test may
// call Setup on it repeatedly.
class SelFavFolderDlgTest : public FavoriteFixture
{
protected:
    void SetUp() override
    {
        FavoriteFixture::SetUp();
        Build(FavoriteWorld);
        LoadBoth();
        XMLHistoryFile& doc = m_favorites.GetDocument();
        doc.AddFolder("F", 1)->AddFolder("G", 1)->AddFolder("H", 1);
        doc.AddFavorite("entry", 2, "D1", FAV_CHANNEL, 0);
        doc.AddFolder("Other", 3);
        // The nodes above went straight into the document, so the favorites are reloaded before
        // tests look up their tree items.
        ReloadFavorites();
        ASSERT_TRUE(m_chooser.Create(CSelFavFolderDlg::IDD, &m_parent));
    }
    void TearDown() override
    {
        // The dialog goes first, while the parent window and favorites of the base fixture still
        // exist.
        m_chooser.DestroyWindow();
        FavoriteFixture::TearDown();
    }

    // With the starting document the indexes are 0 for Favorite, 1 for F, 2 for G and 3 for H.
    void ChooseFolder(int index) { m_chooser.m_folderCombo.SetCurSel(index); }
    void TypeName(const CString& name) { m_chooser.m_nameEdit.SetWindowText(name); }
    // Boxes accumulate over the whole test, so later checks count the earlier ones too.
    std::vector<CString> Boxes() const
    {
        std::vector<CString> texts;
        for (const auto& box : m_boxes.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    // Lists the top level in document order without descending, so G and H do not appear.
    std::vector<std::string> TopNames()
    {
        std::vector<std::string> names;
        for (XMLHistoryBase* node : m_favorites.GetDocument().Nodes())
            names.push_back(node->name);
        return names;
    }

    CSelFavFolderDlg m_chooser;
};

TEST_F(SelFavFolderDlgTest, ListsFoldersInPreOrderWithTheirLevels)
{
    m_chooser.Setup(0, 1, nullptr, CString());
    const CFolderComboBox& combo = m_chooser.m_folderCombo;
    // Other was added with 3 where F, G and H carry 1, and it is not among the four items.
    ASSERT_EQ(combo.GetCount(), 4);
    const int indents[] = {1, 2, 3, 4};
    const wchar_t* texts[] = {L"Favorite", L"F", L"G", L"H"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(combo.ItemAt(i)->indent, indents[i]);
        EXPECT_EQ(combo.ItemAt(i)->text, texts[i]);
    }
    // The root item stands for the document itself and has no folder object, so a null folder here
    // is a valid choice.
    EXPECT_EQ(combo.ItemAt(0)->folder, nullptr);
    EXPECT_FALSE(m_chooser.GetDlgItem(IDC_FAV_CUR_WND)->IsWindowEnabled());
}

TEST_F(SelFavFolderDlgTest, ChecksTheNameLengthAndAsksBeforeReplacing)
{
    CFLXmlNode* channel = Directory().FindChannel(Directory().FindDevice("D1"), 0);
    m_chooser.Setup(1, 1, channel, L"Gate 1");
    TypeName(L"");
    m_chooser.OnOkClicked();
    // Lengths 0 and 64 lie just outside the allowed range; 63, tried below, is its upper end.
    TypeName(CString(std::wstring(64, L'n').c_str()));
    m_chooser.OnOkClicked();
    EXPECT_EQ(Boxes(), (std::vector<CString>(2, L"The length of name must between 1 - 63!")));

    TypeName(L"entry");
    m_boxes.QueueMessageBoxAnswer(IDNO);
    m_chooser.OnOkClicked();
    ASSERT_EQ(Boxes().size(), 3U);
    EXPECT_EQ(Boxes()[2], L"Exist same name, do you want to replace this?");
    EXPECT_EQ(m_boxes.MessageBoxes()[2].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));

    const std::wstring longest(63, L'n');
    TypeName(longest.c_str());
    // Item 2 is G, two levels down, so the lookup below goes through F to reach the new entry.
    ChooseFolder(2);
    m_chooser.OnOkClicked();
    EXPECT_EQ(Boxes().size(), 3U);
    const XMLDirectory* g = AsFolder(AsFolder(m_favorites.GetDocument().FindByName("F"))->FindByName("G"));
    const XMLFavorite* added = AsEntry(g->FindByName(kavo::ToNarrow(longest).c_str()));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->chlnum, 0);
}

TEST_F(SelFavFolderDlgTest, AFolderDeletedMeanwhileIsNotUsed)
{
    m_chooser.Setup(0, 1, Directory().FindDevice("C1"), CString());
    ChooseFolder(3);
    CTreeCtrl& tree = m_favorites.GetTree();
    // Deleting F takes G and H with it, so the chosen H vanishes through its grandparent. OK must
    // notice this, refill the combo to the root item alone and leave no folder chosen.
    tree.SelectItem(FindItem(tree, L"F"));
    m_favorites.OnDelete();
    m_chooser.OnOkClicked();
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"The folder does not exist any more!"}));
    EXPECT_EQ(m_chooser.m_folderCombo.GetCount(), 1);
    EXPECT_EQ(m_chooser.m_folder, nullptr);
}

TEST_F(SelFavFolderDlgTest, ANewFolderIsNotTakenForTheDeletedOne)
{
    m_chooser.Setup(0, 1, Directory().FindDevice("C1"), CString());
    ChooseFolder(3);
    const XMLDirectory* chosen = m_chooser.m_folderCombo.ItemAt(3)->folder;
    CTreeCtrl& tree = m_favorites.GetTree();
    tree.SelectItem(FindItem(tree, L"F"));
    m_favorites.OnDelete();
    // New folders of the same size, the likeliest to land where the deleted
    // ones were.
    tree.SelectItem(FindItem(tree, L"Favorite"));
    for (int i = 0; i < 4; ++i)
        m_favorites.OnCreateFolder();
    // The chooser's reference keeps the deleted H allocated, so no new folder can get its address.
    // Without it, comparing pointers could take a new folder for the chosen one.
    for (XMLHistoryBase* node : m_favorites.GetDocument().Nodes())
        EXPECT_NE(node, chosen);

    m_chooser.OnOkClicked();
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"The folder does not exist any more!"}));
    EXPECT_EQ(m_chooser.m_folder, nullptr);
    const CFolderComboBox& combo = m_chooser.m_folderCombo;
    ASSERT_EQ(combo.GetCount(), 5);
    EXPECT_EQ(combo.ItemAt(1)->text, L"NewFolder");
    for (XMLHistoryBase* node : m_favorites.GetDocument().Nodes()) {
        if (const XMLDirectory* folder = AsFolder(node)) {
            EXPECT_TRUE(folder->children.Nodes().empty()) << folder->name;
        }
    }
}

TEST_F(SelFavFolderDlgTest, HoldsOneReferenceOnEachListedFolderUntilRefilled)
{
    XMLDirectory* f = AsFolder(m_favorites.GetDocument().FindByName("F"));
    XMLDirectory* g = AsFolder(f->FindByName("G"));
    // One reference is the folder list's, one the chooser's.
    m_chooser.Setup(0, 1, nullptr, CString());
    m_chooser.Setup(0, 1, nullptr, CString());
    // Two Setup calls still give 2, not 3, because refilling releases the references of the
    // previous fill.
    EXPECT_EQ(g->GetRefCount(), 2);
    f->RemoveByName("G");
    EXPECT_EQ(g->GetRefCount(), 1);
    // The refill drops the last reference to G, so g must not be used after this line. Favorite
    // and F remain, as H went with G.
    m_chooser.m_folderCombo.FillFolders();
    EXPECT_EQ(m_chooser.m_folderCombo.GetCount(), 2);
    EXPECT_EQ(f->GetRefCount(), 2);
}

TEST_F(SelFavFolderDlgTest, AddsThePlayingChannelsOfTheShownWindows)
{
    m_module.Playing("D1", 2, 1000);
    m_module.Playing("C1", 0, 1001);
    m_module.Playing("D2", 1, 1003);
    m_view.layout = 4;
    m_chooser.Setup(1, 0, nullptr, L"typed");
    m_chooser.CheckRadioButton(IDC_FAV_CUR_WND, IDC_FAV_ALL_WND, IDC_FAV_SHOW_WND);
    // CheckRadioButton sets the marks without sending a click notification, so the handler is
    // called by hand.
    m_chooser.OnOtherWnd();
    m_chooser.OnOkClicked();
    std::vector<std::string> names;
    for (XMLHistoryBase* node : m_favorites.GetDocument().Nodes())
        names.push_back(node->name);
    // A layout of 4 covers windows 1000 to 1003, so the one on 1003 still counts. Several channels
    // are added under their own names and the typed text is ignored.
    EXPECT_EQ(names, (std::vector<std::string>{"F", "entry", "Other", "Gate 3", "Lobby", "Yard DVR 2"}));
}

TEST_F(SelFavFolderDlgTest, YesReplacesTheEntryInPlaceAndAFolderNameStopsTheAdd)
{
    m_chooser.Setup(1, 1, Directory().FindChannel(Directory().FindDevice("D1"), 2), L"Gate 3");
    TypeName(L"entry");
    m_boxes.QueueMessageBoxAnswer(IDYES);
    m_chooser.OnOkClicked();
    const XMLFavorite* entry = AsEntry(m_favorites.GetDocument().FindByName("entry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->chlnum, 2);
    EXPECT_EQ(TopNames(), (std::vector<std::string>{"F", "entry", "Other"})) << "replaced where it stood";

    m_chooser.Setup(1, 1, Directory().FindChannel(Directory().FindDevice("D1"), 3), L"Gate 4");
    TypeName(L"F");
    m_boxes.QueueMessageBoxAnswer(IDYES);
    m_chooser.OnOkClicked();
    EXPECT_EQ(Boxes(), std::vector<CString>(2, L"Exist same name, do you want to replace this?"));
    // Yes cannot turn a folder into an entry: F stays, still holding G, and channel 3 is not
    // added.
    EXPECT_EQ(TopNames(), (std::vector<std::string>{"F", "entry", "Other"}));
    EXPECT_EQ(AsFolder(m_favorites.GetDocument().FindByName("F"))->children.Nodes().size(), 1U);
}

// All windows are the hundred windows, not only the layout's; the single-window
// flag narrows the shown windows to the first visible one; the current window
// adds a camera under its own name, not the typed one.
TEST_F(SelFavFolderDlgTest, WindowChoicesAddWhatTheirWindowsPlay)
{
    // Sends the click notification itself after setting the marks, then runs OK. Entries stay in
    // the document between calls, so each expected list extends the one before.
    auto addFromWindows = [&](int radio, const wchar_t* typed) {
        m_chooser.Setup(1, 0, nullptr, typed);
        m_chooser.CheckRadioButton(IDC_FAV_CUR_WND, IDC_FAV_ALL_WND, radio);
        m_chooser.SendMessage(WM_COMMAND, MAKEWPARAM(radio, BN_CLICKED),
                              HandleToLParam(m_chooser.GetDlgItem(radio)->GetSafeHwnd()));
        m_chooser.OnOkClicked();
    };
    // Window 1057 is index 57, within the hundred windows.
    m_module.Playing("D2", 1, 1057);
    m_module.windows[1060] = {CFakeDorvan::Entry("D1", 2, 1060, 0, 1)};  // idle: adds nothing
    addFromWindows(IDC_FAV_ALL_WND, L"");
    EXPECT_EQ(TopNames(), (std::vector<std::string>{"F", "entry", "Other", "Yard DVR 2"}));

    m_module.windows.clear();
    m_module.Playing("D1", 0, 1002);
    m_module.Playing("D1", 1, 1003);
    // Index 2 is window 1002, so Gate 1 is added while Gate 2, playing on 1003, is left out.
    m_view.firstVisible = 2;
    m_view.single = 1;
    addFromWindows(IDC_FAV_SHOW_WND, L"");
    EXPECT_EQ(TopNames(), (std::vector<std::string>{"F", "entry", "Other", "Yard DVR 2", "Gate 1"}));

    m_module.Playing("C1", 0, 1004);
    m_view.current = 4;
    addFromWindows(IDC_FAV_CUR_WND, L"Typed");
    EXPECT_EQ(m_favorites.GetDocument().FindByName("Typed"), nullptr);
    const XMLFavorite* lobby = AsEntry(m_favorites.GetDocument().FindByName("Lobby"));
    ASSERT_NE(lobby, nullptr);
    // C1 is stored as a camera, by its device id, unlike the channel entries of D1.
    EXPECT_EQ(lobby->favtype, FAV_IPC);
    EXPECT_STREQ(lobby->id, "C1");
}

// The chooser used by clicks: the radio buttons switch the name on and
// off, OK adds and hides, Exit only hides, a refused name keeps it open.
TEST_F(SelFavFolderDlgTest, ButtonsAsTheOperatorClicksThem)
{
    auto click = [&](int id) {
        kavo::test::Click(m_chooser.GetDlgItem(id)->GetSafeHwnd());
        kavo::test::PumpEvents();
    };
    auto nameEnabled = [&] { return m_chooser.m_nameEdit.IsWindowEnabled() != FALSE; };

    m_parent.ShowWindow(SW_SHOW);
    m_module.Playing("D1", 2, 1000);
    m_chooser.Setup(1, 0, nullptr, L"typed");
    m_chooser.ShowWindow(SW_SHOW);
    click(IDC_FAV_ALL_WND);
    EXPECT_FALSE(nameEnabled());
    click(IDC_FAV_CUR_WND);
    EXPECT_TRUE(nameEnabled());
    click(IDC_FAV_SHOW_WND);
    EXPECT_FALSE(nameEnabled());
    click(IDC_FAV_CUR_WND);
    click(IDOK);
    EXPECT_FALSE(m_chooser.IsWindowVisible());
    // The channel on window 1000 would be Gate 3 by its own name; for a channel of the current
    // window the typed name wins.
    EXPECT_TRUE(m_favorites.GetDocument().HasName("typed")) << "the current window's channel under the typed name";

    CFLXmlNode* channel = Directory().FindChannel(Directory().FindDevice("D1"), 1);
    m_chooser.Setup(1, 1, channel, L"Gate 2");
    m_chooser.ShowWindow(SW_SHOW);
    TypeName(L"");
    click(IDOK);
    EXPECT_EQ(Boxes(), std::vector<CString>{L"The length of name must between 1 - 63!"});
    EXPECT_TRUE(m_chooser.IsWindowVisible());
    click(IDCANCEL);
    EXPECT_FALSE(m_chooser.IsWindowVisible());
    EXPECT_FALSE(m_favorites.GetDocument().HasName("Gate 2"));
}

} // namespace

