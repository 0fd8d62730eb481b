// Blind probes of the favourite folder chooser: its set-up per owner, the
// folder list, the name checks and what OK adds for nodes and for windows.

#include "organisation/tests/FavoriteTestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the folder chooser against a loaded favourites panel and checks what its OK button adds to
// the panel's document. Setup decides what is to be added (a department, one channel, or what
// video windows are playing) and which controls can be used; the test then sets name, folder and
// window choice as a user would and sends OK. A hidden chooser afterwards means that OK went
// through, a shown one that it was refused. Message box answers are queued before OK, since the
// box is answered during that call.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

class ProbeFolderChooser : public FavoriteFixture
{
protected:
    void SetUp() override
    {
        FavoriteFixture::SetUp();
        Build(FavoriteWorld);
        std::filesystem::create_directories(m_folder / "Favorite");
        // The temporary stream closes at the end of this statement, so the file is complete when
        // LoadBoth reads it. The content has folders three deep, entries between folders, and a
        // node of xmltype 3 with a folder inside, to show what the folder list leaves out.
        std::ofstream(m_folder / "Favorite" / "10.0.0.1_admin.xml", std::ios::binary)
            << kHead
            << "<history>\n"
               "<favorite name=\"A\" xmltype=\"1\">\n"
               "  <favorite name=\"B\" xmltype=\"1\">\n"
               "    <favorite name=\"C\" xmltype=\"1\" />\n"
               "    <favorite name=\"inB\" xmltype=\"2\" favtype=\"5\" id=\"D9\" chlnum=\"1\" />\n"
               "  </favorite>\n"
               "  <favorite name=\"Gate 1\" xmltype=\"2\" favtype=\"5\" id=\"D2\" chlnum=\"1\" />\n"
               "  <favorite name=\"Sub\" xmltype=\"1\" />\n"
               "</favorite>\n"
               "<favorite name=\"X\" xmltype=\"2\" favtype=\"3\" id=\"D1\" chlnum=\"0\" />\n"
               "<favorite name=\"Odd\" xmltype=\"3\">\n"
               "  <favorite name=\"Hidden\" xmltype=\"1\" />\n"
               "</favorite>\n"
               "<favorite name=\"Other\" xmltype=\"1\" />\n"
               "</history>\n";
        LoadBoth();
        ASSERT_TRUE(m_chooser.Create(CSelFavFolderDlg::IDD, &m_parent));
    }
    void TearDown() override
    {
        // The chooser's window goes first, while the parent and the panel made by the base fixture
        // still exist.
        m_chooser.DestroyWindow();
        FavoriteFixture::TearDown();
    }

    bool Enabled(int id) { return m_chooser.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    bool Checked(int id) { return m_chooser.IsDlgButtonChecked(id) == BST_CHECKED; }
    // Reads the chooser's own style bit, because IsWindowVisible would also depend on its parent
    // being shown.
    bool Shown() { return (m_chooser.GetStyle() & WS_VISIBLE) != 0; }
    void Show()
    {
        m_chooser.ShowWindow(SW_SHOW);
    }
    void Ok()
    {
        m_chooser.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), HandleToLParam(m_chooser.GetDlgItem(IDOK)->GetSafeHwnd()));
    }
    // The message goes to the chooser and not to the button, so the button does not switch its
    // group itself. The three checks are therefore set by hand before the handler reads them.
    void Radio(int id)
    {
        for (int r : {IDC_FAV_CUR_WND, IDC_FAV_SHOW_WND, IDC_FAV_ALL_WND})
            m_chooser.CheckDlgButton(r, r == id ? BST_CHECKED : BST_UNCHECKED);
        m_chooser.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), HandleToLParam(m_chooser.GetDlgItem(id)->GetSafeHwnd()));
    }
    void Name(const std::wstring& text) { m_chooser.GetDlgItem(IDC_FAV_NAME)->SetWindowText(text.c_str()); }
    // Setting the selection from code sends no change notification, so the chooser has to read the
    // combo when OK comes.
    void ChooseFolder(int index) { m_chooser.m_folderCombo.SetCurSel(index); }

    std::vector<std::string> Names(const std::vector<XMLHistoryBase*>& nodes)
    {
        std::vector<std::string> names;
        for (XMLHistoryBase* node : nodes)
            names.push_back(node->name);
        return names;
    }
    XMLDirectory* A() { return AsFolder(m_favorites.GetDocument().FindByName("A")); }
    std::vector<std::string> TopNames() { return Names(m_favorites.GetDocument().Nodes()); }
    // Also checks the caption of each box on the way, so callers compare just the texts.
    std::vector<CString> BoxTexts()
    {
        std::vector<CString> texts;
        for (const kavo::CMessageBoxRequest& box : m_boxes.MessageBoxes()) {
            EXPECT_EQ(box.caption, CString(L"System Prompt"));
            texts.push_back(box.text);
        }
        return texts;
    }

    CSelFavFolderDlg m_chooser;
};

} // namespace

TEST_F(ProbeFolderChooser, SetUpPerOwner)
{
    // A department brings many entries, so neither one name nor a choice of windows applies, and
    // the four controls are disabled.
    m_chooser.Setup(0, 1, Directory().FindDepartment(1), L"");
    EXPECT_FALSE(Enabled(IDC_FAV_NAME));
    EXPECT_FALSE(Enabled(IDC_FAV_CUR_WND));
    EXPECT_FALSE(Enabled(IDC_FAV_SHOW_WND));
    EXPECT_FALSE(Enabled(IDC_FAV_ALL_WND));
    EXPECT_TRUE(Checked(IDC_FAV_CUR_WND));
    EXPECT_EQ(m_chooser.m_folderCombo.GetCurSel(), 0);

    // A single channel can be given a name, which starts as the text passed in; the window choice
    // still does not apply.
    m_chooser.Setup(1, 1, Directory().FindChannelById(11), L"Gate 1");
    EXPECT_TRUE(Enabled(IDC_FAV_NAME));
    CString name;
    m_chooser.GetDlgItemText(IDC_FAV_NAME, name);
    EXPECT_EQ(name, CString(L"Gate 1"));
    EXPECT_FALSE(Enabled(IDC_FAV_SHOW_WND));

    // Leaves another choice behind so that the next Setup has something to reset; without this the
    // check for the current window would prove nothing.
    Radio(IDC_FAV_ALL_WND);
    m_chooser.Setup(1, 0, nullptr, L"Cam");
    EXPECT_TRUE(Enabled(IDC_FAV_CUR_WND));
    EXPECT_TRUE(Enabled(IDC_FAV_SHOW_WND));
    EXPECT_TRUE(Enabled(IDC_FAV_ALL_WND));
    EXPECT_TRUE(Checked(IDC_FAV_CUR_WND));
    EXPECT_FALSE(Checked(IDC_FAV_ALL_WND));
    Radio(IDC_FAV_SHOW_WND);
    EXPECT_FALSE(Enabled(IDC_FAV_NAME)) << "a name applies only to the current window";
    Radio(IDC_FAV_CUR_WND);
    EXPECT_TRUE(Enabled(IDC_FAV_NAME));
}

TEST_F(ProbeFolderChooser, TheFolderListInPreOrder)
{
    m_chooser.Setup(0, 1, Directory().FindDepartment(1), L"");
    CFolderComboBox& combo = m_chooser.m_folderCombo;
    // The six rows are the root and five folders. The entries inB, Gate 1 and X are left out, and
    // so is Odd with its folder Hidden, because its xmltype is not 1.
    ASSERT_EQ(combo.GetCount(), 6);
    struct Row
    {
        int image;
        int indent;
        std::wstring text;
        XMLDirectory* folder;
    };
    XMLDirectory* b = AsFolder(A()->FindByName("B"));
    ASSERT_NE(b, nullptr);
    // The indent is the depth plus one: root 1, A 2, B 3, C 4. The root row has a null folder,
    // which stands for the top level.
    const std::vector<Row> expected = {{0, 1, L"Favorite", nullptr},
                                       {1, 2, L"A", A()},
                                       {1, 3, L"B", b},
                                       {1, 4, L"C", AsFolder(b->FindByName("C"))},
                                       {1, 3, L"Sub", AsFolder(A()->FindByName("Sub"))},
                                       {1, 2, L"Other", AsFolder(m_favorites.GetDocument().FindByName("Other"))}};
    for (int i = 0; i < 6; ++i) {
        const CFolderComboBox::FolderItem* item = combo.ItemAt(i);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->image, expected[i].image) << i;
        EXPECT_EQ(item->indent, expected[i].indent) << i;
        EXPECT_EQ(std::wstring(item->text.GetString()), expected[i].text) << i;
        EXPECT_EQ(item->folder, expected[i].folder) << i;
    }
}

TEST_F(ProbeFolderChooser, NameLengthBounds)
{
    m_chooser.Setup(1, 1, Directory().FindChannelById(12), L"Gate 2");
    Show();
    Name(L"");
    Ok();
    EXPECT_TRUE(Shown()) << "the chooser stays open";
    // One above the limit: 0 and 64 characters are refused and 63 are accepted, so both ends of
    // the range are tried.
    Name(std::wstring(64, L'n'));
    Ok();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(BoxTexts(), (std::vector<CString>{L"The length of name must between 1 - 63!",
                                                L"The length of name must between 1 - 63!"}));
    for (const kavo::CMessageBoxRequest& box : m_boxes.MessageBoxes())
        EXPECT_EQ(box.type & 0xF0, MB_ICONEXCLAMATION);
    // Both refusals left the document as it was loaded.
    EXPECT_EQ(TopNames(), (std::vector<std::string>{"A", "X", "Odd", "Other"}));

    Name(std::wstring(63, L'n'));
    Ok();
    EXPECT_FALSE(Shown());
    // No folder was chosen, so the root row that Setup selects applies and the entry goes to the
    // end of the top level.
    EXPECT_EQ(TopNames(), (std::vector<std::string>{"A", "X", "Odd", "Other", std::string(63, 'n')}));
    const XMLFavorite* added = AsEntry(m_favorites.GetDocument().FindByName(std::string(63, 'n').c_str()));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->favtype, 5);
    EXPECT_STREQ(added->id, "D1");
    EXPECT_EQ(added->chlnum, 1);
}

TEST_F(ProbeFolderChooser, AnExistingNameIsReplacedOnlyAfterYes)
{
    m_chooser.Setup(1, 1, Directory().FindChannelById(13), L"Gate 3");
    Show();
    ChooseFolder(1); // A
    Name(L"Gate 1");
    // Has to be queued before OK. With No the chooser stays open and the entry keeps its device
    // D2.
    m_boxes.QueueMessageBoxAnswer(IDNO);
    Ok();
    EXPECT_TRUE(Shown());
    // This pointer is kept and read again after the second OK. That works because replacing
    // rewrites the existing node, which also keeps its place between B and Sub.
    const XMLFavorite* entry = AsEntry(A()->FindByName("Gate 1"));
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->id, "D2");

    m_boxes.QueueMessageBoxAnswer(IDYES);
    Ok();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Names(A()->children.Nodes()), (std::vector<std::string>{"B", "Gate 1", "Sub"})) << "replaced in place";
    EXPECT_STREQ(entry->id, "D1");
    EXPECT_EQ(entry->chlnum, 2);
    EXPECT_EQ(entry->favtype, 5);
    ASSERT_EQ(m_boxes.MessageBoxes().size(), 2u);
    EXPECT_EQ(m_boxes.MessageBoxes()[0].text, CString(L"Exist same name, do you want to replace this?"));
    EXPECT_EQ(m_boxes.MessageBoxes()[0].type, MB_YESNO | MB_ICONQUESTION);

    // A folder of that name stops the add silently.
    m_chooser.Setup(1, 1, Directory().FindChannelById(13), L"Gate 3");
    Show();
    ChooseFolder(1);
    Name(L"Sub");
    // With Yes waiting, a question about replacing would be approved, so the unchanged list shows
    // that a folder is not replaced even then.
    m_boxes.QueueMessageBoxAnswer(IDYES);
    Ok();
    EXPECT_EQ(Names(A()->children.Nodes()), (std::vector<std::string>{"B", "Gate 1", "Sub"}));
    EXPECT_NE(AsFolder(A()->FindByName("Sub")), nullptr);
}

TEST_F(ProbeFolderChooser, ADepartmentLandsFlatInTheChosenFolderWithoutANameCheck)
{
    m_chooser.Setup(0, 1, Directory().FindDepartment(1), L"");
    Show();
    // Index 5 is the last row of the folder list, and Other is empty at the start, so what it
    // holds later came from this OK.
    ChooseFolder(5); // Other
    Ok();
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
    EXPECT_FALSE(Shown());
    XMLDirectory* other = AsFolder(m_favorites.GetDocument().FindByName("Other"));
    // The entries sit directly in Other, with no folder for the department or its devices.
    EXPECT_EQ(Names(other->children.Nodes()), (std::vector<std::string>{"Yard DVR 1", "Yard DVR 2", "Gate 1", "Gate 2",
                                                                          "Gate 3", "Gate 4", "Lobby", "Dark 1",
                                                                          "Dark 2"}));
}

TEST_F(ProbeFolderChooser, ShownWindowsAddTheirPlayingChannels)
{
    // The third argument is 1000 plus the window's index. Windows 0, 1 and 3 play inside the
    // layout and 2 is idle, so three entries are expected, in window order. The typed name is not
    // used.
    m_module.Playing("D1", 0, 1000);
    m_module.Playing("D1", 1, 1001);
    m_module.Playing("D2", 0, 1003);
    m_module.Playing("D2", 1, 1050); // beyond the layout
    m_chooser.Setup(1, 0, nullptr, L"typed");
    Show();
    Radio(IDC_FAV_SHOW_WND);
    Ok();
    EXPECT_EQ(TopNames(), (std::vector<std::string>{"A", "X", "Odd", "Other", "Gate 1", "Gate 2", "Yard DVR 1"}));
    EXPECT_FALSE(Shown());
}

TEST_F(ProbeFolderChooser, AllWindowsMeansAllHundred)
{
    // Index 57 is outside the layout shown on screen but inside the hundred, so this choice has to
    // find it.
    m_module.Playing("D2", 1, 1057);
    m_module.windows[1060] = {CFakeDorvan::Entry("D1", 2, 1060, 0, 1)}; // idle: adds nothing
    m_chooser.Setup(1, 0, nullptr, L"");
    Show();
    Radio(IDC_FAV_ALL_WND);
    Ok();
    EXPECT_EQ(TopNames(), (std::vector<std::string>{"A", "X", "Odd", "Other", "Yard DVR 2"}));
}

TEST_F(ProbeFolderChooser, TheSingleWindowFlagNarrowsShownWindows)
{
    m_module.Playing("D1", 0, 1002);
    m_module.Playing("D1", 1, 1003);
    // With the single flag set, just the first visible window counts: index 2 is window 1002,
    // which gives Gate 1, while Gate 2 in the next window is left out.
    m_view.firstVisible = 2;
    m_view.single = 1;
    m_chooser.Setup(1, 0, nullptr, L"");
    Show();
    Radio(IDC_FAV_SHOW_WND);
    Ok();
    EXPECT_EQ(TopNames(), (std::vector<std::string>{"A", "X", "Odd", "Other", "Gate 1"}));
}

TEST_F(ProbeFolderChooser, TheCurrentWindowTakesTheTypedNameUnlessItPlaysACamera)
{
    m_module.Playing("D1", 2, 1001);
    // Index 1 is window 1001, where D1 plays channel 2; the entry takes device and channel from
    // the window and its name from the box.
    m_view.current = 1;
    m_chooser.Setup(1, 0, nullptr, L"Gate 3");
    Show();
    Name(L"My view");
    Ok();
    const XMLFavorite* mine = AsEntry(m_favorites.GetDocument().FindByName("My view"));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->favtype, 5);
    EXPECT_EQ(mine->chlnum, 2);

    m_module.Playing("C1", 0, 1002);
    m_view.current = 2;
    // OK has hidden the chooser, so it is set up and shown again for the second case.
    m_chooser.Setup(1, 0, nullptr, L"Lobby");
    Show();
    Name(L"Typed");
    Ok();
    EXPECT_EQ(m_favorites.GetDocument().FindByName("Typed"), nullptr);
    const XMLFavorite* lobby = AsEntry(m_favorites.GetDocument().FindByName("Lobby"));
    ASSERT_NE(lobby, nullptr) << "a camera's window adds the device under its own name";
    EXPECT_EQ(lobby->favtype, 4);
    EXPECT_STREQ(lobby->id, "C1");
}
