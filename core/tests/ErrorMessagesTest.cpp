/*
 * Tests how error numbers and operation results become visible text, in message boxes or in the
 * client's windows. A recording responder catches the boxes, and fake windows registered in the
 * context's slots collect lines with a colour or a pane. The language folder must be written and
 * selected before a text is shown. It translates only some of the texts, so the same tests also
 * cover the fallback to the untranslated one.
 */
#include "core/context/CommonData.h"
#include "core/language/ErrorMessages.h"
#include "core/tests/LangTestFolder.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/dorvan/World.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "platform/win/Wnd.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::wstring W(const CString& text)
{
    return text.GetString();
}

class LanguageWithBoxes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The left sides are lookup keys and must match the program's texts letter for letter,
        // including their spelling. A key that differs would leave the text untranslated.
        m_folder.WriteLanguage("Chinese", "[String]\nSystem Prompt=Prompt-T\nUnkonw error=Unknown-T\n"
                                          "Password error=Password-T\nPlease select device=Device-T\n"
                                          "Camera ID error=Camera-T\n"
                                          "The Playback video is playing or used=Busy-T\n");
        m_folder.Select(1);
    }

    CLangTestFolder m_folder;
    kavo::CRecordingResponder m_responder;
    // Declared after the responder it refers to, so it is destroyed first and never points at a
    // dead object.
    kavo::CScopedUiResponder m_scope{m_responder};
};

TEST_F(LanguageWithBoxes, ServerErrorsShowTranslatedUnderSystemPrompt)
{
    // Three ways to a text: 424 has a translation, 999 has no row in the table and falls back to
    // the unknown error, and 549 has a row but no translation, so its original text appears.
    ShowServerError(424);
    ShowServerError(999);
    ShowServerError(549);
    const auto boxes = m_responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 3U);
    EXPECT_EQ(W(boxes[0].text), L"Password-T");
    EXPECT_EQ(W(boxes[1].text), L"Unknown-T");
    EXPECT_EQ(W(boxes[2].text), L"The device is talking");
    for (const kavo::CMessageBoxRequest& box : boxes) {
        EXPECT_EQ(W(box.caption), L"Prompt-T");
        EXPECT_FALSE(box.owner);
        EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    }
}

TEST_F(LanguageWithBoxes, ClientMessagesOnlyForNumbersOfTheTable)
{
    // Valid numbers run from 1 to 33, so 0 and 34 are the nearest ones outside. They show no box
    // at all, unlike an unknown server error.
    for (int number : {0, -3, 34, 1000})
        ShowMessageByIndex(number);
    EXPECT_TRUE(m_responder.MessageBoxes().empty());

    ShowMessageByIndex(23);
    ShowMessageByIndex(33);
    const auto boxes = m_responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(W(boxes[0].text), L"Device-T");
    EXPECT_EQ(W(boxes[1].text), L"Failed to find the time of slice!");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
    // The framework's box: the application's title, not "System Prompt".
    EXPECT_EQ(W(boxes[0].caption), AfxGetAppName());
}

// Stand-ins of the windows that show results; they are never created, the
// window table only holds their objects.
class CFakeBarWnd : public CWnd, public IMessageBarTarget
{
public:
    void ShowMessage(int colour, LPCTSTR text) override { lines.emplace_back(colour, text); }
    std::vector<std::pair<int, std::wstring>> lines;
};

class CFakePanelWnd : public CWnd, public IPaneTextTarget
{
public:
    void ShowTextInWnd(int paneHandle, LPCTSTR text) override { panes.emplace_back(paneHandle, text); }
    std::vector<std::pair<int, std::wstring>> panes;
};

class ResultRouting : public LanguageWithBoxes
{
protected:
    void SetUp() override
    {
        // The base class selects the language first; the overriding SetUp would otherwise skip it
        // and the texts would stay untranslated.
        LanguageWithBoxes::SetUp();
        m_context = CTestContextBuilder().Build();
        m_context->SetWindow(SLOT_MANAGE, &m_panel);
        m_context->SetWindow(SLOT_PLAYBACK, &m_playback);
        m_context->SetWindow(SLOT_VIDEO_DOWNLOAD, &m_download);
        m_context->SetWindow(SLOT_SLICE_ANALYSE, &m_slice);
    }
    void TearDown() override { m_context.reset(); }

    // Writes the result into both integer fields, so these tests don't depend on which one is
    // read. TheResultIsReadAtOffsetEight fills them differently to settle that.
    static tagLogicMsg Event(int code, int32_t result, int pane = 0)
    {
        tagLogicMsg event = MakeLogicMsg(code);
        event.SetInt(LogicField::kResult, result);
        event.SetInt(LogicField::kArg1, result);
        event.SetInt(VideoField::kEventPane, pane);
        return event;
    }

    CFakePanelWnd m_panel;
    CFakeBarWnd m_playback;
    CFakeBarWnd m_download;
    CFakeBarWnd m_slice;
    CTestContext m_context;
};

TEST_F(ResultRouting, EachNoticeReachesOnlyTheWindowThatAsked)
{
    const tagLogicMsg busy = Event(DORVAN_RECORD_SEARCH, 427);
    ShowOperationResult({tagResultNotice::PLAYBACK, 3, 0, &busy});
    ShowOperationResult({tagResultNotice::DOWNLOAD, 3, 0, &busy});
    ShowOperationResult({tagResultNotice::DOWNLOAD, 2, 18, nullptr});
    ShowOperationResult({tagResultNotice::SLICE_ANALYSIS, 0, 30, nullptr});
    // A pause event is not one of those the playback window reports, so even with result 427 it
    // adds no line.
    const tagLogicMsg other = Event(DORVAN_PAUSE_PLAYBACK, 427);
    ShowOperationResult({tagResultNotice::PLAYBACK, 3, 0, &other});

    using Lines = std::vector<std::pair<int, std::wstring>>;
    EXPECT_EQ(m_playback.lines, (Lines{{0x0000FF, L"Busy-T"}}));
    // The same result 427 reads differently for a download, and that text has no translation here.
    // The second line comes from client message 18 and is black, while failures carried by an
    // event are red.
    EXPECT_EQ(m_download.lines, (Lines{{0x0000FF, L"The Playback video is used"}, {0, L"Download file error"}}));
    EXPECT_EQ(m_slice.lines, (Lines{{0, L"Success to analyse playback slice!"}}));
    EXPECT_TRUE(m_panel.panes.empty());
    EXPECT_TRUE(m_responder.MessageBoxes().empty());
}

TEST_F(ResultRouting, LiveFailuresGoIntoThePaneOfTheEvent)
{
    // Each event has its own pane number, which shows that the pane is taken from the event. An
    // unknown result such as 7777 still gets a general text.
    const tagLogicMsg camera = Event(DORVAN_OPEN_VIDEO, 431, 0x1234);
    const tagLogicMsg unknown = Event(DORVAN_OPEN_VIDEO, 7777, 0x99);
    const tagLogicMsg success = Event(DORVAN_OPEN_VIDEO, 0, 0x55);
    ShowOperationResult({tagResultNotice::LIVE_VIEW, 3, 0, &camera});
    ShowOperationResult({tagResultNotice::LIVE_VIEW, 3, 0, &unknown});
    ShowOperationResult({tagResultNotice::LIVE_VIEW, 3, 0, &success});
    ShowOperationResult({tagResultNotice::LIVE_VIEW, 2, 4, nullptr});
    ShowOperationResult({tagResultNotice::LIVE_VIEW, 3, 0, nullptr});

    using Panes = std::vector<std::pair<int, std::wstring>>;
    // Only the two failures appear. The successful open, the client message with status 2 and the
    // notice without an event leave the panes alone.
    EXPECT_EQ(m_panel.panes, (Panes{{0x1234, L"Camera-T"}, {0x99, L"No video sign"}}));
    EXPECT_TRUE(m_playback.lines.empty());
}

// The result a notice shows is the int32 at offset 8; offset 4 is not read.
TEST_F(ResultRouting, TheResultIsReadAtOffsetEight)
{
    const struct
    {
        int requester;
        int code;
        int32_t at4;
        int32_t at8;
        bool shown;
    } cases[] = {{tagResultNotice::LIVE_VIEW, DORVAN_OPEN_VIDEO, 0, 431, true},
                 {tagResultNotice::LIVE_VIEW, DORVAN_OPEN_VIDEO, 431, 0, false},
                 {tagResultNotice::PLAYBACK, DORVAN_RECORD_SEARCH, 0, 427, true},
                 {tagResultNotice::PLAYBACK, DORVAN_RECORD_SEARCH, 427, 0, false},
                 {tagResultNotice::DOWNLOAD, DORVAN_START_DOWNLOAD, 0, 427, true},
                 {tagResultNotice::DOWNLOAD, DORVAN_START_DOWNLOAD, 427, 0, false},
                 {tagResultNotice::SLICE_ANALYSIS, DORVAN_START_PLAYBACK, 0, 427, true},
                 {tagResultNotice::SLICE_ANALYSIS, DORVAN_START_PLAYBACK, 427, 0, false}};
    // The rows come in pairs with the two values swapped. For playback, 427 at offset 8 shows a
    // line, while 427 at offset 4 with 0 at offset 8 counts as success and shows nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.requester) + " " + std::to_string(c.code) + " " + std::to_string(c.at4) + "/" +
                     std::to_string(c.at8));
        // The fake windows live as long as the test, so they are emptied before each case;
        // otherwise earlier lines would be counted again.
        m_panel.panes.clear();
        m_playback.lines.clear();
        m_download.lines.clear();
        m_slice.lines.clear();
        tagLogicMsg event = MakeLogicMsg(c.code);
        event.SetInt(LogicField::kResult, c.at4);
        event.SetInt(LogicField::kArg1, c.at8);
        ShowOperationResult({c.requester, 3, 0, &event});
        // Summed over all four windows, so a text that also reached a second window would fail the
        // test.
        const size_t shown =
            m_panel.panes.size() + m_playback.lines.size() + m_download.lines.size() + m_slice.lines.size();
        EXPECT_EQ(shown, c.shown ? 1u : 0u);
    }
}

TEST_F(ResultRouting, MissingWindowsAreSkipped)
{
    // Both results would show a text if the windows were there, so empty lists here mean that the
    // empty slots were passed over.
    m_context->SetWindow(SLOT_PLAYBACK, nullptr);
    m_context->SetWindow(SLOT_MANAGE, nullptr);
    const tagLogicMsg busy = Event(DORVAN_RECORD_SEARCH, 427);
    const tagLogicMsg camera = Event(DORVAN_OPEN_VIDEO, 431, 1);
    ShowOperationResult({tagResultNotice::PLAYBACK, 3, 0, &busy});
    ShowOperationResult({tagResultNotice::LIVE_VIEW, 3, 0, &camera});
    EXPECT_TRUE(m_playback.lines.empty());
    EXPECT_TRUE(m_panel.panes.empty());
}

} // namespace
