// The favourite folder chooser: its switches, the folder chosen, the name
// tests by container and the first playing entry of a window.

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

class FolderChooser : public FavoritePanelWorld
{
protected:
    void SetUp() override
    {
        FavoritePanelWorld::SetUp();
        XMLHistoryFile& doc = m_favorites.GetDocument();
        doc.AddFolder("F", 1);
        doc.AddFolder("Odd", 3)->AddFolder("Below", 1);
        ReloadFavorites();
        ASSERT_TRUE(m_chooser.Create(CSelFavFolderDlg::IDD, &m_parent));
    }
    void TearDown() override
    {
        m_chooser.DestroyWindow();
        FavoritePanelWorld::TearDown();
    }
    CSelFavFolderDlg m_chooser;
};

TEST_F(FolderChooser, SetupNameAndModeSwitches)
{
    struct Case
    {
        int nameEnabled;
        int nodeMode;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{1, 0}, Case{0, 0}}) {
        m_chooser.CheckRadioButton(IDC_FAV_CUR_WND, IDC_FAV_ALL_WND, IDC_FAV_ALL_WND);
        m_chooser.m_folderCombo.SetCurSel(1);
        m_chooser.Setup(c.nameEnabled, c.nodeMode, nullptr, L"given");
        EXPECT_EQ(m_chooser.m_nameEdit.IsWindowEnabled() != FALSE, c.nameEnabled != 0) << c.nameEnabled << c.nodeMode;
        if (c.nameEnabled) {
            CString text;
            m_chooser.m_nameEdit.GetWindowText(text);
            EXPECT_EQ(text, L"given");
        }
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
TEST_F(FolderChooser, NoNameCheckWhenTheNameIsSwitchedOff)
{
    m_chooser.Setup(0, 1, Directory().FindDepartment(2), CString());
    m_chooser.m_folderCombo.SetCurSel(1);
    m_chooser.OnOkClicked();
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
    XMLDirectory* f = AsFolder(m_favorites.GetDocument().FindByName("F"));
    EXPECT_NE(f->FindByName("Yard DVR 1"), nullptr);
    EXPECT_NE(f->FindByName("Yard DVR 2"), nullptr);
}

// With nothing selected in the folder list the node goes to the top level.
TEST_F(FolderChooser, NoFolderSelectedMeansTheTopLevel)
{
    m_chooser.Setup(0, 1, Directory().FindDevice("C1"), CString());
    m_chooser.m_folderCombo.SetCurSel(-1);
    m_chooser.OnOkClicked();
    EXPECT_EQ(m_chooser.m_folder, nullptr);
    EXPECT_NE(m_favorites.GetDocument().FindByName("Lobby"), nullptr);
}

// Of a window's play entries only the first one that plays (state 1) is added.
TEST_F(FolderChooser, FirstPlayingEntryOfAWindowOnly)
{
    m_module.windows[1000] = {CFakeDorvan::Entry("D1", 0, 1000, 0, 1), CFakeDorvan::Entry("D1", 1, 1000, 1, 1),
                              CFakeDorvan::Entry("D1", 2, 1000, 1, 1)};
    m_view.current = 0;
    m_chooser.Setup(1, 0, nullptr, CString());
    m_chooser.CheckRadioButton(IDC_FAV_CUR_WND, IDC_FAV_ALL_WND, IDC_FAV_SHOW_WND);
    m_chooser.OnOtherWnd();
    m_chooser.OnOkClicked();
    XMLHistoryFile& doc = m_favorites.GetDocument();
    EXPECT_EQ(doc.FindByName("Gate 1"), nullptr);
    EXPECT_NE(doc.FindByName("Gate 2"), nullptr);
    EXPECT_EQ(doc.FindByName("Gate 3"), nullptr);
}

// The replace question asks the chosen container only; the length counts characters.
TEST_F(FolderChooser, NameTestsByContainerAndCharacters)
{
    AsFolder(m_favorites.GetDocument().FindByName("F"))->AddFavorite("inner", 2, "D1", FAV_CHANNEL, 3);
    CFLXmlNode* channel = Directory().FindChannel(Directory().FindDevice("D1"), 0);
    struct Case
    {
        int folderItem;
        const wchar_t* name;
        bool asked;
    };
    const Case cases[] = {{0, L"inner", false}, {1, L"inner", true}, {1, L"F", false}, {0, L"F", true}};
    for (const Case& c : cases) {
        // From the live view's current window (nothing plays, so nothing is added), then for a node.
        for (int nodeMode : {0, 1}) {
            const size_t before = m_boxes.MessageBoxes().size();
            m_chooser.Setup(1, nodeMode, nodeMode ? channel : nullptr, L"x");
            m_chooser.m_folderCombo.SetCurSel(c.folderItem);
            m_chooser.m_nameEdit.SetWindowText(c.name);
            m_boxes.QueueMessageBoxAnswer(IDNO);
            m_chooser.OnOkClicked();
            EXPECT_EQ(m_boxes.MessageBoxes().size() - before, c.asked ? 1U : 0U)
                << c.folderItem << " " << kavo::ToNarrow(c.name) << " node mode " << nodeMode;
        }
    }
    const size_t before = m_boxes.MessageBoxes().size();
    const std::wstring wide(63, L'\x4e2d');
    m_chooser.Setup(1, 1, channel, L"x");
    m_chooser.m_nameEdit.SetWindowText(wide.c_str());
    m_chooser.OnOkClicked();
    EXPECT_EQ(m_boxes.MessageBoxes().size(), before) << "63 characters are accepted whatever their bytes";
}

} // namespace
