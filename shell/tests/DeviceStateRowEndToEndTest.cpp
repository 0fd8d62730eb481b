// The device state list as the operator opens it from the panel's button: a
// click selects the recorder's row, and the selected row still shows the
// recorder's image and the images of its alarm inputs over the selection.

#include "shell/tests/PanelFixture.h"

#include "shell/tests/GrabbedBmp.h"

#include "core/roles/WindowSlots.h"
#include "liveview/ManageDlg.h"
#include "organisation/state/DeviceState.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ImageList.h"
#include "res/resource.h"
#include "shell/KavoVideoMonitorApp.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kavo::test;

namespace {

constexpr int kIconSize = 16;

struct tagInk
{
    int x;
    int y;
    COLORREF colour;
};

// The pixels an image of the list draws alike over black and over white.
std::vector<tagInk> OpaquePixels(CImageList& images, int index)
{
    COLORREF drawn[2][kIconSize][kIconSize] = {};
    for (int pass = 0; pass < 2; ++pass) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, kIconSize, kIconSize);
        CBitmap* old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, kIconSize, kIconSize, pass == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
        images.Draw(&dc, index, CPoint(0, 0), ILD_NORMAL);
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x)
                drawn[pass][y][x] = dc.GetPixel(x, y);
        // GDI does not delete a bitmap that is still selected, and the bitmap is destroyed before
        // its device context, so the old one goes back first.
        dc.SelectObject(old);
    }
    std::vector<tagInk> ink;
    // A pixel the image leaves clear reads black in the first pass and white in the second, so it
    // drops out. Positions are kept relative to the image's top left corner.
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x)
            if (drawn[0][y][x] == drawn[1][y][x])
                ink.push_back({x, y, drawn[0][y][x]});
    return ink;
}

// The image lies whole somewhere in the cell of the grabbed list.
bool ShowsImage(const CGrabbedImage& grab, const std::vector<tagInk>& ink, const CRect& cell)
{
    // The image may start up to one pixel outside the cell on each side. A cell from 20 to 38 is
    // tried at tops 19 to 23; one under 14 pixels high or wide gives no position, and the answer
    // is false.
    for (int top = cell.top - 1; top <= cell.bottom - kIconSize + 1; ++top)
        for (int left = cell.left - 1; left <= cell.right - kIconSize + 1; ++left) {
            bool all = true;
            for (const tagInk& p : ink) {
                const int x = left + p.x;
                const int y = top + p.y;
                // The bounds are tested before the pixel is read, because the slack around the
                // cell can reach past the edge of the grab.
                if (x < 0 || y < 0 || x >= grab.width || y >= grab.height || grab.Pixel(x, y) != p.colour) {
                    all = false;
                    break;
                }
            }
            // With no ink at all the first position would match, so the caller has to make sure
            // there is enough of it.
            if (all)
                return true;
        }
    return false;
}

class DeviceStateRowEndToEnd : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
    }

    void TearDown() override
    {
        ClosePanel();
        PanelFixture::TearDown();
    }

    // An assertion leaves only this function, so the caller wraps the call to stop the test as
    // well.
    void LogInAsOperator()
    {
        ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator"), IDOK);
        Answer();
    }
};

} // namespace

TEST_F(DeviceStateRowEndToEnd, AClickedRecordersRowKeepsItsImagesOverTheSelection)
{
    // Gate with two alarm inputs: its first row shows the recorder and both inputs.
    tagSimDevice gate = *DorvanWorld()->FindDevice("D1");
    gate.alarmInputs = {{0, "Input 1"}, {1, "Input 2"}};
    // The altered copy goes back into the world before the login, so what is loaded from then on
    // has both inputs.
    DorvanWorld()->SetDevice(gate);
    ASSERT_NO_FATAL_FAILURE(LogInAsOperator());

    CWnd* stateButton = m_panel.GetDlgItem(IDC_MANAGE_DEV_STATE);
    ASSERT_NE(stateButton, nullptr);
    ASSERT_TRUE(stateButton->IsWindowVisible());
    Click(stateButton->GetSafeHwnd());
    auto* states = dynamic_cast<CDeviceState*>(m_context->GetWindow(SLOT_DEVICE_STATE));
    ASSERT_NE(states, nullptr);
    ASSERT_TRUE(states->IsWindowVisible());
    CListCtrl& list = states->GetList();
    ASSERT_EQ(list.GetItemText(0, 0), L"Gate");

    CRect type;
    ASSERT_TRUE(list.GetSubItemRect(0, 1, LVIR_BOUNDS, type));
    // The click falls in column 1, which is not among the columns whose images are checked below.
    Click(list.GetSafeHwnd(), type.CenterPoint());
    ASSERT_EQ(list.GetItemState(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));

    const CGrabbedImage grab = Grab(list.GetSafeHwnd());
    SaveArtefact(grab, "DeviceState_SelectedRow.bmp");
    CRect below;
    list.GetSubItemRect(2, 1, LVIR_BOUNDS, below);
    // Compares the same spot of column 1 in the clicked row and in row 2, three pixels in from the
    // right edge. Both row numbers are even, so row colours that alternate could not make the
    // difference.
    EXPECT_NE(grab.Pixel(type.right - 3, type.CenterPoint().y), grab.Pixel(below.right - 3, below.CenterPoint().y))
        << "the selection is drawn across the row";
    CImageList* images = list.GetImageList(LVSIL_SMALL);
    ASSERT_NE(images, nullptr);
    for (int column : {0, 2, 3}) {
        // Zeroed, so the item asked for is row 0.
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iSubItem = column;
        ASSERT_TRUE(list.GetItem(&item));
        ASSERT_GE(item.iImage, 0) << column;
        const std::vector<tagInk> ink = OpaquePixels(*images, item.iImage);
        // Of 256 pixels more than 20 must be opaque: a handful could match the grab by chance.
        ASSERT_GT(ink.size(), 20u) << column;
        CRect icon;
        ASSERT_TRUE(list.GetSubItemRect(0, column, LVIR_ICON, icon));
        EXPECT_TRUE(ShowsImage(grab, ink, icon)) << "the image of column " << column;
    }
}
