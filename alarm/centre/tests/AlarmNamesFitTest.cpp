// The alarm centre and its task editor on the whole default platform, in
// English and in Chinese: a name the device grid, a tile or the editor's tree
// cuts is shown whole in its tip. The world file's names are the longest an
// operator meets.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "alarm/centre/AlarmShowBtn.h"
#include "alarm/engine/ConfigAlarmDlg.h"
#include "core/language/InitLanguage.h"
#include "testsupport/ShippedLanguage.h"
#include "core/roles/AlarmCentreApp.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/win/CodePage.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Dc.h"
#include "res/resource.h"

#include <algorithm>


namespace alarmcentretest {
namespace {

class CNamesFitApp : public CTreeTestApp, public IAlarmCentreApp
{
public:
    bool IsDefendOn() const override { return true; }
    bool IsAlarmSwitchOn() const override { return false; }
};

std::string Utf8(const CString& text)
{
    return kavo::ToNarrow(std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength())), CP_UTF8);
}

// The width a text takes in a window's font.
int TextWidth(CWnd& window, const CString& text)
{
    CClientDC dc(&window);
    CFont* old = window.GetFont() ? dc.SelectObject(window.GetFont()) : nullptr;
    const int width = dc.GetTextExtent(text).cx;
    if (old)
        dc.SelectObject(old);
    return width;
}

// A cell's or a tile line's text stands this far in from each side.
constexpr int kTextInset = 6;

class AlarmNamesFit : public AlarmCentreFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        UseShippedLanguage(GetParam());
        // The fixture's set-up on the default world in place of its small one.
        Start(DefaultWorld());
        m_app.allRights = true;
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    void TearDown() override
    {
        AlarmCentreFixture::TearDown();
        CInitLanguage::DeleteInstance();
    }

    // Every name and type cell of the grid that its column cuts: its tip is its whole text.
    void ExpectCutCellsTipped(const char* view)
    {
        CListCtrl& grid = m_dlg.m_deviceGrid;
        ASSERT_GT(grid.GetItemCount(), 0) << view;
        for (int column = 0; column <= 1; ++column) {
            const int room = grid.GetColumnWidth(column) - 2 * kTextInset;
            for (int row = 0; row < grid.GetItemCount(); ++row) {
                const CString text = grid.GetItemText(row, column);
                if (text.IsEmpty() || TextWidth(grid, text) <= room)
                    continue;
                ++m_cut;
                EXPECT_EQ(m_dlg.GetCellTipText(row, column), text)
                    << view << ": \"" << Utf8(text) << "\" is cut in row " << row << " and its tip does not show it";
            }
        }
    }

    CNamesFitApp m_app;
    int m_cut = 0;
};

TEST_P(AlarmNamesFit, GridCellsTheirColumnsCutShowTheirWholeTextAsTip)
{
    ExpectCutCellsTipped("devices");
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    ExpectCutCellsTipped("alarm hosts");
    EXPECT_GT(m_cut, 0) << "the world's longest names no longer test anything";
}

// The window lists (a window manager's, the desktop's task bar) name the
// alarm centre by its title (before, it had none, and they showed the
// program's name).
TEST_P(AlarmNamesFit, TheWindowIsTitledAlarmCentre)
{
    CString title;
    m_dlg.GetWindowText(title);
    EXPECT_EQ(title, CString(GetParam() == 1 ? L"\u62a5\u8b66\u4e2d\u5fc3" : L"Alarm Centre"));
}

// The tiles are as wide as their longest line: the names stand whole on the
// devices' and the alarm hosts' tiles (before, a cell of 90 pixels cut
// "Warehouse..." and "Perimeter ...", whole only in their tips).
TEST_P(AlarmNamesFit, TileLinesStandWholeOnTheirTiles)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOnCommand);
    const auto shownTiles = [this] {
        std::vector<CAlarmShowBtn*> tiles;
        for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
            for (auto& [key, cell] : row.cells)
                if (cell.tile && cell.tile->IsWindowVisible())
                    tiles.push_back(cell.tile);
        return tiles;
    };
    const auto expectWhole = [this](const char* view, const std::vector<CAlarmShowBtn*>& tiles) {
        ASSERT_FALSE(tiles.empty()) << view;
        for (CAlarmShowBtn* tile : tiles) {
            CRect client;
            tile->GetClientRect(&client);
            const int room = client.Width() - 2 * kTextInset;
            for (const CString* line : {&tile->m_first, &tile->m_second, &tile->m_third})
                EXPECT_LE(TextWidth(*tile, *line), room)
                    << view << ": \"" << Utf8(*line) << "\" is cut on its tile, " << client.Width() << " wide";
        }
    };
    // The head tiles of the first page, and the member tiles of a recorder's group.
    shownTiles().back()->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    expectWhole("devices", shownTiles());
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    expectWhole("alarm hosts", shownTiles());
}

TEST_P(AlarmNamesFit, TaskEditorTreeNamesItCutsStandWholeInTheirTips)
{
    CConfigAlarmDlg editor;
    ASSERT_TRUE(editor.Create(CConfigAlarmDlg::IDD, nullptr));
    editor.ShowWindow(SW_SHOW);
    auto* tree = static_cast<CTreeCtrl*>(editor.GetDlgItem(IDC_CFGALARM_TREE));
    ASSERT_NE(tree, nullptr);
    std::vector<HTREEITEM> items;
    for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextItem(item, TVGN_NEXTVISIBLE)) {
        tree->Expand(item, TVE_EXPAND);
        items.push_back(item);
    }
    ASSERT_GT(items.size(), 1u);
    for (HTREEITEM item : items) {
        tree->EnsureVisible(item);
        CRect label;
        ASSERT_TRUE(tree->GetItemRect(item, &label, TRUE));
        // Cut: the label runs past the view, whose right edge the vertical bar takes.
        UINT flags = 0;
        tree->HitTest(CPoint(label.right - 1, label.CenterPoint().y), &flags);
        if (label.left >= 0 && !(flags & TVHT_TORIGHT))
            continue;
        const CString name = tree->GetItemText(item);
        CString tip = kavo::test::HoverTip(tree->GetSafeHwnd(), {std::max<LONG>(label.left, 0) + 2, label.CenterPoint().y});
        // A device's information tip breaks its lines to the length of its IP line.
        tip.Remove(L'\r');
        tip.Remove(L'\n');
        EXPECT_NE(tip.Find(name), -1) << "\"" << Utf8(name) << "\" is cut in the task editor's tree and its tip \""
                                      << Utf8(tip) << "\" does not show it";
    }
    editor.DestroyWindow();
}

// The device-class tabs' words, drawn in the skinned buttons' font, keep
// clear of their tab's edges (before, "iDms Units" ran into its tab's right
// edge while "Devices" had room to spare).
TEST_P(AlarmNamesFit, DeviceClassTabsHoldTheirWordsClearOfTheirEdges)
{
    // Clear of the tab's frame line, with a gap on each side.
    constexpr int kClear = 6;
    for (const UINT id : {1197u, 1198u, 5073u}) {
        auto* tab = dynamic_cast<CxSkinButton*>(CWnd::FromHandlePermanent(m_dlg.GetDlgItem(id)->GetSafeHwnd()));
        ASSERT_NE(tab, nullptr) << id;
        CRect client;
        tab->GetClientRect(&client);
        CClientDC dc(tab);
        dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
        const int needed = dc.GetTextExtent(tab->m_strCaption).cx;
        EXPECT_LE(needed, client.Width() - 2 * kClear)
            << "\"" << Utf8(tab->m_strCaption) << "\" needs " << needed << " px in a tab " << client.Width() << " wide";
    }
}

// The alarm list's filter tabs draw their words inside their edges: a word
// wider than its tab (English "Disconnect") is drawn smaller, never into the
// tab's frame.
TEST_P(AlarmNamesFit, FilterTabsDrawTheirWordsInsideTheirEdges)
{
    // The tab's frame line and a pixel of gap on each side stay clear.
    constexpr int kClear = 2;
    for (const UINT id : {1173u, 1180u, 1174u, 1177u, 1175u, 1176u, 1179u, 1178u}) {
        auto* tab = dynamic_cast<CxSkinButton*>(CWnd::FromHandlePermanent(m_dlg.GetDlgItem(id)->GetSafeHwnd()));
        ASSERT_NE(tab, nullptr) << id;
        const CString word = tab->m_strCaption;
        ASSERT_FALSE(word.IsEmpty()) << id;
        const kavo::test::CGrabbedImage drawn = kavo::test::Grab(tab->GetSafeHwnd());
        tab->m_strCaption.Empty();
        const kavo::test::CGrabbedImage bare = kavo::test::Grab(tab->GetSafeHwnd());
        tab->m_strCaption = word;
        int left = drawn.width;
        int right = -1;
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x)
                if (drawn.Pixel(x, y) != bare.Pixel(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "\"" << Utf8(word) << "\" is not drawn";
        EXPECT_GE(left, kClear) << "\"" << Utf8(word) << "\" runs into its tab's left edge";
        EXPECT_LT(right, drawn.width - kClear) << "\"" << Utf8(word) << "\" runs into its tab's right edge";
    }
}

// The "iDmsDev" class tab, disabled as the window makes it, looks disabled:
// its skin gives it the same picture as its enabled neighbours, so it is
// drawn greyed, with its word in grey.
TEST_P(AlarmNamesFit, TheDisabledIdmsClassTabLooksDisabled)
{
    CWnd* tab = m_dlg.GetDlgItem(5073);
    ASSERT_NE(tab, nullptr);
    ASSERT_FALSE(tab->IsWindowEnabled());
    // Whether every pixel is a grey level (equal channels).
    const auto allGrey = [](const kavo::test::CGrabbedImage& image) {
        for (const COLORREF pixel : image.pixels)
            if (GetRValue(pixel) != GetGValue(pixel) || GetGValue(pixel) != GetBValue(pixel))
                return false;
        return true;
    };
    const kavo::test::CGrabbedImage disabled = kavo::test::Grab(tab->GetSafeHwnd());
    tab->EnableWindow(TRUE);
    const kavo::test::CGrabbedImage enabled = kavo::test::Grab(tab->GetSafeHwnd());
    tab->EnableWindow(FALSE);
    EXPECT_FALSE(allGrey(enabled)) << "the skin's tab picture is tinted";
    EXPECT_TRUE(allGrey(disabled)) << "the disabled tab is drawn as its enabled neighbours are";
}

// A name of up to ten letters ("Gate DVR 9", "North Gate") stands whole on its
// tile; only longer ones end in dots and go to the tip.
TEST_P(AlarmNamesFit, TileLinesOfTenLettersStandWhole)
{
    constexpr int kShortLine = 10;
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOnCommand);
    int shortLines = 0;
    for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows) {
        for (auto& [key, cell] : row.cells) {
            if (!cell.tile || !cell.tile->IsWindowVisible())
                continue;
            CRect client;
            cell.tile->GetClientRect(&client);
            for (const CString* line : {&cell.tile->m_first, &cell.tile->m_second, &cell.tile->m_third}) {
                if (line->IsEmpty() || line->GetLength() > kShortLine)
                    continue;
                ++shortLines;
                EXPECT_LE(TextWidth(*cell.tile, *line), client.Width() - 2 * kTextInset)
                    << "\"" << Utf8(*line) << "\" is cut on a tile " << client.Width() << " wide";
            }
        }
    }
    EXPECT_GT(shortLines, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, AlarmNamesFit, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 1 ? "Chinese" : "English");
                         });

} // namespace
} // namespace alarmcentretest
