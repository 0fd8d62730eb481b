#include "organisation/tests/FavoriteTestWorld.h"

#include "core/language/InitLanguage.h"
#include "platform/win/Dc.h"
#include "platform/win/WinGdi.h"
#include "toolkit/xSkinButton.h"
#include "platform/testing/CaseName.h"

#include <cstdlib>
#include <string>

namespace {

struct tagPageButtonCase
{
    bool favorites;
    UINT id;
    const wchar_t* caption;
    CRect place;
};

// Names the case in test names and failure messages.
void PrintTo(const tagPageButtonCase& c, std::ostream* os)
{
    *os << (c.favorites ? "favourites " : "history ") << kavo::test::Utf8(c.caption);
}

class TreePageSkinTest : public FavoriteFixture, public ::testing::WithParamInterface<tagPageButtonCase>
{
protected:
    CWnd& Page(bool favorites) { return favorites ? static_cast<CWnd&>(m_favorites) : m_history; }

    // The skinned button of that id: the template keeps a hidden plain button
    // of the same id, which GetDlgItem would find first.
    static CxSkinButton* SkinButton(CWnd& page, UINT id)
    {
        for (HWND child = ::GetWindow(page.GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            auto* button = dynamic_cast<CxSkinButton*>(CWnd::FromHandlePermanent(child));
            if (button && ::GetDlgCtrlID(child) == static_cast<int>(id))
                return button;
        }
        return nullptr;
    }
};

// Each page's buttons are placed from its own table and captioned in white.
TEST_P(TreePageSkinTest, ButtonsAreCreatedFromTheirRow)
{
    const tagPageButtonCase& c = GetParam();
    CxSkinButton* button = SkinButton(Page(c.favorites), c.id);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->m_strCaption, LangText(c.caption));
    EXPECT_EQ(button->m_clrCaption, RGB(255, 255, 255));
    CRect place;
    button->GetWindowRect(&place);
    Page(c.favorites).ScreenToClient(&place);
    EXPECT_EQ(place, c.place);
}

// The panel's layout keeps each button's column and moves the row to the
// foot: two pixels higher when the mode flag is set, the history's row two
// above the favourites'.
TEST_P(TreePageSkinTest, LayoutMovesTheButtonsToTheFoot)
{
    const tagPageButtonCase& c = GetParam();
    CxSkinButton* button = SkinButton(Page(c.favorites), c.id);
    ASSERT_NE(button, nullptr);
    for (int modeFlag : {1, 0}) {
        if (c.favorites)
            m_favorites.Layout(100, modeFlag);
        else
            m_history.Layout(100, modeFlag);
        const int top = 100 + (c.favorites ? 442 : 440) + (modeFlag ? 0 : 2);
        CRect place;
        button->GetWindowRect(&place);
        Page(c.favorites).ScreenToClient(&place);
        EXPECT_EQ(place, CRect(c.place.left, top, c.place.right, top + 20)) << modeFlag;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothPages, TreePageSkinTest,
    ::testing::Values(tagPageButtonCase{true, IDC_FAV_CREATE_FOLDER, L"CreatFolder", CRect(0, 502, 65, 522)},
                      tagPageButtonCase{true, IDC_FAV_RENAME, L"Rename", CRect(66, 502, 116, 522)},
                      tagPageButtonCase{true, IDC_FAV_DELETE, L"Delete", CRect(117, 502, 167, 522)},
                      tagPageButtonCase{false, IDC_HISTORY_DELETE, L"Delete", CRect(11, 500, 78, 520)},
                      tagPageButtonCase{false, IDC_HISTORY_CLEAR_ALL, L"ClearAll", CRect(89, 500, 156, 520)}),
                         kavo::test::PrintedName());

// Laid out as in the maximised panel, each button holds its caption in the
// shipped languages, drawn in the stock font as the skinned button draws it.
TEST_P(TreePageSkinTest, LaidOutButtonHoldsItsCaptionInEachLanguage)
{
    const tagPageButtonCase& c = GetParam();
    if (c.favorites)
        m_favorites.Layout(300, 1);
    else
        m_history.Layout(300, 1);
    CxSkinButton* button = SkinButton(Page(c.favorites), c.id);
    ASSERT_NE(button, nullptr);
    CRect place;
    button->GetClientRect(&place);
    for (int code : {2, 1}) {
        CInitLanguage* language = CInitLanguage::GetInstance();
        language->Init(CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/").c_str()));
        language->SetLanguage(code);
        const CString caption = LangText(c.caption);
        CInitLanguage::DeleteInstance();
        CClientDC dc(button);
        dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
        EXPECT_LE(dc.GetTextExtent(caption).cx, place.Width()) << code << " " << kavo::test::Utf8(caption);
    }
}

// Each page's layout gives its tree the full width and a height two pixels
// less when the mode flag is set.
TEST_F(FavoriteFixture, LayoutGivesEachTreeItsHeightByTheModeFlag)
{
    const int h = 100;
    const struct
    {
        bool favorites;
        int modeFlag;
        int height;
    } cases[] = {{true, 1, h + 425}, {true, 0, h + 427}, {false, 1, h + 425}, {false, 0, h + 427}};
    for (const auto& c : cases) {
        CTreeCtrl& tree = c.favorites ? m_favorites.GetTree() : m_history.GetTree();
        if (c.favorites)
            m_favorites.Layout(h, c.modeFlag);
        else
            m_history.Layout(h, c.modeFlag);
        CRect place;
        tree.GetWindowRect(&place);
        (c.favorites ? static_cast<CWnd&>(m_favorites) : m_history).ScreenToClient(&place);
        EXPECT_EQ(place, CRect(0, 0, 167, c.height)) << (c.favorites ? "favourites " : "history ") << c.modeFlag;
    }
}

TEST_F(FavoriteFixture, TreeIconsFollowEachPagesTable)
{
    EXPECT_EQ(m_favorites.GetTree().GetImageList(TVSIL_NORMAL)->GetImageCount(), 8);
    EXPECT_EQ(m_history.GetTree().GetImageList(TVSIL_NORMAL)->GetImageCount(), 12);
}

} // namespace
