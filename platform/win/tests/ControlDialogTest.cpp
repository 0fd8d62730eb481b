// One of each control on a dialog from the resource script: each control's
// notifications reach the dialog's message map with the Windows codes.

#include "platform/win/ComboBox.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Dialog.h"
#include "platform/win/ListBox.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/ProgressCtrl.h"
#include "platform/win/ScrollBar.h"
#include "platform/win/SliderCtrl.h"
#include "platform/win/SpinButtonCtrl.h"
#include "platform/win/TabCtrl.h"
#include "platform/win/TreeCtrl.h"
#include "platform/win/detail/IPAddressWidget.h"
#include "platform/win/detail/MonthCalWidget.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

#include <string>
#include <vector>

namespace {

// A dialog is created from a template, and each control that gets input is driven by clicks, keys
// or direct calls on its widget. The control's notification travels through the message map to a
// handler, which appends a string to m_events. At the end the test compares that vector with a
// fixed list, so a missing, doubled or reordered notification fails it. OnInitDialog has to attach
// and fill the controls first, because the later clicks rely on the items, ranges and selections
// it sets up.
constexpr UINT IDD_CONTROLS = 9601;
enum : int
{
    // The values count up by one from 9611, so IDC_CS_RICH is 9629. A name inserted in the middle
    // shifts all those after it, and the ids in the dialog template have to match.
    IDC_CS_LABEL = 9611, IDC_CS_EDIT, IDC_CS_BUTTON, IDC_CS_CHECK, IDC_CS_COMBO, IDC_CS_COMBOEDIT, IDC_CS_LIST,
    IDC_CS_SCROLL, IDC_CS_SLIDER, IDC_CS_PROGRESS, IDC_CS_SPINEDIT, IDC_CS_SPIN, IDC_CS_IP, IDC_CS_DATE,
    IDC_CS_MONTH, IDC_CS_TAB, IDC_CS_TREE, IDC_CS_REPORT, IDC_CS_RICH
};

class CControlsDlg : public CDialog
{
public:
    CControlsDlg() : CDialog(IDD_CONTROLS) {}

    std::vector<std::string> m_events;
    CComboBox m_combo;
    CListBox m_list;
    CSliderCtrl m_slider;
    CSpinButtonCtrl m_spin;
    CTabCtrl m_tab;
    CTreeCtrl m_tree;
    CListCtrl m_report;
    // Set while the tree is filled. OnTree compares against it, and the test uses it to find the
    // row to click.
    HTREEITEM m_second;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The template has already created the windows; these calls attach the member objects to
        // them. They must come before the filling below, which goes through those objects.
        m_combo.SubclassDlgItem(IDC_CS_COMBO, this);
        m_list.SubclassDlgItem(IDC_CS_LIST, this);
        m_slider.SubclassDlgItem(IDC_CS_SLIDER, this);
        m_spin.SubclassDlgItem(IDC_CS_SPIN, this);
        m_tab.SubclassDlgItem(IDC_CS_TAB, this);
        m_tree.SubclassDlgItem(IDC_CS_TREE, this);
        m_report.SubclassDlgItem(IDC_CS_REPORT, this);
        for (LPCTSTR s : {L"UDP", L"TCP", L"Auto"})
            m_combo.AddString(s);
        // Selection starts at index 0, so the single VK_DOWN in the test moves it to 1 and causes
        // one CBN_SELCHANGE.
        m_combo.SetCurSel(0);
        m_list.AddString(L"first");
        m_tab.InsertItem(0, L"Organize");
        // A second tab is needed because the first one inserted is already selected, and clicking
        // it would change nothing.
        m_tab.InsertItem(1, L"Favorite");
        m_tree.InsertItem(L"Root");
        m_second = m_tree.InsertItem(L"Second");
        m_report.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
        m_report.InsertItem(0, L"row");
        // Range 0 to 100, page 10, position 0: the bar starts at its minimum, so a line down has
        // room to move.
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 100, 10, 0, 0};
        ::SetScrollInfo(GetDlgItem(IDC_CS_SCROLL)->GetSafeHwnd(), SB_CTL, &si, TRUE);
        m_slider.SetRange(0, 100);
        // With the lower limit first, the up arrow counts upwards, from 0 to 1 on the first click.
        m_spin.SetRange32(0, 10);
        return TRUE;
    }

    void Event(const char* what) { m_events.emplace_back(what); }
    void OnLabel() { Event("STN_CLICKED"); }
    void OnEdit() { Event("EN_CHANGE"); }
    void OnButton() { Event("BN_CLICKED button"); }
    void OnCheck() { Event("BN_CLICKED check"); }
    void OnCombo() { Event("CBN_SELCHANGE"); }
    void OnComboEdit() { Event("CBN_EDITCHANGE"); }
    void OnList() { Event("LBN_SELCHANGE"); }
    // The scroll bar and the slider both report through WM_HSCROLL, so the control id tells them
    // apart. Other codes, such as the one that ends a scroll, are dropped, which leaves one event
    // for each action.
    void OnHScroll(UINT code, UINT, CScrollBar* bar)
    {
        // The sender may be a slider, so it is treated as a plain CWnd and asked only for its id.
        // A null pointer gives 0, which matches neither control.
        const int id = bar ? reinterpret_cast<CWnd*>(bar)->GetDlgCtrlID() : 0;
        if (id == IDC_CS_SCROLL && code == SB_LINEDOWN)
            Event("WM_HSCROLL scroll bar SB_LINEDOWN");
        if (id == IDC_CS_SLIDER && code == TB_LINEDOWN)
            Event("WM_HSCROLL slider TB_LINEDOWN");
    }
    // The spin reports its new position with SB_THUMBPOSITION; only the step to 1 is recorded.
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar)
    {
        if (bar && reinterpret_cast<CWnd*>(bar)->GetDlgCtrlID() == IDC_CS_SPIN && code == SB_THUMBPOSITION && pos == 1)
            Event("WM_VSCROLL spin 1");
    }
    // A zero result lets the change go ahead. A nonzero one would stop it, and the buddy edit
    // would not become 1.
    void OnSpin(NMHDR*, LRESULT* result) { Event("UDN_DELTAPOS"); *result = 0; }
    void OnIp(NMHDR*, LRESULT*) { Event("IPN_FIELDCHANGED"); }
    void OnDate(NMHDR*, LRESULT*) { Event("DTN_DATETIMECHANGE"); }
    void OnMonth(NMHDR*, LRESULT*) { Event("MCN_SELCHANGE"); }
    void OnTab(NMHDR*, LRESULT*) { Event("TCN_SELCHANGE"); }
    // Selection of any other item records nothing, so only the click on the second item shows up
    // in m_events.
    void OnTree(NMHDR* hdr, LRESULT*)
    {
        if (reinterpret_cast<NMTREEVIEW*>(hdr)->itemNew.hItem == m_second)
            Event("TVN_SELCHANGED");
    }
    // A click that misses the items carries index -1 and is not recorded.
    void OnReport(NMHDR* hdr, LRESULT*)
    {
        if (reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem == 0)
            Event("NM_CLICK");
    }

    DECLARE_MESSAGE_MAP()
};

// ON_NOTIFY matches both code and control id, so an NM_CLICK from the tree does not reach
// OnReport. The two scroll entries carry no id, which is why their handlers check it themselves.
BEGIN_MESSAGE_MAP(CControlsDlg, CDialog)
    ON_STN_CLICKED(IDC_CS_LABEL, &CControlsDlg::OnLabel)
    ON_EN_CHANGE(IDC_CS_EDIT, &CControlsDlg::OnEdit)
    ON_BN_CLICKED(IDC_CS_BUTTON, &CControlsDlg::OnButton)
    ON_BN_CLICKED(IDC_CS_CHECK, &CControlsDlg::OnCheck)
    ON_CBN_SELCHANGE(IDC_CS_COMBO, &CControlsDlg::OnCombo)
    ON_CBN_EDITCHANGE(IDC_CS_COMBOEDIT, &CControlsDlg::OnComboEdit)
    ON_LBN_SELCHANGE(IDC_CS_LIST, &CControlsDlg::OnList)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_NOTIFY(UDN_DELTAPOS, IDC_CS_SPIN, &CControlsDlg::OnSpin)
    ON_NOTIFY(IPN_FIELDCHANGED, IDC_CS_IP, &CControlsDlg::OnIp)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_CS_DATE, &CControlsDlg::OnDate)
    ON_NOTIFY(MCN_SELCHANGE, IDC_CS_MONTH, &CControlsDlg::OnMonth)
    ON_NOTIFY(TCN_SELCHANGE, IDC_CS_TAB, &CControlsDlg::OnTab)
    ON_NOTIFY(TVN_SELCHANGED, IDC_CS_TREE, &CControlsDlg::OnTree)
    ON_NOTIFY(NM_CLICK, IDC_CS_REPORT, &CControlsDlg::OnReport)
END_MESSAGE_MAP()

QPoint Centre(const RECT& rc)
{
    return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

} // namespace

TEST(ControlDialogTest, EveryControlOfTheTemplateTellsTheDialogsMessageMap)
{
    using namespace kavo::test;
    // The common control classes must be registered before the dialog is created from a template
    // that names them.
    InitCommonControls();
    CControlsDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_CONTROLS));
    dlg.ShowWindow(SW_SHOW);
    const HWND h = dlg.GetSafeHwnd();
    // The progress bar and the rich edit get no input later; their class name is all that is
    // checked.
    const std::pair<int, const wchar_t*> classes[] = {
        {IDC_CS_LABEL, L"Static"}, {IDC_CS_COMBO, L"ComboBox"}, {IDC_CS_LIST, L"ListBox"}, {IDC_CS_SCROLL, L"ScrollBar"},
        {IDC_CS_SLIDER, L"msctls_trackbar32"}, {IDC_CS_PROGRESS, L"msctls_progress32"}, {IDC_CS_SPIN, L"msctls_updown32"},
        {IDC_CS_IP, L"SysIPAddress32"}, {IDC_CS_DATE, L"SysDateTimePick32"}, {IDC_CS_MONTH, L"SysMonthCal32"},
        {IDC_CS_TAB, L"SysTabControl32"}, {IDC_CS_TREE, L"SysTreeView32"}, {IDC_CS_REPORT, L"SysListView32"},
        {IDC_CS_RICH, L"RichEdit20W"},
    };
    for (const auto& [id, cls] : classes) {
        const HWND child = FindChildById(h, id);
        ASSERT_TRUE(child) << id;
        wchar_t name[64] = {};
        ::GetClassNameW(child, name, 64);
        EXPECT_STREQ(name, cls);
    }

    // From here the input follows the order of the expected list, so moving a step means moving
    // its entry too.
    Click(FindChildById(h, IDC_CS_LABEL));
    // Two characters give two EN_CHANGE entries.
    TypeText(FindChildById(h, IDC_CS_EDIT), L"ab");
    Click(FindChildById(h, IDC_CS_BUTTON));
    Click(FindChildById(h, IDC_CS_CHECK));
    PressKey(FindChildById(h, IDC_CS_COMBO), VK_DOWN);
    // The edit is a child of the combo box, hence the nested lookup. The dialog hears of the
    // typing from the combo, as CBN_EDITCHANGE.
    TypeText(FindChildById(FindChildById(h, IDC_CS_COMBOEDIT), IDC_COMBO_EDIT), L"x");
    Click(FindChildById(h, IDC_CS_LIST), POINT{5, 3});

    const HWND scroll = FindChildById(h, IDC_CS_SCROLL);
    RECT src{};
    ::GetClientRect(scroll, &src);
    // Three pixels from the right edge at half height hits the right arrow, which sends
    // SB_LINEDOWN.
    Click(scroll, POINT{src.right - 3, src.bottom / 2});
    PressKey(FindChildById(h, IDC_CS_SLIDER), VK_RIGHT);
    // A point near the top falls on the up arrow.
    Click(FindChildById(h, IDC_CS_SPIN), POINT{2, 1});
    EXPECT_EQ(Text(FindChildById(h, IDC_CS_SPINEDIT)), L"1") << "the spin writes its buddy";

    auto* ip = static_cast<kavo::win::IPAddressWidget*>(kavo::win::WidgetOf(FindChildById(h, IDC_CS_IP)));
    // Each digit maps to its key code, so '9' becomes Qt::Key_0 + 9. The three keys together are
    // expected to give one IPN_FIELDCHANGED.
    for (QChar c : QStringLiteral("192")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (c.unicode() - '0'), Qt::NoModifier, QString(c));
        QApplication::sendEvent(ip->Field(0), &press);
    }
    PressKey(FindChildById(h, IDC_CS_DATE), VK_UP);
    static_cast<kavo::win::MonthCalWidget*>(kavo::win::WidgetOf(FindChildById(h, IDC_CS_MONTH)))
        ->setSelectedDate(QDate(2024, 5, 6));

    RECT tab{};
    dlg.m_tab.GetItemRect(1, &tab);
    Click(dlg.m_tab.GetSafeHwnd(), POINT{Centre(tab).x(), Centre(tab).y()});
    RECT item{};
    // TRUE asks for the label's rectangle only, so the centre falls on the text and not on the
    // blank part of the row.
    dlg.m_tree.GetItemRect(dlg.m_second, &item, TRUE);
    Click(dlg.m_tree.GetSafeHwnd(), POINT{Centre(item).x(), Centre(item).y()});
    dlg.m_report.GetItemRect(0, &item, LVIR_LABEL);
    Click(dlg.m_report.GetSafeHwnd(), POINT{Centre(item).x(), Centre(item).y()});
    // Handles what is still queued before the events are compared.
    PumpEvents();

    const std::vector<std::string> expected = {
        "STN_CLICKED", "EN_CHANGE", "EN_CHANGE", "BN_CLICKED button", "BN_CLICKED check", "CBN_SELCHANGE",
        "CBN_EDITCHANGE", "LBN_SELCHANGE", "WM_HSCROLL scroll bar SB_LINEDOWN", "WM_HSCROLL slider TB_LINEDOWN",
        "UDN_DELTAPOS", "WM_VSCROLL spin 1", "IPN_FIELDCHANGED", "DTN_DATETIMECHANGE", "MCN_SELCHANGE",
        "TCN_SELCHANGE", "TVN_SELCHANGED", "NM_CLICK",
    };
    EXPECT_EQ(dlg.m_events, expected);
    EXPECT_TRUE(IsChecked(FindChildById(h, IDC_CS_CHECK)));
    EXPECT_EQ(dlg.m_combo.GetCurSel(), 1);
    // The window goes while dlg still exists, and the pump clears what the destruction queued.
    dlg.DestroyWindow();
    PumpEvents();
}
