// Blind probes: the error-message tables and where their texts are shown
// (login message box, client message box, video pane, message bars).

#include "core/context/CommonData.h"
#include "core/language/ErrorMessages.h"
#include "core/language/ErrorTables.h"
#include "core/language/ResultNotice.h"
#include "core/tests/LangTestFolder.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinUser.h"
#include "platform/win/Wnd.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives ShowServerError, ShowMessageByIndex and ShowOperationResult with chosen codes and
// compares the text, target window and colour that come out. Message boxes are caught by the
// recording responder, while the three bar windows and the live pane append to one shared list, so
// the order across windows can be checked too. The fixture writes a language file with just four
// entries: a German text therefore proves that the lookup went through that file, and an English
// one that the key had no entry there. The two notice helpers build the input for
// ShowOperationResult, either from an event record or from a client message number.
struct Shown
{
    std::string window;
    // Holds the bar's text colour for BarWnd, but the pane handle for PaneWnd, which has no colour
    // to report. The live test therefore compares this field with handles such as 0x3A.
    int colour;
    CString text;
};

// Derives from CWnd so that SetWindow can place it in the window table, and from IMessageBarTarget
// so that a bar text lands in ShowMessage. The name tells the three instances apart in the shared
// list.
class BarWnd : public CWnd, public IMessageBarTarget
{
public:
    BarWnd(std::vector<Shown>& shown, std::string name) : m_shown(shown), m_name(std::move(name)) {}
    void ShowMessage(int colour, LPCTSTR text) override { m_shown.push_back({m_name, colour, CString(text)}); }

private:
    // A reference to the fixture's list, not a list of its own. The list must outlive the window,
    // and sharing it is what keeps the order between different windows.
    std::vector<Shown>& m_shown;
    std::string m_name;
};

class PaneWnd : public CWnd, public IPaneTextTarget
{
public:
    explicit PaneWnd(std::vector<Shown>& shown) : m_shown(shown) {}
    // Puts the pane handle where a bar puts its colour, so one record type serves both kinds of
    // window.
    void ShowTextInWnd(int paneHandle, LPCTSTR text) override { m_shown.push_back({"Live", paneHandle, CString(text)}); }

private:
    std::vector<Shown>& m_shown;
};

class ProbeErrorMessageTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A '#' in a value is expected back as a space: "Belegt#video" is compared as "Belegt
        // video" and "Geraet#waehlen" as "Geraet waehlen". The key "Unkonw error" must keep this
        // spelling, or the fallback text would no longer come out as "Unbekannt".
        m_lang.WriteLanguage("English", "[String]\nSystem Prompt=Hinweis\nUnkonw error=Unbekannt\n"
                                        "The Playback video is used=Belegt#video\nPlease select device=Geraet#waehlen\n");
        m_lang.Select(2);
        m_context = CTestContextBuilder().Build();
        for (CWnd* window : std::initializer_list<CWnd*>{&m_live, &m_playback, &m_download, &m_slice})
            ASSERT_TRUE(window->CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        m_context->SetWindow(SLOT_MANAGE, &m_live);
        m_context->SetWindow(SLOT_PLAYBACK, &m_playback);
        m_context->SetWindow(SLOT_VIDEO_DOWNLOAD, &m_download);
        m_context->SetWindow(SLOT_SLICE_ANALYSE, &m_slice);
    }
    void TearDown() override
    {
        // The context goes first because its window table was given the addresses of these four
        // windows. Destroying them earlier would leave the table pointing at windows that no
        // longer exist.
        m_context.reset();
        for (CWnd* window : std::initializer_list<CWnd*>{&m_live, &m_playback, &m_download, &m_slice})
            window->DestroyWindow();
    }
    // An event record whose result is read at offset 8.
    static tagLogicMsg Result(int code, int32_t result, int pane = 0)
    {
        tagLogicMsg event = MakeLogicMsg(code);
        // Offset 8 is arg1. The record's own result field sits at offset 4 and is left as
        // MakeLogicMsg set it, so a reader of the wrong field would not see the code.
        event.arg1 = result;
        // Offset 40 carries the pane handle that the live test expects back as the first argument
        // of ShowTextInWnd.
        event.SetInt(40, pane);
        return event;
    }
    static tagResultNotice ForEvent(int requester, const tagLogicMsg& event)
    {
        tagResultNotice notice{};
        notice.nRequester = requester;
        notice.nStatus = 3;
        // Stores just the address, so the event must stay alive until ShowOperationResult has
        // returned. The tests keep their events in named locals for this.
        notice.pEvent = &event;
        return notice;
    }
    // Builds a notice without an event: pEvent stays null from the value initialisation and the
    // message number travels in nValue.
    static tagResultNotice ForMessage(int requester, int status, int number)
    {
        tagResultNotice notice{};
        notice.nRequester = requester;
        notice.nStatus = status;
        notice.nValue = number;
        return notice;
    }

    CLangTestFolder m_lang;
    kavo::CRecordingResponder m_responder;
    // Takes m_responder by reference, so it is declared after it and is destroyed before it.
    // Likewise m_shown stands above the four windows that refer to it.
    kavo::CScopedUiResponder m_hook{m_responder};
    std::vector<Shown> m_shown;
    PaneWnd m_live{m_shown};
    BarWnd m_playback{m_shown, "Playback"};
    BarWnd m_download{m_shown, "Download"};
    BarWnd m_slice{m_shown, "Slice"};
    CTestContext m_context;
};

TEST_F(ProbeErrorMessageTables, UnknownLoginCodeShowsTheTranslatedUnknownError)
{
    // The server table has no row for 999, so the text comes from the key for unknown errors,
    // which the test language translates.
    ShowServerError(999);
    const auto boxes = m_responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Unbekannt"));
    EXPECT_EQ(boxes[0].caption, CString(L"Hinweis"));
    EXPECT_EQ(boxes[0].owner, HWND{});
    // The mask keeps just the button set, so an icon flag in the type would not disturb the
    // comparison with MB_OK.
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_OK);
}

TEST_F(ProbeErrorMessageTables, LoginCodesReadTheServerTable)
{
    struct Case
    {
        // Unsigned because codes such as 0x81000003 exceed the range of int32_t. The cast at the
        // call passes the same 32 bits as a negative number.
        uint32_t code;
        const wchar_t* text;
    } cases[] = {
        {421, L"User ID is not exist"},
        {427, L"The user has logined"},
        {432, L"Not find device"},
        {531, L"User is not exist"},
        {535, L"Another user is usering this camera"},
        {525, L"No MTS to be userd"},
        {547, L"Query playback video error"},
        {0x81000003, L"Request timeout"},
        {0x81000007, L"Device is not exist"},
        {0x8100000C, L""},
        {0x81000010, L"Palyback video has been used"},
        {0x8100001C, L"Failed to play media"},
        {548, L"The MTS which relate this device cann't be userd"},
        {542, L"Have been more than system reach bound"},
        {1000, L"SS error"},
        {1015, L"SS plan exist"},
        {1113, L"SS record query timeout"},
        {0x81000002, L"Unbekannt"},
        {0x81000008, L"Unbekannt"},
        {0, L"Unbekannt"},
        {1016, L"Unbekannt"},
    };
    for (const Case& c : cases) {
        // The responder keeps the boxes of earlier rows, so each row expects exactly one more.
        // Code 0x8100000C has a row with an empty text and must still raise a box, whereas 0 and
        // 1016 have no row and give "Unbekannt".
        const size_t before = m_responder.MessageBoxes().size();
        ShowServerError(static_cast<int32_t>(c.code));
        const auto boxes = m_responder.MessageBoxes();
        ASSERT_EQ(boxes.size(), before + 1) << std::hex << c.code;
        EXPECT_EQ(boxes.back().text, CString(c.text)) << std::hex << c.code;
    }
}

TEST_F(ProbeErrorMessageTables, ServerTableHasItsSeventySevenRowsWithUniqueCodes)
{
    // A set drops repeated codes: 77 rows with one code used twice would leave 76 entries and fail
    // the count.
    std::set<uint32_t> codes;
    for (const tagErrorText& row : ServerErrorTable)
        codes.insert(row.code);
    EXPECT_EQ(codes.size(), 77u);
    EXPECT_EQ(ServerErrorTable[0].code, 421u);
    EXPECT_EQ(ServerErrorTable[76].code, 1113u);
}

TEST_F(ProbeErrorMessageTables, ClientMessagesInTheApplicationsBox)
{
    // Four calls but three boxes: number 34 raises none. Number 23 gives the translated text, 1
    // the unknown error, and 33 stays English because its key has no entry in the test language.
    ShowMessageByIndex(23);
    ShowMessageByIndex(1);
    ShowMessageByIndex(33);
    ShowMessageByIndex(34);
    const auto boxes = m_responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, CString(L"Geraet waehlen"));
    EXPECT_EQ(boxes[1].text, CString(L"Unbekannt"));
    EXPECT_EQ(boxes[2].text, CString(L"Failed to find the time of slice!"));
    for (const auto& box : boxes)
        EXPECT_EQ(box.type & MB_TYPEMASK, MB_OK);

    const std::pair<int, const wchar_t*> texts[] = {
        {2, L"Device discon or no right"},   {5, L"Please select video window"},
        {12, L"Play window error"},          {21, L"Platback video is downlaoding, cann't query"},
        {24, L"Please select one alarm area"}, {25, L"Querying playback video don't finish,please wait"},
        {28, L"The num of slice is more than 20"}, {31, L"Failed to anaylyse playback slice!"},
    };
    for (const auto& [number, text] : texts)
        EXPECT_EQ(CString(GetClientMessage(number)), CString(text)) << number;
}

TEST_F(ProbeErrorMessageTables, BusyCodeReadsByWindow)
{
    // One event goes to three requesters. Download looks up "The Playback video is used", which is
    // translated, while the other two use "The Playback video is playing or used", which is not,
    // so the texts differ although the code 427 is the same.
    const tagLogicMsg search = Result(501, 427);
    ShowOperationResult(ForEvent(1, search));
    ShowOperationResult(ForEvent(2, search));
    ShowOperationResult(ForEvent(3, search));
    ASSERT_EQ(m_shown.size(), 3u);
    EXPECT_EQ(m_shown[0].window, "Playback");
    // Read as a Windows COLORREF, whose low byte is red, 0x0000FF is pure red. The client message
    // notices further down use black instead.
    EXPECT_EQ(m_shown[0].colour, 0x0000FF);
    EXPECT_EQ(m_shown[0].text, CString(L"The Playback video is playing or used"));
    EXPECT_EQ(m_shown[1].window, "Download");
    EXPECT_EQ(m_shown[1].colour, 0x0000FF);
    EXPECT_EQ(m_shown[1].text, CString(L"Belegt video"));
    EXPECT_EQ(m_shown[2].window, "Slice");
    EXPECT_EQ(m_shown[2].text, CString(L"The Playback video is playing or used"));
}

TEST_F(ProbeErrorMessageTables, PlayResultsFallBackToThePlayError)
{
    const tagLogicMsg busy = Result(502, static_cast<int32_t>(0x81000010));
    // 12345 has no row, so the text falls back by event code: 502 gives the play error, and 501
    // with the unknown result 3 gives the query error. 1109 has a row and keeps its own text.
    const tagLogicMsg unknown = Result(502, 12345);
    const tagLogicMsg server = Result(502, 1109);
    const tagLogicMsg emptyRow = Result(501, static_cast<int32_t>(0x8100000C));
    const tagLogicMsg searchUnknown = Result(501, 3);
    ShowOperationResult(ForEvent(1, busy));
    ShowOperationResult(ForEvent(1, unknown));
    ShowOperationResult(ForEvent(3, server));
    ShowOperationResult(ForEvent(1, emptyRow));
    ShowOperationResult(ForEvent(1, searchUnknown));
    ASSERT_EQ(m_shown.size(), 5u);
    EXPECT_EQ(m_shown[0].text, CString(L"The Playback video is playing or used"));
    EXPECT_EQ(m_shown[1].text, CString(L"Playback video play error"));
    EXPECT_EQ(m_shown[2].window, "Slice");
    EXPECT_EQ(m_shown[2].text, CString(L"SS disk space not enough"));
    EXPECT_EQ(m_shown[3].text, CString(L"")) << "the row without text still matches";
    EXPECT_EQ(m_shown[3].colour, 0x0000FF);
    EXPECT_EQ(m_shown[4].text, CString(L"Fail to query video"));
}

TEST_F(ProbeErrorMessageTables, DownloadResults)
{
    // Result 5 is unknown, so the event code picks the fallback: 509 reads as a download error and
    // 510 as a stop error. Result 431 has a row of its own, which wins over the fallback.
    const tagLogicMsg start = Result(509, 5);
    const tagLogicMsg stop = Result(510, 5);
    const tagLogicMsg camera = Result(509, 431);
    const tagLogicMsg busy = Result(510, static_cast<int32_t>(0x81000010));
    ShowOperationResult(ForEvent(2, start));
    ShowOperationResult(ForEvent(2, stop));
    ShowOperationResult(ForEvent(2, camera));
    ShowOperationResult(ForEvent(2, busy));
    ASSERT_EQ(m_shown.size(), 4u);
    EXPECT_EQ(m_shown[0].text, CString(L"Download file error"));
    EXPECT_EQ(m_shown[1].text, CString(L"Stop file error"));
    EXPECT_EQ(m_shown[2].text, CString(L"Camera ID error"));
    EXPECT_EQ(m_shown[3].text, CString(L"Palyback video has been used")) << "the download window has no busy row for it";
    for (const Shown& s : m_shown) {
        EXPECT_EQ(s.window, "Download");
        EXPECT_EQ(s.colour, 0x0000FF);
    }
}

TEST_F(ProbeErrorMessageTables, ClientMessageNoticeIsBlackAndOnlyInTheAskingWindow)
{
    // Statuses 2 and 0 both show the client message. The requester picks the window, 2 for
    // Download and 1 for Playback, and number 23 arrives translated.
    ShowOperationResult(ForMessage(2, 2, 18));
    ShowOperationResult(ForMessage(1, 0, 23));
    ASSERT_EQ(m_shown.size(), 2u);
    EXPECT_EQ(m_shown[0].window, "Download");
    EXPECT_EQ(m_shown[0].colour, 0x000000);
    EXPECT_EQ(m_shown[0].text, CString(L"Download file error"));
    EXPECT_EQ(m_shown[1].window, "Playback");
    EXPECT_EQ(m_shown[1].colour, 0x000000);
    EXPECT_EQ(m_shown[1].text, CString(L"Geraet waehlen"));
}

TEST_F(ProbeErrorMessageTables, LiveResultsGoIntoTheVideoPane)
{
    ShowOperationResult(ForMessage(0, 2, 4));
    EXPECT_TRUE(m_shown.empty()) << "a live notice with status 2 shows nothing";

    const tagLogicMsg camera = Result(201, 431, 0x3A);
    const tagLogicMsg ok = Result(201, 0, 0x3A);
    const tagLogicMsg unknown = Result(201, 77, 0x3B);
    const tagLogicMsg logined = Result(201, 427, 0x3C);
    const tagLogicMsg closeResult = Result(203, 431, 0x3A);
    // Five events give three texts. Result 0 is a success and shows nothing, and event 203 shows
    // nothing even with 431, which does give a text under 201. The unknown 77 falls back to "No
    // video sign".
    ShowOperationResult(ForEvent(0, camera));
    ShowOperationResult(ForEvent(0, ok));
    ShowOperationResult(ForEvent(0, unknown));
    ShowOperationResult(ForEvent(0, logined));
    ShowOperationResult(ForEvent(0, closeResult));
    ASSERT_EQ(m_shown.size(), 3u);
    EXPECT_EQ(m_shown[0].window, "Live");
    EXPECT_EQ(m_shown[0].colour, 0x3A) << "the pane handle of the event";
    EXPECT_EQ(m_shown[0].text, CString(L"Camera ID error"));
    EXPECT_EQ(m_shown[1].colour, 0x3B);
    EXPECT_EQ(m_shown[1].text, CString(L"No video sign"));
    EXPECT_EQ(m_shown[2].colour, 0x3C);
    EXPECT_EQ(m_shown[2].text, CString(L"The user has logined"));
}

TEST_F(ProbeErrorMessageTables, NoticesThatShowNothing)
{
    // 427 gives a text under event 501, so the silence here comes from event 503 and not from the
    // result.
    const tagLogicMsg pause = Result(503, 427);
    const tagLogicMsg success = Result(501, 0);
    const tagLogicMsg downloadProgress = Result(511, 7);
    const tagLogicMsg play502InDownload = Result(502, 7);
    for (int requester : {1, 2, 3})
        ShowOperationResult(ForEvent(requester, pause));
    ShowOperationResult(ForEvent(1, success));
    ShowOperationResult(ForEvent(2, downloadProgress));
    ShowOperationResult(ForEvent(2, play502InDownload));
    // Statuses 1 and 4 show nothing, unlike 0 and 2, and requester 7 names none of the windows, so
    // even status 2 has no effect.
    ShowOperationResult(ForMessage(1, 1, 7));
    ShowOperationResult(ForMessage(1, 4, 7));
    ShowOperationResult(ForMessage(7, 2, 7));
    EXPECT_TRUE(m_shown.empty());
    // Checked as well, so that a notice diverted into a message box would also fail the test.
    EXPECT_TRUE(m_responder.MessageBoxes().empty());
}

} // namespace
