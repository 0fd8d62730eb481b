// The up-down control with its buddy, and the IP address control.

#include "platform/win/Edit.h"
#include "platform/win/IPAddressCtrl.h"
#include "platform/win/SpinButtonCtrl.h"

#include "platform/win/detail/IPAddressWidget.h"
#include "platform/win/tests/ControlParent.h"

#include <gtest/gtest.h>

namespace {

class SpinIPAddressTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a parent window.
    void SetUp() override { ASSERT_TRUE(m_parent.Make()); }

    void ClickArrow(CSpinButtonCtrl& spin, bool up)
    {
        // Clicks just inside the top or bottom edge, halfway across: in a widget 22 high that is y
        // = 1 for up and y = 20 for down.
        QWidget* w = kavo::win::WidgetOf(&spin);
        ClickAt(w, QPoint(w->width() / 2, up ? 1 : w->height() - 2));
    }
    CString BuddyText(CEdit& edit)
    {
        CString s;
        edit.GetWindowText(s);
        return s;
    }

    CControlParent m_parent;
};

// Takes digits and dots only, since the key code is counted from Key_0: '3' becomes Key_3. The
// keys go straight to the given widget, whichever field a previous key moved on to.
void Type(QWidget* w, const QString& text)
{
    for (QChar c : text)
        SendKey(w, c == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_0 + (c.unicode() - '0'), Qt::NoModifier, QString(c));
}

} // namespace

TEST_F(SpinIPAddressTest, SpinMovesItsBuddyAndAsksFirst)
{
    // The edit must be created before the spin button, because UDS_AUTOBUDDY takes the sibling
    // that precedes it.
    CEdit port;
    ASSERT_TRUE(port.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 32), &m_parent, 1106));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                            CRect(0, 0, 16, 22), &m_parent, 1107));
    ASSERT_EQ(spin.GetBuddy(), &port) << "the previous sibling is the buddy";
    CRect rc;
    port.GetWindowRect(&rc);
    // The edit was created 100 wide and the arrows take 16 of it.
    EXPECT_EQ(rc.Width(), 84) << "the buddy gives up room for the arrows";

    spin.SetRange32(0, 2000);
    spin.SetPos32(999);
    EXPECT_EQ(BuddyText(port), L"999");
    bool refuse = false;
    // A nonzero result from UDN_DELTAPOS cancels the step. The flag is captured by reference, so
    // setting it later changes the answer without a new handler.
    m_parent.onNotify = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == UDN_DELTAPOS) {
            EXPECT_EQ(reinterpret_cast<NMUPDOWN*>(hdr)->iDelta, 1);
            return refuse;
        }
        return 0;
    };
    ClickArrow(spin, true);
    EXPECT_EQ(spin.GetPos32(), 1000);
    EXPECT_EQ(BuddyText(port), L"1,000") << "thousands are separated unless UDS_NOTHOUSANDS";
    // One entry only: the SetPos32 call before the click sent no UDN_DELTAPOS.
    EXPECT_EQ(m_parent.notifications, (std::vector<UINT>{UDN_DELTAPOS}));
    EXPECT_EQ(m_parent.scrolls, (std::vector<std::pair<UINT, UINT>>{{WM_VSCROLL, SB_THUMBPOSITION}, {WM_VSCROLL, SB_ENDSCROLL}}));

    refuse = true;
    ClickArrow(spin, true);
    EXPECT_EQ(spin.GetPos32(), 1000) << "the parent refused the step";

    // The position follows the buddy's text, not just the last value set. Text that is no number
    // is reported through the error argument of GetPos32 and through the high word of GetPos.
    port.SetWindowText(L"15");
    EXPECT_EQ(LOWORD(spin.GetPos()), 15) << "the buddy's number is read back";
    port.SetWindowText(L"abc");
    BOOL error = FALSE;
    spin.GetPos32(&error);
    EXPECT_TRUE(error);
    EXPECT_NE(HIWORD(spin.GetPos()), 0);
}

TEST_F(SpinIPAddressTest, SpinRangeDirectionAndWrap)
{
    CSpinButtonCtrl plain, wrapping;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 16, 22), &m_parent, 1));
    ASSERT_TRUE(wrapping.Create(WS_CHILD | WS_VISIBLE | UDS_WRAP, CRect(20, 0, 36, 22), &m_parent, 2));
    // With no range set, the lower bound is 100 and the upper 0, so the range runs backwards and
    // an up click lowers the position from 50 to 49.
    int lower = 0, upper = 0;
    plain.GetRange(lower, upper);
    EXPECT_EQ(lower, 100);
    EXPECT_EQ(upper, 0);
    plain.SetPos32(50);
    ClickArrow(plain, true);
    EXPECT_EQ(plain.GetPos32(), 49) << "up moves towards the upper bound, here 0";

    // With UDS_WRAP a step past either end lands on the other: 3 goes up to 1, then 1 goes down to
    // 3.
    wrapping.SetRange(1, 3);
    wrapping.SetPos32(3);
    ClickArrow(wrapping, true);
    EXPECT_EQ(wrapping.GetPos32(), 1);
    ClickArrow(wrapping, false);
    EXPECT_EQ(wrapping.GetPos32(), 3);
    plain.SetRange(1, 3);
    plain.SetPos32(3);
    // The earlier clicks left their scroll messages in the parent's list, so it is emptied to
    // leave those of the next click alone.
    m_parent.scrolls.clear();
    ClickArrow(plain, true);
    EXPECT_EQ(plain.GetPos32(), 3);
    EXPECT_EQ(m_parent.scrolls, (std::vector<std::pair<UINT, UINT>>{{WM_VSCROLL, SB_ENDSCROLL}})) << "no move at the end";
}

TEST_F(SpinIPAddressTest, AddressFieldsTypedAndSet)
{
    CIPAddressCtrl ip;
    ASSERT_TRUE(ip.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 160, 22), &m_parent, 1100));
    EXPECT_TRUE(ip.IsBlank());
    ip.SetAddress(192, 168, 1, 10);
    CString text;
    ip.GetWindowText(text);
    EXPECT_EQ(text, L"192.168.1.10");
    DWORD address = 0;
    EXPECT_EQ(ip.GetAddress(address), 4);
    // The first field sits in the highest byte, so this address is 0xC0A8010A.
    EXPECT_EQ(address, MAKEIPADDRESS(192, 168, 1, 10));
    // Setting the address from code sends the parent no command, unlike typing below.
    EXPECT_TRUE(m_parent.commands.empty());

    ip.SetWindowText(L"10.0.0");
    // Starting from 1 shows that the blank fourth field is really written as 0 and not left
    // untouched.
    BYTE a = 1, b = 1, c = 1, d = 1;
    EXPECT_EQ(ip.GetAddress(a, b, c, d), 3) << "a blank field is not counted";
    EXPECT_EQ(d, 0);

    ip.ClearAddress();
    auto* w = static_cast<kavo::win::IPAddressWidget*>(kavo::win::WidgetOf(&ip));
    // The bounds apply to the first field only. The third digit of 300 completes the field, and
    // the value is then brought down to 223.
    ip.SetFieldRange(0, 1, 223);
    Type(w->Field(0), QStringLiteral("300"));
    EXPECT_EQ(w->Field(0)->text(), QStringLiteral("223")) << "above the range: the upper bound";
    EXPECT_FALSE(m_parent.commands.empty());
    EXPECT_EQ(m_parent.commands.back(), (std::pair<int, UINT>{1100, EN_CHANGE}));
    ASSERT_FALSE(m_parent.notifications.empty());
    EXPECT_EQ(m_parent.notifications.back(), IPN_FIELDCHANGED) << "three digits leave the field";
    // The dot ends the field after a single digit and is not kept in its text.
    Type(w->Field(1), QStringLiteral("5."));
    EXPECT_EQ(w->Field(1)->text(), QStringLiteral("5")) << "the dot moves on";
    ip.GetWindowText(text);
    // Blank fields keep their dots, so the two untouched ones leave the text ending in two dots.
    EXPECT_EQ(text, L"223.5..");
}
