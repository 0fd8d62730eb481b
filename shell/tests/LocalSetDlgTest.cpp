// The local settings dialog over a host of its own: "Return" puts the
// first-run defaults into the controls and a save stores them; a refused
// entry shows its message and stores nothing.

#include "shell/LocalSetDlg.h"
#include "shell/LocalSetHost.h"
#include "shell/LocalSetPages.h"
#include "shell/tests/TextFit.h"
#include "testsupport/ShippedLanguage.h"

#include "core/language/InitLanguage.h"

#include "platform/testing/WinTest.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/Edit.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

class CStoringTargets : public ILocalSetTargets
{
public:
    void SetTransferMode(int mode) override { transfer = mode; }
    void SetStartWithSystem(bool) override {}
    void SetMapOptions(int, int) override {}
    void SyncDeviceTime(int, int) override {}
    void LayoutLampSections(const LampSwitchArray&) override {}
    void SetVideoDisplayOptions(COLORREF back, COLORREF text, int size, int position, int state) override
    {
        osd = {static_cast<int>(back), static_cast<int>(text), size, position, state};
    }
    void ReopenBoard(int, int, int, int, int) override {}
    std::optional<tagStoreFailure> StoreRecord(const tagLocalConfig& record) override
    {
        stored.push_back(record);
        return std::nullopt;
    }
    std::optional<tagStoreFailure> WriteLanguage(int code) override
    {
        language = code;
        return std::nullopt;
    }

    int transfer = -2;
    int language = 0;
    std::vector<int> osd;
    std::vector<tagLocalConfig> stored;
};

class CTestHost : public ILocalSetHost
{
public:
    CTestHost() { LoadLocalSettings(settings, nullptr, L"/opt/kavo/"); }
    CLocalSettings& Settings() override { return settings; }
    CString ProgramFolder() const override { return L"/opt/kavo/"; }
    int MaxScreen() const override { return 0; }
    int MonitorCount() const override { return 2; }
    std::vector<std::pair<int, CString>> Tasks() const override { return {{7, L"Lobby"}}; }
    int Language() const override { return 2; }
    int SerialPortCount() const override { return 2; }
    int CurrentTransferMode() const override { return 2; }
    ILocalSetTargets& Targets() override { return targets; }

    CLocalSettings settings;
    CStoringTargets targets;
};

class LocalSetDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.settings.m_strRecordMinutes = L"30";
        host.settings.m_nLogQueryMax = 5000;
        host.settings.m_strTransferMode = L"1";
        host.settings.m_strRecordPath = L"/data/rec";
        host.settings.m_bDevRunCover = 0;
        host.settings.m_nOsdPosition = 4;
        host.settings.m_nAutoTaskId = 7;
        host.settings.m_strAutoTaskName = L"Lobby";
        host.settings.m_clrOsdBack = 0xFF;
        ASSERT_TRUE(dlg.Create(CLocalSetDlg::IDD, nullptr));
        dlg.LoadSettings();
    }
    void TearDown() override
    {
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
    }
    void Press(int id) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED)); }
    CString Text(int id)
    {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text;
    }

    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope{ui};
    CTestHost host;
    CLocalSetDlg dlg{host};
};

// Shown controls of a page that lie over one another (the tab strip aside).
std::vector<std::string> Overlaps(CWnd& dialog)
{
    std::vector<std::pair<int, CRect>> shown;
    for (CWnd* child = dialog.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (!(child->GetStyle() & WS_VISIBLE) || child->GetDlgCtrlID() == IDC_LOCALSET_TAB)
            continue;
        CRect rect;
        child->GetWindowRect(&rect);
        shown.emplace_back(child->GetDlgCtrlID(), rect);
    }
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            CRect common;
            if (common.IntersectRect(&shown[i].second, &shown[j].second))
                faults.push_back("controls " + std::to_string(shown[i].first) + " and " +
                                 std::to_string(shown[j].first) + " overlap");
        }
    return faults;
}

} // namespace

// Every page in English and in Chinese, laid out as the operator opens it:
// labels hold their words, lists their longest entries, no control runs
// past the window and none lies over another.
TEST_F(LocalSetDlgTest, EveryPageHoldsItsTextsInEitherLanguage)
{
    for (const int language : {2, 1}) {
        CInitLanguage* texts = CInitLanguage::GetInstance();
        texts->SetSectionName(L"Interface");
        texts->Init(CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/").c_str()));
        texts->SetLanguage(language);
        CLocalSetDlg translated{host};
        ASSERT_TRUE(translated.Create(CLocalSetDlg::IDD, nullptr));
        translated.LoadSettings();
        translated.Open(nullptr);
        for (int page = 0; page < kLocalSetPageCount; ++page) {
            translated.ShowPage(page);
            for (const std::string& fault : TextFitFaults(&translated))
                ADD_FAILURE() << (language == 1 ? "Chinese" : "English") << ", page " << page << ": " << fault;
            for (const std::string& fault : Overlaps(translated))
                ADD_FAILURE() << (language == 1 ? "Chinese" : "English") << ", page " << page << ": " << fault;
        }
        translated.DestroyWindow();
    }
    CInitLanguage::DeleteInstance();
}

// Only the languages shipped with a file are offered; the one chosen is the
// code written, whatever its place in the list.
TEST_F(LocalSetDlgTest, TheLanguageListOffersTheLanguagesWithAFile)
{
    CInitLanguage* texts = CInitLanguage::GetInstance();
    texts->Init(CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/").c_str()));
    texts->SetLanguage(2);
    dlg.LoadSettings();
    CComboBox* list = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_LOCALSET_LANGUAGE));
    ASSERT_NE(list, nullptr);
    std::vector<CString> offered;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString name;
        list->GetLBText(i, name);
        offered.push_back(name);
    }
    EXPECT_EQ(offered, (std::vector<CString>{L"Chinese", L"English"}));
    CString shown;
    list->GetLBText(list->GetCurSel(), shown);
    EXPECT_EQ(shown, L"English");
    list->SetCurSel(0);
    Press(IDC_LOCALSET_SAVE);
    EXPECT_EQ(host.targets.language, 1);
    CInitLanguage::DeleteInstance();
}

TEST_F(LocalSetDlgTest, LoadShowsTheSettings)
{
    EXPECT_EQ(Text(IDC_LOCALSET_RECORD_MINUTES), L"30");
    EXPECT_EQ(Text(IDC_LOCALSET_RECORD_PATH), L"/data/rec");
    EXPECT_EQ(Text(IDC_LOCALSET_PIC_PATH), L"DefaulPath(/opt/kavo/PIC)");
    EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_LOCALSET_OSD_RIGHTD));
    EXPECT_FALSE(dlg.IsDlgButtonChecked(IDC_LOCALSET_LAMP_COVER));
}

// The button that puts the defaults into the form says so in either
// language: read as "go back", it reset a user's folders at his next Save.
TEST_F(LocalSetDlgTest, TheDefaultsButtonSaysItRestoresTheDefaults)
{
    const struct
    {
        int language;
        const wchar_t* words;
    } cases[] = {{2, L"Restore Defaults"}, {1, L"\u6062\u590D\u9ED8\u8BA4"}};
    for (const auto& c : cases) {
        UseShippedLanguage(c.language);
        CLocalSetDlg translated{host};
        ASSERT_TRUE(translated.Create(CLocalSetDlg::IDD, nullptr));
        CString words;
        translated.GetDlgItemText(IDC_LOCALSET_RETURN, words);
        EXPECT_EQ(words, CString(c.words)) << c.language;
        translated.DestroyWindow();
    }
    CInitLanguage::DeleteInstance();
}

// Each tab names its own page in either language: the Others tab once took
// the Others menu's words and read as the System tab beside it.
TEST_F(LocalSetDlgTest, EachTabHasWordsOfItsOwnInBothLanguages)
{
    const struct
    {
        int language;
        const wchar_t* others;
    } cases[] = {{2, L"Others"}, {1, L"\u5176\u4ED6"}};
    for (const auto& c : cases) {
        UseShippedLanguage(c.language);
        CLocalSetDlg translated{host};
        ASSERT_TRUE(translated.Create(CLocalSetDlg::IDD, nullptr));
        auto* tabs = static_cast<CTabCtrl*>(translated.GetDlgItem(IDC_LOCALSET_TAB));
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->GetItemCount(), kLocalSetPageCount);
        std::vector<CString> texts;
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            wchar_t text[64] = {};
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 64;
            tabs->GetItem(i, &item);
            texts.emplace_back(text);
        }
        EXPECT_EQ(texts[3], CString(c.others)) << c.language;
        for (size_t i = 0; i < texts.size(); ++i) {
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_NE(texts[i], texts[j]) << c.language << ": tabs " << i << " and " << j;
        }
        translated.DestroyWindow();
    }
    CInitLanguage::DeleteInstance();
}

// The dialog as a window manager meets it: where it stands the moment it is shown.
class CShownPlaceDlg : public CLocalSetDlg
{
public:
    using CLocalSetDlg::CLocalSetDlg;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SHOWWINDOW && wParam && !shownAt) {
            CRect rect;
            GetWindowRect(&rect);
            shownAt = rect;
        }
        return CLocalSetDlg::WindowProc(message, wParam, lParam);
    }
    std::optional<CRect> shownAt;
};

// A window manager takes a new window on where it stands when it is shown and
// may lose a move asked meanwhile, leaving it at the main window's corner:
// the first opening stands centred over the live view already when it is
// shown, and stays there.
TEST_F(LocalSetDlgTest, TheFirstOpeningIsCentredBeforeItIsShown)
{
    CWnd over;
    ASSERT_TRUE(over.CreateEx(0, AfxRegisterWndClass(0), L"live", WS_POPUP | WS_VISIBLE, CRect(200, 150, 1224, 918),
                              nullptr, 0));
    const CPoint centre = CRect(200, 150, 1224, 918).CenterPoint();
    CShownPlaceDlg first{host};
    first.Open(&over);
    ASSERT_TRUE(first.shownAt);
    EXPECT_EQ(first.shownAt->CenterPoint(), centre) << "where the window manager takes it on";
    CRect shown;
    first.GetWindowRect(&shown);
    EXPECT_EQ(shown.CenterPoint(), centre);
    first.DestroyWindow();
    over.DestroyWindow();
}

TEST_F(LocalSetDlgTest, ReturnThenSaveStoresTheDefaults)
{
    Press(IDC_LOCALSET_RETURN);
    EXPECT_TRUE(host.targets.stored.empty()) << "Return stores nothing";
    Press(IDC_LOCALSET_SAVE);
    ASSERT_EQ(host.targets.stored.size(), 1u);
    const tagLocalConfig& r = host.targets.stored[0];
    EXPECT_STREQ(r.recordPath, "/opt/kavo/Record");
    EXPECT_STREQ(r.startScreenCount, "4");
    EXPECT_EQ(r.recordMinutes, 60);
    EXPECT_EQ(r.logQueryMax, 3000);
    EXPECT_EQ(r.transferMode, 0);
    EXPECT_EQ(r.goToPlaybackBefore, 10);
    EXPECT_EQ(r.autoTaskId, 0);
    EXPECT_EQ(r.devRunCover, 1);
    EXPECT_EQ(r.osdTextSize, 1);
    EXPECT_EQ(r.osdPosition, 0);
    EXPECT_EQ(r.osdState, 0);
    EXPECT_STREQ(r.osdBackColor, "323232");
    EXPECT_EQ(r.windowToolbar, 1);
    EXPECT_EQ(host.targets.transfer, 0);
    EXPECT_EQ(host.targets.osd, (std::vector<int>{0x323232, 0xFFFFFF, 1, 0, 0}));
    EXPECT_FALSE(dlg.IsWindowVisible());
}

// A stored start screen or protocol the combos do not offer leaves them
// unselected; saving then stores start screen "60" and an unset protocol
// (record 0), and hands no protocol over.
TEST_F(LocalSetDlgTest, SavingWithNoStartScreenOrProtocolChosenStores60AndNoProtocol)
{
    host.settings.m_strStartScreenCount = L"7";
    host.settings.m_strTransferMode = L"5";
    dlg.LoadSettings();
    for (const int id : {IDC_LOCALSET_START_SCREEN, IDC_LOCALSET_TRANSFER})
        ASSERT_EQ(static_cast<CComboBox*>(dlg.GetDlgItem(id))->GetCurSel(), -1) << id;
    Press(IDC_LOCALSET_SAVE);
    ASSERT_EQ(host.targets.stored.size(), 1u);
    EXPECT_STREQ(host.targets.stored[0].startScreenCount, "60");
    EXPECT_EQ(host.settings.m_strStartScreenCount, L"60");
    EXPECT_EQ(host.targets.stored[0].transferMode, 0);
    EXPECT_EQ(host.settings.m_strTransferMode, L"");
    EXPECT_EQ(host.targets.transfer, -1);
}

TEST_F(LocalSetDlgTest, RefusedEntryShowsItsMessageAndStoresNothing)
{
    dlg.SetDlgItemText(IDC_LOCALSET_PLAYBACK_MIN, L"61");
    Press(IDC_LOCALSET_SAVE);
    EXPECT_TRUE(host.targets.stored.empty());
    const auto boxes = ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Pleace write int for playback!");
    EXPECT_EQ(host.settings.m_strRecordMinutes, L"30") << "a refused save changes no setting";
}

TEST_F(LocalSetDlgTest, ChosenBlackIsKeptJustOffBlack)
{
    ui.QueueColorAnswer(RGB(0, 0, 0));
    Press(IDC_LOCALSET_OSD_TEXT);
    Press(IDC_LOCALSET_SAVE);
    ASSERT_EQ(host.targets.stored.size(), 1u);
    EXPECT_STREQ(host.targets.stored[0].osdTextColor, "10101");
    EXPECT_EQ(ui.ColorDialogs().at(0).initial, 0xFFFFFFu);
}

TEST_F(LocalSetDlgTest, ColourButtonsShowTheirColoursAndFollowAChoice)
{
    auto middle = [this](int id) {
        const kavo::test::CGrabbedImage image = kavo::test::Grab(dlg.GetDlgItem(id)->GetSafeHwnd());
        return image.Pixel(image.width / 2, image.height / 2);
    };
    EXPECT_EQ(middle(IDC_LOCALSET_OSD_BACK), COLORREF(0xFF)) << "the background colour of the settings";
    EXPECT_EQ(middle(IDC_LOCALSET_OSD_TEXT), COLORREF(0xFFFFFF));
    ui.QueueColorAnswer(RGB(0, 128, 0));
    Press(IDC_LOCALSET_OSD_TEXT);
    EXPECT_EQ(middle(IDC_LOCALSET_OSD_TEXT), RGB(0, 128, 0));
}

// The folder buttons, "Cancel", the close box and the keys, as the operator
// meets them: a browse keeps what was typed elsewhere, a default puts back the
// values last shown, a cancelled browse changes nothing; "Cancel" and the
// close box hide the dialog and store nothing; Esc and Enter do not close it.
TEST_F(LocalSetDlgTest, FolderButtonsCancelCloseAndKeys)
{
    dlg.Open(nullptr);
    dlg.SetDlgItemText(IDC_LOCALSET_RECORD_MINUTES, L"45");
    ui.QueueFolderAnswer(L"/data/talk");
    Press(IDC_LOCALSET_TALK_BROWSE);
    ASSERT_EQ(ui.FolderDialogs().size(), 1u);
    EXPECT_EQ(ui.FolderDialogs()[0].flags, UINT{BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE});
    EXPECT_EQ(Text(IDC_LOCALSET_TALK_PATH), L"/data/talk");
    EXPECT_EQ(Text(IDC_LOCALSET_RECORD_MINUTES), L"45") << "a browse reads the controls first";

    Press(IDC_LOCALSET_PIC_BROWSE);
    EXPECT_EQ(Text(IDC_LOCALSET_PIC_PATH), L"DefaulPath(/opt/kavo/PIC)") << "a cancelled browse changes nothing";

    dlg.SetDlgItemText(IDC_LOCALSET_RECORD_MINUTES, L"50");
    dlg.SetDlgItemText(IDC_LOCALSET_RECORD_PATH, L"/typed");
    Press(IDC_LOCALSET_RECORD_DEFAULT);
    EXPECT_EQ(Text(IDC_LOCALSET_RECORD_PATH), L"DefaulPath(/opt/kavo/Record)");
    EXPECT_EQ(Text(IDC_LOCALSET_RECORD_MINUTES), L"45") << "a default reads nothing from the controls";

    for (const UINT key : {UINT{VK_ESCAPE}, UINT{VK_RETURN}}) {
        kavo::test::PressKey(dlg.GetDlgItem(IDC_LOCALSET_RECORD_MINUTES)->GetSafeHwnd(), key);
        EXPECT_TRUE(dlg.IsWindowVisible()) << key;
    }
    Press(IDC_LOCALSET_CANCEL);
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.Open(nullptr);
    EXPECT_EQ(Text(IDC_LOCALSET_RECORD_MINUTES), L"30") << "each opening refills from the settings";
    dlg.SendMessage(WM_CLOSE);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(host.targets.stored.empty());
}

// A unit label ("Minutes Back (1-60)", "Hours") stands level with the text of
// the edit before it, on every page that has one.
TEST_F(LocalSetDlgTest, UnitLabelsStandLevelWithTheirEdits)
{
    dlg.Open(nullptr);
    int checked = 0;
    for (const tagLocalSetRow& row : LocalSetRows()) {
        for (std::size_t i = 1; i < std::size(row.items); ++i) {
            if (!row.items[i].unit)
                continue;
            dlg.ShowPage(row.page);
            CRect edit;
            dlg.GetDlgItem(row.items[i - 1].id)->GetWindowRect(&edit);
            const CWnd* unit = nullptr;
            for (CWnd* child = dlg.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
                CRect place;
                child->GetWindowRect(&place);
                if ((child->GetStyle() & WS_VISIBLE) && place.left >= edit.right - 8 && place.left <= edit.right + 10 &&
                    place.top < edit.bottom && place.bottom > edit.top)
                    unit = child;
            }
            ASSERT_NE(unit, nullptr) << "page " << row.page << ", edit " << row.items[i - 1].id;
            CRect place;
            unit->GetWindowRect(&place);
            EXPECT_NEAR(place.CenterPoint().y, edit.CenterPoint().y, 1)
                << "page " << row.page << ", edit " << row.items[i - 1].id;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 6);

    // The words themselves: "Hours" stands on the line of the edit's "0".
    dlg.ShowPage(3);
    const kavo::test::CGrabbedImage image = kavo::test::Grab(dlg.GetSafeHwnd());
    CRect edit;
    dlg.GetDlgItem(IDC_LOCALSET_TIME_INTERVAL)->GetWindowRect(&edit);
    dlg.ScreenToClient(&edit);
    // The lowest row of dark ink in a band of the dialog.
    auto baseline = [&image](int left, int right, int top, int bottom) {
        int lowest = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (GetGValue(image.Pixel(x, y)) < 0x80)
                    lowest = y;
        return lowest;
    };
    const int digits = baseline(edit.left + 3, edit.right - 3, edit.top + 3, edit.bottom - 3);
    const int words = baseline(edit.right + 2, edit.right + 60, edit.top, edit.bottom);
    ASSERT_GE(digits, 0);
    ASSERT_GE(words, 0);
    EXPECT_NEAR(words, digits, 1) << "\"Hours\" stands off the line of the edit's text";
}

// Opening places the whole window, frame included, 508 x 370 over the centre
// of the live view's window.
TEST_F(LocalSetDlgTest, OpensItsWholeWindow508By370CentredOverTheGivenWindow)
{
    CWnd over;
    ASSERT_TRUE(over.CreateEx(0, AfxRegisterWndClass(0), L"over", WS_POPUP | WS_VISIBLE, CRect(100, 50, 1124, 818),
                              nullptr, 0));
    dlg.Open(&over);
    CRect rect;
    dlg.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(358, 249, 358 + 508, 249 + 370));
    EXPECT_TRUE(dlg.IsWindowVisible());
    over.DestroyWindow();
}

// Another language is written and announced; the dialog is still saved and hidden.
TEST_F(LocalSetDlgTest, AnotherLanguageAsksForARestart)
{
    CInitLanguage* texts = CInitLanguage::GetInstance();
    texts->Init(CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/").c_str()));
    texts->SetLanguage(2);
    dlg.Open(nullptr);
    static_cast<CComboBox*>(dlg.GetDlgItem(IDC_LOCALSET_LANGUAGE))->SetCurSel(0);
    Press(IDC_LOCALSET_SAVE);
    EXPECT_EQ(host.targets.language, 1);
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, L"Restart the program to change the language.");
    EXPECT_EQ(host.targets.stored.size(), 1u);
    EXPECT_FALSE(dlg.IsWindowVisible());
    CInitLanguage::DeleteInstance();
}

// A folder longer than its box shows its beginning, whether it was loaded,
// put back to the default or is shown again on the next opening (before, the
// box showed the folder's end with its start cut off).
TEST_F(LocalSetDlgTest, LongFoldersShowTheirBeginning)
{
    const CString longFolder = L"/srv/surveillance/recordings/of/the/north/gate/and/the/car/park/";
    host.settings.m_strRecordPath = longFolder;
    host.settings.m_strPicturePath = longFolder + L"pictures";
    dlg.LoadSettings();
    dlg.Open(nullptr);
    // Where the caret stands, the box shows the text from its beginning.
    const auto caret = [this](int id) {
        DWORD start = 99;
        DWORD end = 99;
        dlg.GetDlgItem(id)->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return std::make_pair(static_cast<int>(start), static_cast<int>(end));
    };
    for (int id : {IDC_LOCALSET_RECORD_PATH, IDC_LOCALSET_PIC_PATH, IDC_LOCALSET_TALK_PATH,
                   IDC_LOCALSET_DOWNLOAD_PATH})
        EXPECT_EQ(caret(id), std::make_pair(0, 0)) << "loaded, box " << id;
    Press(IDC_LOCALSET_TALK_DEFAULT);
    EXPECT_EQ(caret(IDC_LOCALSET_TALK_PATH), std::make_pair(0, 0)) << "put back to the default";
    EXPECT_EQ(Text(IDC_LOCALSET_RECORD_PATH), longFolder);
}
