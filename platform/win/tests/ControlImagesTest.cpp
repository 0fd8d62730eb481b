// Icons of image lists in the tree and the report list, the tree's custom draw
// and its drag image; a selected row keeps its images over the selection.

#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ImageList.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/TreeCtrl.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/Edit.h"
#include "platform/win/tests/ControlParent.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

namespace {

// Trees and report lists are drawn with an image list of three plain squares, grabbed as pixels
// and searched along one horizontal line of a row. Each square has its own pure colour, so finding
// a colour tells which image was drawn there. The fixtures create the parent window and the image
// list before a test makes its control. The parameterised tests repeat the search for rows with
// different styles, selection and focus, and also look for the selection colour on the same line.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Three 16x16 images: red, green, blue.
void FillList(CImageList& list)
{
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32, 3, 1));
    // The order fixes the indices used by the tests: red is 0, green is 1, blue is 2.
    for (COLORREF c : {kRed, kGreen, kBlue}) {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        CBitmap bitmap;
        bitmap.Attach(kavo::win::CreateBitmapFromImage(image));
        ASSERT_GE(list.Add(&bitmap, nullptr), 0);
    }
}

// Searches the half-open range from x0 to x1; a negative x1 stands for the image's width. One
// pixel of exactly the given colour is enough, so blended edge pixels do not count, and an empty
// range gives false.
bool RowHas(const kavo::test::CGrabbedImage& image, int y, COLORREF c, int x0 = 0, int x1 = -1)
{
    for (int x = x0; x < (x1 < 0 ? image.width : x1); ++x)
        if (image.Pixel(x, y) == c)
            return true;
    return false;
}

// A report list grabbed with the places of its first row: the row, its
// icon, the icon of sub-item 1, and the line through the icons' middle.
struct RowGrab
{
    kavo::test::CGrabbedImage image;
    RECT bounds{};
    RECT icon{};
    CRect sub;
    int y = 0;
};

// Needs an item 0 and a column 1. The rectangles are in the list's client coordinates and are used
// directly as pixel positions in the grabbed image.
RowGrab GrabFirstRow(CListCtrl& list)
{
    RowGrab row;
    list.GetItemRect(0, &row.bounds, LVIR_BOUNDS);
    list.GetItemRect(0, &row.icon, LVIR_ICON);
    list.GetSubItemRect(0, 1, LVIR_ICON, row.sub);
    row.image = kavo::test::Grab(list.GetSafeHwnd());
    // For an icon from 20 to 36 this is 28, a line that crosses the square well away from its
    // edges.
    row.y = (row.icon.top + row.icon.bottom) / 2;
    return row;
}

class ControlImagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.Make());
        FillList(m_images);
    }
    CControlParent m_parent;
    // The tests' controls are locals, so they are gone before this list that they draw from.
    CImageList m_images;
};

} // namespace

TEST_F(ControlImagesTest, TreeDrawsNormalAndSelectedImages)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_SHOWSELALWAYS, CRect(0, 0, 200, 100), &m_parent, 61));
    tree.SetImageList(&m_images, TVSIL_NORMAL);
    // The arguments are the normal and the selected image. Item a would go from red to green, item
    // b from blue to green, so green without blue in b's row proves the switch.
    const HTREEITEM a = tree.InsertItem(L"a", 0, 1);
    const HTREEITEM b = tree.InsertItem(L"b", 2, 1);
    tree.SelectItem(b);
    RECT ra{}, rb{};
    tree.GetItemRect(a, &ra, FALSE);
    tree.GetItemRect(b, &rb, FALSE);
    const auto image = kavo::test::Grab(tree.GetSafeHwnd());
    const int ya = (ra.top + ra.bottom) / 2, yb = (rb.top + rb.bottom) / 2;
    // Only the first 24 pixels are searched, the part of the row where the image sits.
    EXPECT_TRUE(RowHas(image, ya, kRed, 0, 24)) << "unselected: the normal image";
    EXPECT_TRUE(RowHas(image, yb, kGreen, 0, 24)) << "selected: the selected image";
    EXPECT_FALSE(RowHas(image, yb, kBlue, 0, 24));

    // The caller owns the list that comes back, so it is held in a unique_ptr.
    std::unique_ptr<CImageList> drag(tree.CreateDragImage(a));
    ASSERT_TRUE(drag);
    int cx = 0, cy = 0;
    drag->GetIconSize(&cx, &cy);
    EXPECT_GT(cx, 16) << "icon and label";
    // The drag image is as high as the item's row.
    EXPECT_EQ(cy, ra.bottom - ra.top);
    EXPECT_EQ(tree.CreateDragImage(HTREEITEM()), nullptr);
}

TEST_F(ControlImagesTest, TreeCustomDrawColoursSkipsAndPaintsRows)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &m_parent, 62));
    // Full block characters fill their cells, so the text has pixels of the pure colour even when
    // its edges are smoothed.
    const HTREEITEM first = tree.InsertItem(L"\u2588\u2588\u2588\u2588");
    const HTREEITEM second = tree.InsertItem(L"\u2588\u2588\u2588\u2588");
    const HTREEITEM third = tree.InsertItem(L"\u2588\u2588\u2588\u2588");
    std::vector<DWORD> stages;
    // The return value goes back to the tree as its answer to the notification and steers the
    // drawing.
    m_parent.onNotify = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code != NM_CUSTOMDRAW)
            return 0;
        auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(hdr);
        stages.push_back(cd->nmcd.dwDrawStage);
        // Without this answer the tree would not ask about the single items, and the branches
        // below would not run.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        // For item stages dwItemSpec carries the item's handle, which is rebuilt here to compare
        // it with the inserted ones.
        const HTREEITEM item = HTREEITEM::FromValue(static_cast<std::uint32_t>(cd->nmcd.dwItemSpec));
        if (item == first) {
            // Only the colour is changed; the tree still draws the row itself, now with this text
            // colour.
            cd->clrText = kRed;
        } else if (item == second) {
            // The parent paints the row itself.
            CDC::FromHandle(cd->nmcd.hdc)->FillSolidRect(&cd->nmcd.rc, kBlue);
            // Keeps the tree from drawing its own row over the blue fill.
            return CDRF_SKIPDEFAULT;
        }
        return CDRF_DODEFAULT;
    };
    RECT r1{}, r2{}, r3{};
    tree.GetItemRect(first, &r1, FALSE);
    tree.GetItemRect(second, &r2, FALSE);
    tree.GetItemRect(third, &r3, FALSE);
    const auto image = kavo::test::Grab(tree.GetSafeHwnd());
    EXPECT_TRUE(RowHas(image, (r1.top + r1.bottom) / 2, kRed)) << "text in the colour the parent chose";
    EXPECT_EQ(image.Pixel(150, (r2.top + r2.bottom) / 2), kBlue) << "the parent's own painting stays";
    // The colour set for the first row must not carry over to a later one.
    EXPECT_FALSE(RowHas(image, (r3.top + r3.bottom) / 2, kRed));
    // One stage for the whole control and one for each of the three items. More are allowed, since
    // a further paint adds its own.
    ASSERT_GE(stages.size(), 4u);
    EXPECT_EQ(stages[0], CDDS_PREPAINT);
    EXPECT_EQ(stages[1], CDDS_ITEMPREPAINT);
}

TEST_F(ControlImagesTest, ReportListDrawsItemAndSubItemImages)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 120), &m_parent, 63));
    // Sub-items show images only with this extended style.
    list.SetExtendedStyle(LVS_EX_SUBITEMIMAGES);
    list.SetImageList(&m_images, LVSIL_SMALL);
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, L"State", LVCFMT_LEFT, 100);
    list.InsertItem(0, L"cam", 0);
    // The mask names the image alone, so the null text is ignored; image 2 is the blue one.
    list.SetItem(0, 1, LVIF_IMAGE, nullptr, 2, 0, 0, 0);
    const RowGrab row = GrabFirstRow(list);
    EXPECT_TRUE(RowHas(row.image, row.y, kRed, row.icon.left, row.icon.right)) << "the item's image";
    EXPECT_TRUE(RowHas(row.image, row.y, kBlue, row.sub.left, row.sub.right)) << "the sub-item's image";
}

// With sub-item images, a centred sub-item that has no image centres its text in the whole cell.
TEST_F(ControlImagesTest, CentredSubItemWithoutAnImageCentresItsTextInTheCell)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 120), &m_parent, 64));
    list.SetExtendedStyle(LVS_EX_SUBITEMIMAGES);
    list.SetImageList(&m_images, LVSIL_SMALL);
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
    // Room wrongly kept for a 16 pixel image would push the text about 8 pixels off centre, well
    // beyond the tolerance of 2 below.
    list.InsertColumn(1, L"1", LVCFMT_CENTER, 40);
    list.InsertItem(0, L"cam", 0);
    list.SetItemText(0, 1, L"8");
    CRect cell;
    list.GetSubItemRect(0, 1, LVIR_BOUNDS, cell);
    const auto image = kavo::test::Grab(list.GetSafeHwnd());
    // The two limits start crossed over. If no dark pixel is found they stay that way, and the
    // ASSERT_LE after the loop reports missing text.
    int inkLeft = cell.right;
    int inkRight = cell.left;
    // The outermost pixels are left out so that a line along the cell's border is not taken for
    // text.
    for (int y = cell.top + 1; y < cell.bottom - 1; ++y)
        for (int x = cell.left + 1; x < cell.right - 2; ++x) {
            const COLORREF c = image.Pixel(x, y);
            // Dark in all three channels counts as ink; this relies on dark text over a light
            // background.
            if (GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
        }
    ASSERT_LE(inkLeft, inkRight) << "the text is drawn";
    EXPECT_NEAR((inkLeft + inkRight) / 2, cell.CenterPoint().x, 2);
}

namespace {

// Reads the active colour group whatever the focus is, so the unfocused cases also compare with
// active colours.
COLORREF PaletteColour(QPalette::ColorRole role)
{
    const QColor c = QApplication::palette().color(QPalette::Active, role);
    return RGB(c.red(), c.green(), c.blue());
}

// A row as the user leaves it: selected or not, with the keyboard in its
// control or in an edit beside it.
struct SelectedRowCase
{
    // Becomes part of the test's name, so it must be unique within its table and hold only
    // letters, digits or underscores.
    const char* name;
    DWORD style;
    DWORD exStyle; // of the list; the tree takes TVS_FULLROWSELECT in style
    bool selected;
    bool focused;
    // The selection shows: in the highlight with the focus, in the button face without it.
    bool selectionShown;
};

// Holds what the list and the tree tests share. A test creates its control, calls Focus, grabs the
// image and then calls ExpectSelection; a grab before Focus would show the wrong selection colour.
class SelectedRowImagesTest : public ::testing::TestWithParam<SelectedRowCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.Make());
        // Takes the keyboard in the unfocused cases. It starts at y 250, below the tested
        // controls, which end at 120 or sooner.
        ASSERT_TRUE(m_other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 250, 100, 280), &m_parent, 60));
        m_parent.SetForegroundWindow();
        FillList(m_images);
    }

    // The assertion at the end returns from this method only, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void Focus(CWnd& control)
    {
        if (GetParam().focused)
            control.SetFocus();
        else
            m_other.SetFocus();
        kavo::test::PumpEvents();
        // Checks both directions: the control has the focus when the case asks for it and lacks it
        // otherwise.
        ASSERT_EQ(::GetFocus() == control.GetSafeHwnd(), GetParam().focused);
    }

    // The selection's colour drawn somewhere along the row exactly when it shows.
    void ExpectSelection(const kavo::test::CGrabbedImage& image, int y)
    {
        const COLORREF fill = PaletteColour(GetParam().focused ? QPalette::Highlight : QPalette::Button);
        // Also fails when the colour appears though it should not, as in a selected row without
        // focus whose style hides the selection.
        EXPECT_EQ(RowHas(image, y, fill), GetParam().selectionShown);
    }

    CControlParent m_parent;
    CEdit m_other;
    CImageList m_images;
};

using SelectedListRowTest = SelectedRowImagesTest;
using SelectedTreeRowTest = SelectedRowImagesTest;

constexpr DWORD kFullRow = LVS_EX_FULLROWSELECT;

// Without focus, LVS_SHOWSELALWAYS decides the last value: FullRowUnfocusedHidden lacks it and
// expects no selection colour, though its row is selected.
constexpr SelectedRowCase kListRows[] = {
    {"FullRowFocused", 0, kFullRow, true, true, true},
    {"FullRowUnfocusedShowSelAlways", LVS_SHOWSELALWAYS, kFullRow, true, false, true},
    {"FullRowUnfocusedHidden", 0, kFullRow, true, false, false},
    {"FullRowNotSelected", LVS_SHOWSELALWAYS, kFullRow, false, true, false},
    {"LabelFocused", 0, 0, true, true, true},
    {"LabelUnfocusedShowSelAlways", LVS_SHOWSELALWAYS, 0, true, false, true},
    {"FullRowCheckBoxFocused", 0, kFullRow | LVS_EX_CHECKBOXES, true, true, true},
};

// Full-row selection is an ordinary style of the tree, so exStyle stays 0 here.
constexpr SelectedRowCase kTreeRows[] = {
    {"FullRowFocused", TVS_FULLROWSELECT, 0, true, true, true},
    {"FullRowUnfocusedShowSelAlways", TVS_FULLROWSELECT | TVS_SHOWSELALWAYS, 0, true, false, true},
    {"FullRowUnfocusedHidden", TVS_FULLROWSELECT, 0, true, false, false},
    {"LabelFocused", TVS_HASLINES | TVS_HASBUTTONS, 0, true, true, true},
    {"LabelUnfocusedShowSelAlways", TVS_SHOWSELALWAYS, 0, true, false, true},
    {"NotSelected", TVS_FULLROWSELECT | TVS_SHOWSELALWAYS, 0, false, true, false},
};

// GoogleTest finds this by the argument's namespace and prints the case's name in failures instead
// of its raw bytes.
void PrintTo(const SelectedRowCase& c, std::ostream* os)
{
    *os << c.name;
}

// Gives names such as Rows/SelectedListRowTest.ImagesStayOverTheSelection/LabelFocused in place of
// a bare index.
std::string CaseName(const ::testing::TestParamInfo<SelectedRowCase>& info)
{
    return info.param.name;
}

} // namespace

// The item's image (red), a sub-item's (green) and the state image (blue: state
// 3 is image 2), or the check box, are drawn over the row's selection.
TEST_P(SelectedListRowTest, ImagesStayOverTheSelection)
{
    const SelectedRowCase& c = GetParam();
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | c.style, CRect(0, 0, 300, 120), &m_parent, 65));
    list.SetExtendedStyle(c.exStyle | LVS_EX_SUBITEMIMAGES);
    list.SetImageList(&m_images, LVSIL_SMALL);
    const bool checkBoxes = (c.exStyle & LVS_EX_CHECKBOXES) != 0;
    // The check box style brings its own state images, and setting a state list here would replace
    // them.
    if (!checkBoxes)
        list.SetImageList(&m_images, LVSIL_STATE);
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, L"State", LVCFMT_LEFT, 100);
    list.InsertItem(0, L"cam", 0);
    list.SetItem(0, 1, LVIF_IMAGE, nullptr, 1, 0, 0, 0);
    // With check boxes, state 1 is the unchecked box. The mask limits the change to the state
    // image bits, so selection and focus are left alone.
    list.SetItemState(0, INDEXTOSTATEIMAGEMASK(checkBoxes ? 1 : 3), LVIS_STATEIMAGEMASK);
    if (c.selected)
        list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_NO_FATAL_FAILURE(Focus(list));
    const RowGrab row = GrabFirstRow(list);
    EXPECT_TRUE(RowHas(row.image, row.y, kRed, row.icon.left, row.icon.right)) << "the item's image";
    EXPECT_TRUE(RowHas(row.image, row.y, kGreen, row.sub.left, row.sub.right)) << "the sub-item's image";
    // The inside of the box has the base colour. Finding it left of the icon in a selected full
    // row shows that the highlight did not cover the box.
    if (checkBoxes)
        EXPECT_TRUE(RowHas(row.image, row.y, PaletteColour(QPalette::Base), row.bounds.left, row.icon.left))
            << "the check box";
    else
        EXPECT_TRUE(RowHas(row.image, row.y, kBlue, row.bounds.left, row.icon.left)) << "the state image";
    ExpectSelection(row.image, row.y);
}

INSTANTIATE_TEST_SUITE_P(Rows, SelectedListRowTest, ::testing::ValuesIn(kListRows), CaseName);

// The item's image (red) and its state image (blue: state 2 is image 2) are
// drawn over the row's selection.
TEST_P(SelectedTreeRowTest, ImagesStayOverTheSelection)
{
    const SelectedRowCase& c = GetParam();
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | c.style, CRect(0, 0, 200, 100), &m_parent, 66));
    tree.SetImageList(&m_images, TVSIL_NORMAL);
    tree.SetImageList(&m_images, TVSIL_STATE);
    const HTREEITEM root = tree.InsertItem(L"site", 0, 0);
    const HTREEITEM item = tree.InsertItem(L"cam", 0, 0, root);
    // The child has a rectangle and is drawn only while its parent is expanded; otherwise the
    // GetItemRect assertion below fails.
    tree.Expand(root, TVE_EXPAND);
    tree.SetItemState(item, INDEXTOSTATEIMAGEMASK(2), TVIS_STATEIMAGEMASK);
    // In the unselected case the root takes the selection, so the highlight belongs to another row
    // than the one examined.
    tree.SelectItem(c.selected ? item : root);
    ASSERT_NO_FATAL_FAILURE(Focus(tree));
    RECT label{};
    ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
    const auto image = kavo::test::Grab(tree.GetSafeHwnd());
    const int y = (label.top + label.bottom) / 2;
    // The image lies just left of the label and the state image left of that. With a label at 60,
    // red is searched from 41 to 60 and blue from 25 to 41.
    const int iconLeft = label.left - 19;
    EXPECT_TRUE(RowHas(image, y, kRed, iconLeft, label.left)) << "the item's image";
    EXPECT_TRUE(RowHas(image, y, kBlue, iconLeft - 16, iconLeft)) << "the state image";
    ExpectSelection(image, y);
}

INSTANTIATE_TEST_SUITE_P(Rows, SelectedTreeRowTest, ::testing::ValuesIn(kTreeRows), CaseName);
