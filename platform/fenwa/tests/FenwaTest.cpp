/*
 * Builds a host window with two identical lists, registers one of them and compares pixels grabbed
 * from the scroll bars with the scheme's green track and red thumb. The scheme starts with just
 * the two middle pictures, the least that makes the style draw a skinned bar. The module's state
 * outlives a single test, so each teardown clears the registrations and the scheme pointer before
 * the fixture's own scheme is destroyed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>

#include <map>
#include <memory>

#include "platform/fenwa/Fenwa.h"
#include "platform/win/ControlFactory.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/WndAccess.h"

namespace {

constexpr const wchar_t* kListClass = L"FenwaTestList";

BOOL CreateList(CWnd* pWnd, const CREATESTRUCT&)
{
    auto* list = new QListWidget;
    for (int i = 0; i < 12; ++i)
        list->addItem(QStringLiteral("item %1").arg(i));
    // The bar has to be there whether or not the twelve rows fit, since the tests take their
    // pixels from it.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    kavo::win::SetCreatedWidget(pWnd, list);
    return TRUE;
}

// A single opaque colour stays the same however far the piece is stretched, so the tests can
// compare exact pixel values.
HBITMAP Solid(QColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return kavo::win::CreateBitmapFromImage(image);
}

// Answers the parts it was given; the rest are missing.
class CTestScheme : public CSkinScheme
{
public:
    COLORREF GetColor(int) override { return 0; }
    HBRUSH GetColorBrush(int) override { return HBRUSH(); }
    HBITMAP GetPartBitmap(int nPart) override
    {
        auto it = parts.find(nPart);
        return it == parts.end() ? HBITMAP() : it->second;
    }
    HBRUSH GetPartBrush(int) override { return HBRUSH(); }
    int GetOption(int) override { return 0; }

    std::map<int, HBITMAP> parts;
};

class FenwaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The class has to be registered before the two lists are created from it.
        AfxRegisterControlClass(kListClass, CreateList);
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, HWND(), HMENU()));
        ASSERT_TRUE(skinned.Create(kListClass, L"", WS_VISIBLE, CRect(0, 0, 150, 150), &host, 1));
        ASSERT_TRUE(plain.Create(kListClass, L"", WS_VISIBLE, CRect(200, 0, 350, 150), &host, 2));
        scheme.parts[SSP_V_BG_MID] = Solid(Qt::green);
        scheme.parts[SSP_V_TM_MID_NORMAL] = Solid(Qt::red);
        InitSkinDll();
        SetSkinScheme(&scheme);
    }
    void TearDown() override
    {
        // Removing the host also reaches the lists inside it. The result is ignored because a test
        // may have registered nothing or removed it already.
        RemoveSwndProp(host.m_hWnd);
        SetSkinScheme(nullptr);
    }

    static QScrollBar* Bar(CWnd& wnd)
    {
        // The cast holds only for windows created from kListClass, whose widget is a QListWidget.
        return static_cast<QListWidget*>(kavo::win::WidgetOf(&wnd))->verticalScrollBar();
    }
    // Colour in the track just above the lower arrow, and in the thumb near its top
    // (twelve rows in 150 pixels: the thumb at the top covers about half the track).
    static std::pair<QRgb, QRgb> TrackAndThumb(CWnd& wnd)
    {
        QScrollBar* bar = Bar(wnd);
        // Puts the thumb at the top, so that the fixed sample points below fall on the intended
        // pieces.
        bar->setValue(0);
        const QImage shot = bar->grab().toImage();
        // In a bar 150 pixels high the samples lie at y = 126 for the track and y = 40 for the
        // thumb.
        return {shot.pixel(shot.width() / 2, shot.height() - 24), shot.pixel(shot.width() / 2, 40)};
    }

    CTestScheme scheme;
    CWnd host;
    CWnd skinned;
    CWnd plain;
};

TEST_F(FenwaTest, RegisteredControlsDrawTheSchemeParts)
{
    ASSERT_TRUE(SetSwndProp(skinned.m_hWnd, 1, 0));
    EXPECT_EQ(TrackAndThumb(skinned), std::make_pair(QRgb(0xFF00FF00), QRgb(0xFFFF0000)));
    EXPECT_NE(TrackAndThumb(plain).first, QRgb(0xFF00FF00)) << "an unregistered control stays plain";
}

TEST_F(FenwaTest, RemovingTheOwnerUnskinsItsControls)
{
    ASSERT_TRUE(SetSwndProp(skinned.m_hWnd, 1, 0));
    // The host was never registered itself; the list's entry is found because the list is a child
    // of the host.
    EXPECT_TRUE(RemoveSwndProp(host.m_hWnd));
    EXPECT_NE(TrackAndThumb(skinned).first, QRgb(0xFF00FF00));
    EXPECT_FALSE(RemoveSwndProp(host.m_hWnd)) << "nothing left to remove";
}

TEST_F(FenwaTest, MissingPartsOrSchemeFallBackToThePlainBar)
{
    ASSERT_TRUE(SetSwndProp(skinned.m_hWnd, 1, 0));
    // The module is not told of this change. It shows at once because grabbing the bar paints it
    // anew and each paint looks the parts up again.
    scheme.parts.erase(SSP_V_TM_MID_NORMAL);
    EXPECT_NE(TrackAndThumb(skinned).first, QRgb(0xFF00FF00));
    // Puts the part back so that the next check depends on the null scheme alone.
    scheme.parts[SSP_V_TM_MID_NORMAL] = Solid(Qt::red);
    SetSkinScheme(nullptr);
    EXPECT_NE(TrackAndThumb(skinned).first, QRgb(0xFF00FF00));
}

TEST_F(FenwaTest, WindowsWithoutScrollBarsAreRefused)
{
    CWnd bare;
    ASSERT_TRUE(bare.Create(nullptr, L"", WS_VISIBLE, CRect(0, 160, 50, 190), &host, 3));
    // Here the window exists but yields no scroll bars; the next call covers the other refusal, a
    // handle with no widget behind it.
    EXPECT_FALSE(SetSwndProp(bare.m_hWnd, 1, 0));
    EXPECT_FALSE(SetSwndProp(HWND::FromValue(0x7FFFFFF0), 1, 0));
}

}  // namespace
