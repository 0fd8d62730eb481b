// Blind probes of the inputs of the core context, the event path, the video
// request queue, the task requests, the event routing, the configuration
// back end, the error texts, the log-line decoder, the control keyboard's
// pump and the log drain: each changes one input and checks its effect.

#include "core/context/AppQueues.h"
#include "core/context/CommonData.h"
#include "core/context/ConfigBackEnd.h"
#include "core/context/SharedIcons.h"
#include "core/context/OrgFlags.h"
#include "core/events/AlarmCommand.h"
#include "core/events/BoardCommandPump.h"
#include "core/events/EventRouting.h"
#include "core/events/IdmsAlarm.h"
#include "core/events/TaskPlanRequests.h"
#include "core/events/VideoRequestQueue.h"
#include "core/language/ErrorMessages.h"
#include "core/logs/LogData.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogLineDecoder.h"
#include "core/logs/LogStore.h"
#include "core/roles/BoardTargets.h"
#include "core/roles/SoundOwner.h"
#include "core/tests/EventRoutingTestDoubles.h"
#include "core/tests/LangTestFolder.h"
#include "core/tests/LogTestWorld.h"
#include "organisation/model/OrganizationDirectory.h"
#include "shell/LogPumpWnd.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/UiHook.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The view is built from the string's own length, so no terminator is searched for. The result is
// UTF-8, which lets the tests join it to file names and trace texts and compare it with the char
// texts of the records.
std::string Narrow(const CString& text)
{
    return kavo::ToNarrow(std::wstring_view(text.GetString(), static_cast<size_t>(text.GetLength())), CP_UTF8);
}

// Writes a language file for a code and selects it.
void UseLanguage(CLangTestFolder& folder, int code, const std::string& strings)
{
    // The name that belongs to the code becomes the language file's name, and the "[String]"
    // header goes in here, so callers pass bare "key=text" lines. The file is written before the
    // code is selected, since selecting first would find the file missing or with its earlier
    // text.
    folder.WriteLanguage(Narrow(CString(CInitLanguage::LanguageNameOf(code))), "[String]\n" + strings);
    folder.Select(code);
}

// ---------------------------------------------------------------------------
// Common context: alarm states, the sound channel, arming, the video queue's
// thread, the pop-up table.

// Answers the alarm-state questions from tables and records each question.
class ProbeDorvan : public CFakeDorvan
{
public:
    std::map<int, int> stateByType;  // type or code -> state; missing: not answered
    bool anyAnswered = false;
    int anyState = 0;
    // One text per question, in call order: "state <type> <class>" or "any <type>". Comparing the
    // whole vector checks the order, the arguments and that nothing more was asked.
    std::vector<std::string> asked;
    int openSoundResult = 0;
    int closeSoundCalls = 0;
    int postResult = 0;
    int armResult = 0;
    std::vector<int> armFlags;
    std::vector<int> defendFlags;

    int GetAlarmState(const char*, int, int type, char* state, int deviceClass) override
    {
        // The question is noted before the table is searched, so unanswered questions are recorded
        // too. The order test needs this: it answers one type and still expects all four
        // questions.
        asked.push_back("state " + std::to_string(type) + " " + std::to_string(deviceClass));
        // A missing type gives -1 and leaves *state alone, which is not the same as a stored 0.
        // With {4, 0} in the table, type 4 is answered with state 0, while types 1, 2 and 3 stay
        // unanswered.
        auto it = stateByType.find(type);
        if (it == stateByType.end())
            return -1;
        *state = static_cast<char>(it->second);
        return 0;
    }
    int GetAnyAlarmState(const char*, int, int type, char* state) override
    {
        asked.push_back("any " + std::to_string(type));
        if (!anyAnswered)
            return -1;
        *state = static_cast<char>(anyState);
        return 0;
    }
    int OpenSound(int) override { return openSoundResult; }
    int CloseSound() override
    {
        ++closeSoundCalls;
        return 0;
    }
    int SetArming(const TreeArmRecord*, int flag) override
    {
        armFlags.push_back(flag);
        return armResult;
    }
    int SetDefend(const TreeArmRecord*, int flag) override
    {
        defendFlags.push_back(flag);
        return 0;
    }
    int PostRequest(const tagLogicMsg* record) override
    {
        // The base class notes the request first, so Requests() fills up whatever postResult says.
        // Its own return value is dropped in favour of the preset one.
        CFakeDorvan::PostRequest(record);
        return postResult;
    }
};

// It has to be both a window and an ISoundOwner: SetWindow registers it as a CWnd, and the notice
// arrives through the interface. Each notice is kept as "device:channel", for example "dev:2", so
// one comparison covers both arguments.
class SoundOwnerWnd : public CWnd, public ISoundOwner
{
public:
    void OnSoundClosed(const char* deviceId, int channel) override
    {
        closed.push_back(std::string(deviceId) + ":" + std::to_string(channel));
    }
    std::vector<std::string> closed;
};

// Gives each test a context built on its own ProbeDorvan. The tests preset the module's answers,
// call the context and then compare the module's records with the context's public fields.
class ProbeContext : public testing::Test
{
protected:
    void SetUp() override { m_context = CTestContextBuilder().Module(&m_module).Build(); }
    void TearDown() override
    {
        if (m_context) {
            // The sound tests register windows that are locals of the test body and are already
            // destroyed when TearDown runs. Both slots are emptied before the context goes down,
            // so that it holds no pointer to a dead window.
            m_context->SetWindow(SLOT_PLAYBACK, nullptr);
            m_context->SetWindow(SLOT_SLICE_ANALYSE, nullptr);
        }
        m_context.reset();
    }

    // Fills the record with 7 before the call. A flag that was set holds 0 or 1, so a byte still
    // at 7 shows that the query left it alone. The list of questions is emptied as well, so each
    // case sees its own questions alone.
    tagAlarmStateFlags Query(int kind, int* result)
    {
        tagAlarmStateFlags flags;
        std::memset(&flags, 7, sizeof(flags));
        m_module.asked.clear();
        *result = m_context->QueryAlarmStates("dev", 1, kind, &flags);
        return flags;
    }

    // Writes the sound fields directly instead of calling OpenSound, so no call reaches the module
    // and its close counter is not moved by the preparation. Calling it again puts a case back to
    // a known open sound after an earlier case closed it.
    void OpenedBy(const char* device, int channel, int owner)
    {
        std::strcpy(m_context->m_soundDeviceId, device);
        m_context->m_soundChannel = channel;
        m_context->m_soundOn = 1;
        m_context->m_soundOwner = owner;
    }

    // Declared before the context, which is built with a pointer to it. Members are destroyed in
    // reverse order, so the module outlives the context.
    ProbeDorvan m_module;
    CTestContext m_context;
};

// Each alarm type answered alone sets only its own flag, to (state != 0);
// the types are asked in the order 1, 3, 4, 2 with the kind as last argument,
// and a device (kind 1) is asked nothing more.
TEST_F(ProbeContext, ProbeL01_AlarmTypeAnsweredSetsItsOwnFlag)
{
    // States 5, 9 and 2 check that the flag becomes 1 and not the state itself. The last row
    // answers type 4 with state 0: the flag must then be written as 0, which differs from the
    // untouched 7, and the result is still 1.
    const struct
    {
        int type;
        int state;
        size_t flag;  // offset in the record
    } cases[] = {{1, 5, offsetof(tagAlarmStateFlags, videoLoss)},
                 {3, 1, offsetof(tagAlarmStateFlags, motion)},
                 {4, 9, offsetof(tagAlarmStateFlags, videoCover)},
                 {2, 2, offsetof(tagAlarmStateFlags, externalInput)},
                 {4, 0, offsetof(tagAlarmStateFlags, videoCover)}};
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " state " + std::to_string(c.state));
        // Assigning the whole map drops the previous case's answer, so exactly one type is
        // answered in each round.
        m_module.stateByType = {{c.type, c.state}};
        int result = 0;
        const tagAlarmStateFlags flags = Query(DORVAN_CLASS_DEVICE, &result);
        EXPECT_EQ(result, 1);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&flags);
        // Walks the whole record byte by byte, so a flag written in the wrong place is found as
        // well. For {4, 9} the byte at videoCover must be 1 and each other byte must still be 7.
        for (size_t i = 0; i < sizeof(flags); ++i)
            EXPECT_EQ(bytes[i], i == c.flag ? (c.state != 0 ? 1 : 0) : 7) << "byte " << i;
        EXPECT_EQ(m_module.asked, (std::vector<std::string>{"state 1 1", "state 3 1", "state 4 1", "state 2 1"}));
    }
}

// An alarm host (kind 2) is asked its any-alarm state (-1 as the alarm type):
// answered, it sets the any-alarm flag and the result is 1 even when no type
// was answered; unanswered, the result stays what the types gave.
TEST_F(ProbeContext, ProbeL01_AlarmHostAnyAlarmAnswer)
{
    // The second row is the telling one: no type is answered and the any-alarm state is 0, yet the
    // result is 1. Being answered decides the result; the state decides the flag alone. In the
    // fourth row the type's answer gives 1 while the any-alarm flag keeps its 7.
    const struct
    {
        bool typeAnswered;
        bool anyAnswered;
        int anyState;
        int result;
        int anyFlag;
    } cases[] = {{false, false, 0, -1, 7}, {false, true, 0, 1, 0}, {false, true, 4, 1, 1},
                 {true, false, 0, 1, 7},   {true, true, 1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.typeAnswered) + std::to_string(c.anyAnswered) + std::to_string(c.anyState));
        // The module lives as long as the fixture, so the answer from an earlier row has to be
        // taken out before the next row sets its own.
        m_module.stateByType.clear();
        if (c.typeAnswered)
            m_module.stateByType[2] = 1;
        m_module.anyAnswered = c.anyAnswered;
        m_module.anyState = c.anyState;
        int result = 0;
        const tagAlarmStateFlags flags = Query(DORVAN_CLASS_ALARM_HOST, &result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(flags.anyAlarm, c.anyFlag);
        EXPECT_EQ(flags.externalInput, c.typeAnswered ? 1 : 7);
        // The iDms bands belong to another kind of unit, so their first byte must still hold the 7
        // from Query.
        EXPECT_EQ(flags.idmsBand1[0], 7);
        ASSERT_FALSE(m_module.asked.empty());
        // The any-alarm question has to come after the four type questions, so it is looked for at
        // the end of the list.
        EXPECT_EQ(m_module.asked.back(), "any -1");
    }
}

// An iDms unit (kind 3) is asked the codes 100-108, 200-211, 300-301 and
// 400-401 with 3 as last argument; each answered code sets its band's flag.
TEST_F(ProbeContext, ProbeL01_IdmsCodesFillTheirBands)
{
    // The byte inside a band is the code less the band's first code: 108 goes to byte 8 of the
    // first band, 211 to byte 11 of the second and 301 to byte 1 of the third. The rows take the
    // first and last code of each band, and 300 is answered with state 0 to check that a 0 is
    // written.
    const struct
    {
        int code;
        int state;
        size_t flag;
    } cases[] = {{100, 1, offsetof(tagAlarmStateFlags, idmsBand1)},
                 {108, 3, offsetof(tagAlarmStateFlags, idmsBand1) + 8},
                 {200, 1, offsetof(tagAlarmStateFlags, idmsBand2)},
                 {211, 1, offsetof(tagAlarmStateFlags, idmsBand2) + 11},
                 {300, 0, offsetof(tagAlarmStateFlags, idmsBand3)},
                 {301, 1, offsetof(tagAlarmStateFlags, idmsBand3) + 1},
                 {400, 1, offsetof(tagAlarmStateFlags, idmsBand4)},
                 {401, 1, offsetof(tagAlarmStateFlags, idmsBand4) + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        m_module.stateByType = {{c.code, c.state}};
        int result = 0;
        const tagAlarmStateFlags flags = Query(DORVAN_CLASS_IDMS, &result);
        EXPECT_EQ(result, 1);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&flags);
        for (size_t i = 0; i < sizeof(flags); ++i)
            EXPECT_EQ(bytes[i], i == c.flag ? (c.state != 0 ? 1 : 0) : 7) << "byte " << i;
        int idmsQuestions = 0;
        for (const std::string& question : m_module.asked) {
            int code = 0;
            int cls = 0;
            // The scan matches questions of the "state" form alone, and the limit of 100 leaves
            // the plain types 1 to 4 out of the count, should they be asked too.
            if (std::sscanf(question.c_str(), "state %d %d", &code, &cls) == 2 && code >= 100) {
                ++idmsQuestions;
                EXPECT_EQ(cls, 3) << question;
            }
            // Searching backwards from position 0 can match at the very start of the text and
            // nowhere else, so this tests the prefix.
            EXPECT_NE(question.rfind("any", 0), 0u) << "an iDms unit is not asked its any-alarm state";
        }
        // The bands hold 9 codes (100-108), 12 codes (200-211) and twice 2 codes, which makes 25
        // questions. A code left out or asked twice changes the sum even when the answered code
        // itself is handled correctly.
        EXPECT_EQ(idmsQuestions, 9 + 12 + 2 + 2);
    }
}

// The module's answer to an open decides: -1 leaves the channel closed (the
// sound before it was closed and its owner told), any other answer is
// returned and the channel recorded.
TEST_F(ProbeContext, ProbeL01_OpenSoundFollowsTheModulesAnswer)
{
    SoundOwnerWnd playback;
    m_context->SetWindow(SLOT_PLAYBACK, &playback);
    // The row with answer 0 matters most: 0 is a valid answer and leaves the sound on, so -1 must
    // be tested for as such and not as "zero or less means failed".
    const struct
    {
        int answer;
        int soundOn;
    } cases[] = {{-1, 0}, {7, 1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        playback.closed.clear();
        // Each round starts with "dev" channel 2 open for the playback window, so the open has
        // something to close first. That is why "dev:2" is expected even in the round where the
        // module refuses the new sound.
        OpenedBy("dev", 2, SOUND_OWNER_PLAYBACK);
        m_module.openSoundResult = c.answer;
        EXPECT_EQ(m_context->OpenSound(9, "cam", 5, SOUND_OWNER_LIVE_VIEW), c.answer);
        EXPECT_EQ(playback.closed, std::vector<std::string>{"dev:2"});
        EXPECT_EQ(m_context->m_soundOn, c.soundOn);
        if (c.soundOn) {
            EXPECT_STREQ(m_context->m_soundDeviceId, "cam");
            EXPECT_EQ(m_context->m_soundChannel, 5);
            EXPECT_EQ(m_context->m_soundOwner, SOUND_OWNER_LIVE_VIEW);
        }
    }
}

// Closing tells the owner first: 2 the playback window, 3 the slice
// analysis, 1 nobody; the module is told to close in every case.
TEST_F(ProbeContext, ProbeL01_CloseSoundTellsItsOwner)
{
    SoundOwnerWnd playback;
    SoundOwnerWnd slice;
    m_context->SetWindow(SLOT_PLAYBACK, &playback);
    m_context->SetWindow(SLOT_SLICE_ANALYSE, &slice);
    // The live view has no notice to get, so its row expects neither window to be told. The other
    // two rows also check that the notice does not go to the wrong window.
    const struct
    {
        int owner;
        size_t playbackTold;
        size_t sliceTold;
    } cases[] = {{SOUND_OWNER_LIVE_VIEW, 0, 0}, {SOUND_OWNER_PLAYBACK, 1, 0}, {SOUND_OWNER_SLICE_ANALYSE, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        playback.closed.clear();
        slice.closed.clear();
        m_module.closeSoundCalls = 0;
        OpenedBy("dev", 3, c.owner);
        m_context->CloseSound();
        EXPECT_EQ(playback.closed.size(), c.playbackTold);
        EXPECT_EQ(slice.closed.size(), c.sliceTold);
        if (c.sliceTold)
            EXPECT_EQ(slice.closed[0], "dev:3");
        EXPECT_EQ(m_module.closeSoundCalls, 1);
        // After the close the on flag, the owner and the device id are all back to empty, whoever
        // the owner was. A stale id or owner could otherwise match a later CloseSoundIf.
        EXPECT_EQ(m_context->m_soundOn, 0);
        EXPECT_EQ(m_context->m_soundOwner, 0);
        EXPECT_STREQ(m_context->m_soundDeviceId, "");
    }
    // Nothing open: the module is still told.
    m_module.closeSoundCalls = 0;
    m_context->CloseSound();
    EXPECT_EQ(m_module.closeSoundCalls, 1);
}

// CloseSoundIf closes in the module only for its own device, channel and owner.
TEST_F(ProbeContext, ProbeL01_CloseSoundIfOnlyOnAMatch)
{
    // The open sound is device "dev", channel 3, owner 2. The first row matches it, and the next
    // three each change one value, so each of the three comparisons is needed. A null device must
    // count as no match and must not be compared as text.
    const struct
    {
        const char* device;
        int channel;
        int owner;
        int closes;
    } cases[] = {{"dev", 3, 2, 1}, {"dev", 4, 2, 0}, {"dex", 3, 2, 0}, {"dev", 3, 1, 0}, {nullptr, 3, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device ? c.device : "null") + std::to_string(c.channel) + std::to_string(c.owner));
        // The first row closes the sound, so it is opened again for each row. Without this the
        // later rows would pass merely because nothing was open.
        OpenedBy("dev", 3, 2);
        m_module.closeSoundCalls = 0;
        m_context->CloseSoundIf(c.device, c.channel, c.owner);
        EXPECT_EQ(m_module.closeSoundCalls, c.closes);
        EXPECT_EQ(m_context->m_soundOn, c.closes ? 0 : 1);
    }
}

// Arming and defending pass 1 as the module's flag; arming hands the module's
// answer back.
TEST_F(ProbeContext, ProbeL01_ArmingPassesFlagOneAndItsAnswer)
{
    TreeArmRecord record{};
    // The answers include a positive and a negative value, so arming must hand the number back
    // unchanged and not turn it into a success flag.
    for (int answer : {0, 5, -3}) {
        m_module.armResult = answer;
        EXPECT_EQ(m_context->SetArming(&record), answer);
    }
    m_context->SetDefend(&record);
    EXPECT_EQ(m_module.armFlags, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(m_module.defendFlags, std::vector<int>{1});
}

// The module's answer to a request does not change what SendLogicCommand returns.
TEST_F(ProbeContext, ProbeL01_SendLogicCommandAlwaysReturnsZero)
{
    const tagLogicMsg request = MakeLogicMsg(DORVAN_LOG_START_LIVE);
    for (int answer : {0, -5, 3}) {
        m_module.postResult = answer;
        EXPECT_EQ(m_context->SendLogicCommand(&request), 0);
    }
    // One request per call must have reached the module, which shows that the constant 0 does not
    // come from skipping the post.
    EXPECT_EQ(m_module.Requests().size(), 3u);
}

// HideAllPopups hides the registered windows (they go on existing) and
// empties the table.
TEST_F(ProbeContext, ProbeL01_HideAllPopupsHidesWithoutDestroying)
{
    CWnd first;
    CWnd second;
    for (CWnd* window : {&first, &second}) {
        // Real windows are needed because the context is given handles and the test later asks the
        // system whether they exist and are visible. They are shown first, since a window that was
        // hidden all along would prove nothing.
        ASSERT_TRUE(window->CreateEx(0, AfxRegisterWndClass(0), L"p", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        window->ShowWindow(SW_SHOW);
        m_context->AddPopup(window->GetSafeHwnd());
    }
    // Two added windows take the two lowest bits, 1 + 2 = 3. After hiding, the mask must be 0
    // again, so that the places are free for other windows.
    EXPECT_EQ(m_context->m_popupMask, 0x3u);
    m_context->HideAllPopups();
    for (CWnd* window : {&first, &second}) {
        EXPECT_TRUE(::IsWindow(window->GetSafeHwnd()));
        EXPECT_FALSE(window->IsWindowVisible());
        // Hiding leaves the windows alive, so the test destroys them itself once it has looked at
        // them.
        window->DestroyWindow();
    }
    EXPECT_EQ(m_context->m_popupMask, 0u);
}

// A 16 x 16 icon file of one colour (32-bit, opaque).
std::string IconFile(uint8_t red, uint8_t green, uint8_t blue)
{
    std::string bytes;
    // The three writers build on one another and put the low byte first, as the icon format
    // requires: u16 of 0x0102 writes 02 and then 01, and u32 writes its low half first.
    auto u8 = [&](int v) { bytes.push_back(static_cast<char>(v & 0xFF)); };
    auto u16 = [&](int v) { u8(v); u8(v >> 8); };
    auto u32 = [&](int v) { u16(v); u16(v >> 16); };
    // The size of the image part: a 40-byte bitmap header, 16 x 16 pixels of 4 bytes (1024) and a
    // mask of 16 rows of 4 bytes (64), 1128 bytes together. The directory entry below has to state
    // this size.
    const int image = 40 + 16 * 16 * 4 + 16 * 4;
    u16(0); u16(1); u16(1);
    // The directory entry: 16 by 16, one plane, 32 bits, then the image's size and offset. The
    // offset 22 is the 6-byte file header plus this 16-byte entry, so a second image would move
    // it.
    u8(16); u8(16); u8(0); u8(0); u16(1); u16(32); u32(image); u32(22);
    // The bitmap header gives the height as 32, twice the icon's 16, because in an icon the height
    // counts the colour rows and the mask rows together.
    u32(40); u32(16); u32(32); u16(1); u16(32); u32(0); u32(0); u32(0); u32(0); u32(0); u32(0);
    for (int i = 0; i < 16 * 16; ++i) {
        // Pixels are stored blue, green, red, alpha. The alpha of 255 makes each pixel opaque, so
        // drawing the icon replaces the background completely. As all pixels are equal, the
        // bottom-up order of the rows makes no difference.
        u8(blue); u8(green); u8(red); u8(255);
    }
    // The mask has one bit per pixel: 16 bits a row, padded to 4 bytes. Zero bits mean that the
    // pixel is drawn.
    for (int i = 0; i < 16 * 4; ++i)
        u8(0);
    return bytes;
}

// Draws one image of the list into a memory bitmap and returns its 256 pixels row by row, from the
// top left. Two icons can then be compared as vectors without knowing how the list stores them.
std::vector<COLORREF> IconPixels(CImageList& list, int index)
{
    CDC dc;
    EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 16, 16));
    dc.SelectObject(&bitmap);
    // A fixed background makes transparent parts come out the same in each call, so two draws of
    // the same icon are equal. The colour is neither black nor white, which keeps uncovered pixels
    // easy to recognise.
    dc.FillSolidRect(0, 0, 16, 16, RGB(1, 2, 3));
    EXPECT_TRUE(list.Draw(&dc, index, CPoint(0, 0), ILD_NORMAL)) << index;
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    return pixels;
}

// Alarm-host icons: the i-th name's file "Host_<name>.ico" of the folder
// goes to index 61 + i; a name without its file gets resource icon 1027
// (index 36 of the fixed list).
TEST_F(ProbeContext, ProbeL01_HostIconFileOrResource1027)
{
    // The process number keeps test processes that run at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kavo_probe_icons_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        // The inner block ends the stream's life, so the file is flushed and closed before the
        // icons are loaded from it.
        std::ofstream out(folder / "Host_Red.ico", std::ios::binary);
        out << IconFile(255, 0, 0);
    }
    CImageList& icons = m_context->m_iconList;
    // The fixed list must end at index 60 for the rule 61 + i to hold. If a fixed icon is added,
    // this stops the test before it compares the wrong images.
    ASSERT_EQ(icons.GetImageCount(), 61);
    // The names are separated by "|". "Missing" is name 0 and goes to index 61 although it has no
    // file; "Red" is name 1 and goes to 62. A missing file therefore must not shift the names
    // after it. The folder is passed with its closing slash.
    LoadAlarmHostIcons(m_context.get(), CString((folder.string() + "/").c_str()), CString(L"Missing|Red"));
    ASSERT_EQ(icons.GetImageCount(), 63);
    const std::vector<COLORREF> resource1027 = IconPixels(icons, 36);
    EXPECT_EQ(IconPixels(icons, 61), resource1027) << "no file: resource 1027";
    EXPECT_EQ(IconPixels(icons, 62), std::vector<COLORREF>(256, RGB(255, 0, 0))) << "the file's icon";
    std::filesystem::remove_all(folder);
}

// A video queue that has its thread already is not started again.
class ThreadedQueue : public IVideoQueueService
{
public:
    // The counter is a reference to the test's own variable, since the queue is handed over as a
    // unique_ptr and the test keeps no pointer to ask.
    explicit ThreadedQueue(bool hasThread, int& starts) : m_hasThread(hasThread), m_starts(starts) {}
    bool HasThread() const override { return m_hasThread; }
    void StartThread(VideoQueueReportFn) override { ++m_starts; }
    void Stop() override {}

private:
    bool m_hasThread;
    int& m_starts;
};

TEST(ProbeContextBuild, ProbeL01_VideoQueueStartsOnlyWithoutAThread)
{
    for (bool hasThread : {false, true}) {
        int starts = 0;
        // Both variables are captured by reference, so the count that StartThread raises is the
        // one read after Build(). It is read while the context still lives, and the context is
        // dropped before the next round.
        CTestContext context = CTestContextBuilder()
                                   .VideoQueue([&](CCommonData&) { return std::make_unique<ThreadedQueue>(hasThread, starts); })
                                   .Build();
        EXPECT_EQ(starts, hasThread ? 0 : 1) << hasThread;
        context.reset();
    }
}

// ---------------------------------------------------------------------------
// The device service's own answers: a source it does not hold is not
// answered, and a sound with nothing playing is refused.

TEST(ProbeStandIn, ProbeL01_SoundOfASilentWindowIsRefused)
{
    // No module is given to the builder here, so the answers come from the context's own device
    // service and not from ProbeDorvan's tables.
    CTestContext context = CTestContextBuilder().Build();
    EXPECT_EQ(context->OpenSound(0x4321, "NoSuchSource", 0, SOUND_OWNER_LIVE_VIEW), -1);
    EXPECT_EQ(context->m_soundOn, 0);
    context.reset();
}

// A source the device service does not hold goes unanswered, so the record
// is left as it was and the query gives -1.
TEST(ProbeStandIn, ProbeL01_UnknownSourceIsNotAnswered)
{
    CTestContext context = CTestContextBuilder().Build();
    for (int kind : {DORVAN_CLASS_DEVICE, DORVAN_CLASS_ALARM_HOST, DORVAN_CLASS_IDMS}) {
        // The record starts with all bytes 7, so the checks below can tell a flag that was left
        // alone from one that was cleared to 0.
        tagAlarmStateFlags flags;
        std::memset(&flags, 7, sizeof(flags));
        EXPECT_EQ(context->QueryAlarmStates("NoSuchSource", 0, kind, &flags), -1) << kind;
        EXPECT_EQ(flags.videoLoss, 7) << kind;
        EXPECT_EQ(flags.anyAlarm, 7) << kind;
    }
    context.reset();
}

// ---------------------------------------------------------------------------
// Event window: only timer 1 drains.

class CountingRouter : public IEventRouter
{
public:
    void Route(tagLogicMsg& record) override { codes.push_back(record.code); }
    std::vector<int> codes;
};

TEST(ProbeEventWindow, ProbeL01_OnlyTimerOneDrains)
{
    // The router is declared before the window that keeps a pointer to it, so it is destroyed
    // after the window.
    CountingRouter router;
    CMsgWnd wnd;
    wnd.SetRouter(&router);
    tagLogicMsg event = MakeLogicMsg(DORVAN_DEVICE_STATE);
    wnd.PushMessage(&event);
    // OnTimer is called directly, so no real timer has to run. The ids lie on both sides of 1, and
    // after all three the event must still be waiting and not merely be unrouted, hence the count
    // of 1.
    for (UINT_PTR id : {UINT_PTR(0), UINT_PTR(2), UINT_PTR(10)})
        wnd.OnTimer(id);
    EXPECT_TRUE(router.codes.empty());
    EXPECT_EQ(wnd.GetQueueCount(), 1u);
    wnd.OnTimer(CMsgWnd::kDrainTimer);
    // The queued record's code, 403, comes out exactly once when the drain timer's own id is used.
    EXPECT_EQ(router.codes, std::vector<int>{403});
}

// ---------------------------------------------------------------------------
// Video request queue: kind and phase of a new job, and which tour items a
// close takes out.

tagVideoRequest Job(int kind, int phase, int window, const char* deviceId, int channel, int priority = 1)
{
    // The braces set all fields to zero, so stream, dwell time and cycle length are 0 unless a
    // test sets them. The device id is copied with a limit, which keeps it terminated within its
    // array.
    tagVideoRequest job{};
    job.kind = kind;
    job.phase = phase;
    job.windowKey = window;
    std::snprintf(job.deviceId, sizeof(job.deviceId), "%s", deviceId);
    job.channel = channel;
    job.priority = priority;
    return job;
}

tagVideoRequest TourItem(int window, const char* deviceId, int channel, int stream = 0)
{
    // A tour item is kind 4 in phase 1 with priority 4. It dwells 10 seconds in a cycle of 20
    // seconds that starts at tick 0. The fixture holds the tick at 0, so no time passes during a
    // test and the item stays in the list.
    tagVideoRequest item = Job(4, 1, window, deviceId, channel, 4);
    item.stream = stream;
    item.dwellMs = 10000;
    item.cycleLength = 20000;
    item.startTick = 0;
    return item;
}

std::vector<tagVideoRequest> g_refused;
// The queue takes a plain function pointer, so the refused jobs go to a global and not to the
// fixture. The job is copied, as the pointer is not kept beyond the call.
void NoteRefused(const tagVideoRequest* job, int) { g_refused.push_back(*job); }

class ProbeVideoQueue : public testing::Test
{
protected:
    void SetUp() override
    {
        // The list is global and would carry refused jobs over from the test before.
        g_refused.clear();
        kavo::CClock::SetTickMs(0);  // no tour item falls due
        m_queue.SetReportCallback(&NoteRefused);
    }
    // Returns the codes posted so far and empties the list, so each call reports what came after
    // the one before. Tests also call it and ignore the result, to throw away the requests of a
    // preparation step.
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (const tagLogicMsg& request : m_module.Requests())
            codes.push_back(request.code);
        m_module.ClearRequests();
        return codes;
    }
    // Queues the job and runs one cycle, which is enough for the queue to act on it. Tests that
    // want the job to remain waiting call Append themselves.
    void Take(const tagVideoRequest& job)
    {
        m_queue.Append(job);
        m_queue.RunCycle();
    }

    kavo::CFrozenClock m_clock;
    CFakeDorvan m_module;
    // The directory and the queue get the module through a lambda that returns its address, and
    // the queue also points to the directory. The members are therefore declared in this order:
    // module, directory, queue.
    COrganizationDirectory m_directory{[this] { return &m_module; }};
    CVideoRequestQueue m_queue{&m_directory, [this] { return &m_module; }};
};

// Phase 1: kind 1 is opened, kind 4 joins the tours, any other kind is
// dropped without a report.
TEST_F(ProbeVideoQueue, ProbeL01_PhaseOneByKind)
{
    const struct
    {
        int kind;
        std::vector<int> codes;
        size_t tours;
    } cases[] = {{1, {201}, 0}, {4, {}, 1}, {2, {}, 0}, {256, {}, 0}, {0, {}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each kind gets a window of its own, 40 plus the kind (41 for kind 1, 44 for kind 4, 296
        // for kind 256), so nothing left in one window can affect another case. The tour item gets
        // priority 4, as in TourItem.
        Take(Job(c.kind, 1, 40 + c.kind, "A", 1, c.kind == 4 ? 4 : 1));
        // A second cycle shows that the job is not acted on later either: kind 1 is opened once
        // and not twice, and the dropped kinds stay silent.
        m_queue.RunCycle();
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(m_queue.GetTours().size(), c.tours);
        EXPECT_TRUE(g_refused.empty());
        // Used as clean-up: stopping empties the tour list even with no module and no name. The
        // following cycle and Codes() clear away what that leaves, so the next case starts from
        // nothing.
        RequestStopTask(nullptr, L"", m_queue);
        m_queue.RunCycle();
        Codes();
    }
}

// The priority check compares numbers: a job below what plays is refused,
// one of equal or higher priority closes what plays first.
TEST_F(ProbeVideoQueue, ProbeL01_PriorityComparedAsNumbers)
{
    // 203 is the close and 201 the open, in that order. With 4 playing, a job of priority 3 is
    // refused and one of priority 5 replaces it. The row {3, 3} fixes the limit: an equal priority
    // is enough to replace.
    const struct
    {
        int playing;
        int job;
        std::vector<int> codes;
    } cases[] = {{4, 3, {}}, {4, 5, {203, 201}}, {1, 2, {203, 201}}, {2, 1, {}}, {3, 3, {203, 201}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.playing) + " vs " + std::to_string(c.job));
        g_refused.clear();
        // Window 9 gets a single playing entry, replacing the one from the case before. The fourth
        // argument is its state (1 plays) and the last its priority.
        m_module.windows[9] = {CFakeDorvan::Entry("OLD", 0, 9, 1, c.playing)};
        Take(Job(1, 1, 9, "NEW", 1, c.job));
        EXPECT_EQ(Codes(), c.codes);
        // A refusal has to be reported exactly once, and a job that goes through is not reported
        // at all. No codes expected therefore means one report.
        EXPECT_EQ(g_refused.size(), c.codes.empty() ? 1u : 0u);
    }
}

// The check takes the first entry that plays (state 1), not the first entry.
TEST_F(ProbeVideoQueue, ProbeL01_PriorityOfTheFirstPlayingEntry)
{
    // The idle entry has priority 4, which would refuse a job of priority 1. The playing one has
    // priority 1, which is equal and therefore gives way. The test fails if the check looks at the
    // first entry without regard to its state.
    m_module.windows[9] = {CFakeDorvan::Entry("IDLE", 0, 9, 0, 4), CFakeDorvan::Entry("OLD", 2, 9, 1, 1)};
    Take(Job(1, 1, 9, "NEW", 1, 1));
    EXPECT_TRUE(g_refused.empty());
    const std::vector<tagLogicMsg> sent = m_module.Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, DORVAN_CLOSE_VIDEO);
    EXPECT_EQ(sent[0].GetDeviceId(), "OLD");
    // Offset 12 of the close carries the channel of what was playing, 2, and not the new job's
    // channel 1. The close goes out before the open, so the window is free when the new video
    // starts.
    EXPECT_EQ(sent[0].GetInt(12), 2);
    EXPECT_EQ(sent[1].code, DORVAN_OPEN_VIDEO);
}

// Phase 0 closes at once; kinds 4 and 256 also take out the tour items of
// the same window, device, channel and stream, kind 1 takes none out.
TEST_F(ProbeVideoQueue, ProbeL01_PhaseZeroLeavesToursOnlyForKinds4And256)
{
    const struct
    {
        int kind;
        size_t toursLeft;
    } cases[] = {{1, 1}, {4, 0}, {256, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Take(TourItem(7, "A", 1));
        ASSERT_EQ(m_queue.GetTours().size(), 1u);
        Codes();
        // The job names the same window, device, channel and stream as the tour item, so its kind
        // alone decides whether the item stays. The close request goes out in each case, also when
        // the item remains.
        Take(Job(c.kind, 0, 7, "A", 1));
        EXPECT_EQ(Codes(), std::vector<int>{203});
        EXPECT_EQ(m_queue.GetTours().size(), c.toursLeft);
        RequestStopTask(nullptr, L"", m_queue);
        m_queue.RunCycle();
        Codes();
    }
}

// Only an item matching in every one of window, device (exact text),
// channel and stream is taken out.
TEST_F(ProbeVideoQueue, ProbeL01_CloseAndLeaveMatchesWindowDeviceChannelAndStream)
{
    // Each row after the first changes one of the four values. The device row uses "a" against
    // "A", so the comparison must keep upper and lower case apart. The stream row needs a small
    // function because Job() has no parameter for the stream.
    const struct
    {
        const char* name;
        tagVideoRequest close;
        size_t toursLeft;
    } cases[] = {{"all match", Job(256, 0, 7, "A", 1), 0},
                 {"other window", Job(256, 0, 8, "A", 1), 1},
                 {"other device", Job(256, 0, 7, "a", 1), 1},
                 {"other channel", Job(256, 0, 7, "A", 2), 1},
                 {"other stream", [] {
                      tagVideoRequest job = Job(256, 0, 7, "A", 1);
                      job.stream = 1;
                      return job;
                  }(),
                  1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Take(TourItem(7, "A", 1));
        Take(c.close);
        EXPECT_EQ(m_queue.GetTours().size(), c.toursLeft);
        RequestStopTask(nullptr, L"", m_queue);
        m_queue.RunCycle();
        Codes();
    }
}

// ---------------------------------------------------------------------------
// Task and plan requests.

// Stopping a task takes out only the waiting tour opens (kind 1, priority 4).
TEST_F(ProbeVideoQueue, ProbeL01_StopTaskDropsOnlyPendingTourOpens)
{
    // The jobs are only appended and no cycle runs, so they are still waiting when the stop comes.
    // A and D go: both have kind 1 and priority 4, and D's phase 0 does not save it. B stays
    // because of its kind and C because of its priority.
    m_queue.Append(Job(1, 1, 1, "A", 0, 4));
    m_queue.Append(Job(4, 1, 2, "B", 0, 4));
    m_queue.Append(Job(1, 1, 3, "C", 0, 1));
    m_queue.Append(Job(1, 0, 4, "D", 0, 4));
    RequestStopTask(&m_module, L"T", m_queue);
    std::vector<std::string> left;
    for (const tagVideoRequest& job : m_queue.GetIncoming())
        left.push_back(job.deviceId);
    EXPECT_EQ(left, (std::vector<std::string>{"B", "C"}));
}

// Stopping a task closes every tour item's stream: each close names the
// item's window, device and channel.
TEST_F(ProbeVideoQueue, ProbeL01_StopTaskClosesEachTourItem)
{
    // The two items differ in window, device, channel and stream, so a close that mixed up the
    // values of two items would show.
    Take(TourItem(5, "A", 1));
    Take(TourItem(6, "B", 2, 1));
    Codes();
    RequestStopTask(&m_module, L"T", m_queue);
    m_queue.RunCycle();
    std::vector<std::string> closes;
    for (const tagLogicMsg& request : m_module.Requests()) {
        // The stop may post a request of its own besides the closes, so the list is filtered by
        // code. The text is built from offset 8 (window), the device id, offset 12 (channel) and
        // the 64-bit value at offset 32 (stream).
        if (request.code == DORVAN_CLOSE_VIDEO)
            closes.push_back(std::to_string(request.GetInt(8)) + " " + request.GetDeviceId() + " " +
                             std::to_string(request.GetInt(12)) + " " + std::to_string(request.GetInt64(32)));
    }
    EXPECT_EQ(closes, (std::vector<std::string>{"5 A 1 0", "6 B 2 1"}));
}

// A pause with an empty name sends nothing but still drops the waiting
// priority-4 jobs.
TEST_F(ProbeVideoQueue, ProbeL01_PauseWithoutNameStillDropsTourJobs)
{
    m_queue.Append(Job(1, 1, 1, "A", 0, 4));
    m_queue.Append(Job(1, 1, 2, "B", 0, 1));
    // False tells the caller that nothing was sent. The local part happens all the same: the tours
    // no longer run and job A with priority 4 is gone, while B with priority 1 is still waiting.
    EXPECT_FALSE(RequestPauseTask(&m_module, L"", m_queue));
    EXPECT_TRUE(Codes().empty());
    EXPECT_FALSE(m_queue.AreToursRunning());
    ASSERT_EQ(m_queue.GetIncoming().size(), 1u);
    EXPECT_STREQ(m_queue.GetIncoming()[0].deviceId, "B");
}

// The action word of the log line is translated.
TEST(ProbeTaskPlanRequests, ProbeL01_ActionWordIsTranslated)
{
    CLangTestFolder folder;
    // Each key gets a translation of its own, so a line shows which word was looked up. Code 1003
    // with the name "N" gives "PT-T:N": the translated action, a colon and the name as it stands.
    UseLanguage(folder, 1,
                "Open task=OT-T\nStop task=ST-T\nPause task=PT-T\nRenew task=RT-T\nStart plan=SP-T\nStop plan=XP-T\n");
    const std::pair<int, const char*> cases[] = {{1001, "OT-T:N"}, {1002, "ST-T:N"}, {1003, "PT-T:N"},
                                                 {1004, "RT-T:N"}, {1005, "SP-T:N"}, {1006, "XP-T:N"}};
    for (const auto& [code, line] : cases)
        EXPECT_EQ(BuildTaskPlanRequest(code, L"N").GetLongText(), line) << code;
}

// ---------------------------------------------------------------------------
// Event routing: the values of the fields each code tests.

class ProbeEngine : public IAlarmEngineService
{
public:
    void Start(const wchar_t*) override {}
    void Stop() override {}
    void PushAlarmEvent(const tagAlarmCommand&) override {}
    int SetTreeArm(const char*, int, int, int, int, bool) override { return 0; }
};

// Registers a recording window in each slot the tests need. All of them write to the same log, so
// the log holds the calls in order across windows. The name given to Add becomes the prefix of a
// call, as in "Tree.WM313(D1)".
class ProbeRouting : public testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder()
                        .Parts([](tagContextParts& parts) {
                            parts.createAlarmEngine = [](CCommonData&) { return std::make_unique<ProbeEngine>(); };
                        })
                        .Build();
        Add<TreeDouble>(SLOT_DEVICE_TREE, "Tree");
        Add<ManageDouble>(SLOT_MANAGE, "Manage");
        Add<MapDouble>(SLOT_PICTURE, "Map");
        Add<PtzDouble>(SLOT_PTZ_CONTROL, "Ptz");
        Add<BottomDouble>(SLOT_BOTTOM_TOOL, "Bottom");
        Add<DeviceStateDouble>(SLOT_DEVICE_STATE, "DeviceState");
        Add<AlarmDouble>(SLOT_ALARM, "Alarm");
        Add<LampPanelDouble>(SLOT_DEV_STATE_SHOW, "Lamps");
        // The log window goes into no slot. The router reaches it through the logWindow part,
        // which is how a test can take it away.
        m_logWindow = std::make_unique<RecordingWnd>(m_log, "Log");
        ASSERT_TRUE(m_logWindow->CreateHidden());
        // Both flags are global and outlive the test, and the tests or the routed events can
        // change them. Their values are kept here and put back in TearDown, so other tests in the
        // same process are not affected.
        m_orgLoaded = orgLoaded.load();
        m_firstOrgDone = firstOrgDone.load();
    }
    void TearDown() override
    {
        orgLoaded = m_orgLoaded.load();
        firstOrgDone = m_firstOrgDone.load();
        m_windows.clear();
        m_context.reset();
    }

    // The context gets the raw pointer and m_windows the ownership. Moving the unique_ptr leaves
    // the window itself where it is, so the pointer in the slot stays valid.
    template <class Double>
    void Add(WindowSlot slot, const char* name)
    {
        auto window = std::make_unique<Double>(m_log, name);
        ASSERT_TRUE(window->CreateHidden());
        m_context->SetWindow(slot, window.get());
        m_windows[slot] = std::move(window);
    }

    std::unique_ptr<CEventRouting> Router()
    {
        tagRouterParts parts;
        parts.reloadOrganisation = [this] {
            m_log.push_back("Directory.Reload()");
            return 0;
        };
        parts.beginTalk = [this] { m_log.push_back("Engine.BeginTalk()"); };
        parts.endTalk = [this] { m_log.push_back("Engine.EndTalk()"); };
        // This part and the layout setting read the fixture's fields when the router calls them,
        // so a test can change m_withLogWindow or m_layoutSetting between two routes.
        parts.logWindow = [this] { return m_withLogWindow ? m_logWindow.get() : nullptr; };
        parts.layoutSetting = [this] { return m_layoutSetting; };
        // The five switches appear again in the expected call "Lamps.LayoutSections(1,1,0,0,1)".
        // They are not symmetric, so a reversed order would show.
        parts.lampSectionSwitches = [] { return LampSwitchArray{1, 1, 0, 0, 1}; };
        return std::make_unique<CEventRouting>(*m_context, parts);
    }

    // Routes one record of the code; returns the calls it made.
    CallLog Route(int code, int a8, int a12, std::function<void(tagLogicMsg&)> more = {})
    {
        tagLogicMsg record = MakeLogicMsg(code);
        // These two fields are the ones the tests speak of as offset 8 and offset 12. The device
        // is "D1" unless the extra function, which runs afterwards, sets another one.
        record.arg1 = a8;
        record.arg2 = a12;
        record.SetDeviceId("D1");
        if (more)
            more(record);
        // The log and the posted requests are emptied right before routing, so the returned calls
        // and a later Requests() belong to this one record. Each record also gets a new router, so
        // nothing can be carried over inside the router itself.
        m_log.clear();
        DorvanClearPostedRequests(m_context->m_dorvan);
        Router()->Route(record);
        return m_log;
    }

    std::vector<tagLogicMsg> Requests() const { return DorvanPostedRequests(m_context->m_dorvan); }

    // Compares whole entries and not parts of them, so the arguments in the brackets must match
    // too.
    static bool Has(const CallLog& log, const std::string& call)
    {
        return std::find(log.begin(), log.end(), call) != log.end();
    }

    CallLog m_log;
    CTestContext m_context;
    std::map<WindowSlot, std::unique_ptr<RecordingWnd>> m_windows;
    std::unique_ptr<RecordingWnd> m_logWindow;
    bool m_withLogWindow = true;
    CString m_layoutSetting = L"0";
    std::atomic<bool> m_orgLoaded{false};
    std::atomic<bool> m_firstOrgDone{false};
};

// The first organisation load lays the live view's controls out only when
// the local setting reads "0".
TEST_F(ProbeRouting, ProbeL01_FirstLoadLayoutSetting)
{
    // The setting is compared as text: "00" is zero as a number but does not lay the controls out,
    // and an empty setting does not count as "0" either.
    const std::pair<const wchar_t*, bool> cases[] = {{L"0", true}, {L"1", false}, {L"", false}, {L"00", false}};
    for (const auto& [setting, laidOut] : cases) {
        SCOPED_TRACE(Narrow(setting));
        // Set back in each round so that the event counts as the first load again. Without it only
        // the first case would test the setting.
        firstOrgDone = false;
        m_layoutSetting = setting;
        const CallLog log = Route(DORVAN_ORGANISATION_CHANGED, 0, 0);
        EXPECT_TRUE(Has(log, "Bottom.OnLoginReady()"));
        EXPECT_TRUE(Has(log, "Lamps.LayoutSections(1,1,0,0,1)"));
        EXPECT_EQ(Has(log, "Manage.LayoutControls()"), laidOut);
    }
}

// Event 403: offset 8 = 1 is one device, any other value every device.
TEST_F(ProbeRouting, ProbeL01_DeviceStateOneOrAll)
{
    // The whole call list is compared, so order and absence count. For one device the tree, the
    // video reopening, the state window and the alarm window are given "D1". The list for all
    // devices has no reopening of videos.
    const CallLog one = {"Tree.WM313(D1)",
                         "Manage.OpenChannelInWindow(0,0)",
                         "Manage.ReopenDeviceVideos(D1)",
                         "Ptz.RefreshForCurrentWnd()",
                         "DeviceState.OnDeviceStateChanged(D1)",
                         "Alarm.UpdateDeviceConnection(D1)",
                         "Map.OnMsgArea(#403)"};
    const CallLog all = {"Tree.WM316(0)",
                         "Manage.OpenChannelInWindow(0,0)",
                         "Ptz.RefreshForCurrentWnd()",
                         "DeviceState.RefreshAllStates()",
                         "Alarm.UpdateAllDeviceConnections()",
                         "Map.OnMsgArea(#403)"};
    for (int a8 : {1, 0, 2, -1})
        EXPECT_EQ(Route(DORVAN_DEVICE_STATE, a8, 0), a8 == 1 ? one : all) << a8;
}

// Events 404, 405 and 413: offset 8 = 1 names one source, any other value all.
TEST_F(ProbeRouting, ProbeL01_OneOrAllSourcesByOffset8)
{
    // For event 413 the value 6 from offset 12 is handed on together with the device when one
    // source is named, and is not used when all are meant. The other rows route the same 6 without
    // any effect on their calls.
    const struct
    {
        int code;
        int a8;
        CallLog calls;
    } cases[] = {
        {DORVAN_DEVICE_UPDATED, 1, {"Tree.WM314(D1)", "Manage.WM305(0)"}},
        {DORVAN_DEVICE_UPDATED, 2, {"Tree.WM317(0)", "Manage.WM305(0)"}},
        {DORVAN_ALARM_DEVICE_STATUS, 1, {"Alarm.UpdateAlarmHostConnection(D1)", "Map.OnMsgArea(#405)"}},
        {DORVAN_ALARM_DEVICE_STATUS, 2, {"Alarm.UpdateAllAlarmHostConnections()", "Map.OnMsgArea(#405)"}},
        {DORVAN_ALARM_HOST_CONNECTION, 1, {"Alarm.UpdateIdmsConnection(D1,6)", "Map.OnMsgArea(#413)"}},
        {DORVAN_ALARM_HOST_CONNECTION, 2, {"Alarm.UpdateAllIdmsConnections()", "Map.OnMsgArea(#413)"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Route(c.code, c.a8, 6), c.calls) << c.code << " " << c.a8;
}

// Event 103: the organisation is reloaded only for (2, 0) and request 903
// is sent only for (1, 2); every other pair reaches the map only.
TEST_F(ProbeRouting, ProbeL01_PlatformConnectionPairs)
{
    // The rows share one value each with the two special pairs: (2, 1) and (2, 2) with the reload,
    // (1, 0) and (3, 2) with the request. Testing just one of the two fields would therefore fail.
    const struct
    {
        int a8;
        int a12;
        bool reload;
        bool asks903;
    } cases[] = {{2, 0, true, false}, {2, 1, false, false}, {2, 2, false, false}, {1, 2, false, true},
                 {1, 0, false, false}, {3, 2, false, false}, {0, 0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a8) + "," + std::to_string(c.a12));
        const CallLog log = Route(DORVAN_PLATFORM_CONNECTION, c.a8, c.a12);
        ASSERT_FALSE(log.empty());
        // The map is told first for each pair, also before a reload. The check on an empty log
        // above protects this index.
        EXPECT_EQ(log[0], "Map.OnMsgArea(#103)");
        EXPECT_EQ(Has(log, "Directory.Reload()"), c.reload);
        // Without a reload the map's call is the only one allowed. With a reload more calls may
        // follow, so the count is not checked there.
        if (!c.reload)
            EXPECT_EQ(log.size(), 1u);
        const std::vector<tagLogicMsg> requests = Requests();
        EXPECT_EQ(requests.size(), c.asks903 ? 1u : 0u);
        if (c.asks903 && !requests.empty())
            EXPECT_EQ(requests[0].code, DORVAN_TV_WALL_CONFIG);
    }
}

// Events 1536, 1537 and 1551: the target at offset 12 (2 alarm centre, 3
// pop-up, 4 map); any other target reaches nobody.
TEST_F(ProbeRouting, ProbeL01_LinkageTargets)
{
    // Target 3 does something for event 1536 alone; ending or timing out a linkage does not touch
    // the pop-up. The end and the timeout share their calls and differ in the code and, for the
    // alarm centre, in the last argument: false for 1537 and true for 1551.
    const struct
    {
        int code;
        int target;
        CallLog calls;
    } cases[] = {
        {DORVAN_ALARM_LINKAGE, 2, {"Alarm.QueueAlarmVideo(#1536)"}},
        {DORVAN_ALARM_LINKAGE, 3, {"Alarm.PopUpWindow()"}},
        {DORVAN_ALARM_LINKAGE, 4, {"Map.OnMapAlarm(#1536)"}},
        {DORVAN_ALARM_LINKAGE, 1, {}},
        {DORVAN_ALARM_LINKAGE, 5, {}},
        {DORVAN_ALARM_LINKAGE_END, 2, {"Alarm.OnAlarmLinkageEvent(#1537,false)"}},
        {DORVAN_ALARM_LINKAGE_END, 4, {"Map.OnMapAlarmEnd(#1537)"}},
        {DORVAN_ALARM_LINKAGE_END, 3, {}},
        {DORVAN_ALARM_LINKAGE_TIMEOUT, 2, {"Alarm.OnAlarmLinkageEvent(#1551,true)"}},
        {DORVAN_ALARM_LINKAGE_TIMEOUT, 4, {"Map.OnMapAlarmEnd(#1551)"}},
        {DORVAN_ALARM_LINKAGE_TIMEOUT, 3, {}},
    };
    // Offset 8 is held at 3, which is also the number of the pop-up target. A route that took its
    // target from offset 8 would pop the window up in the rows that expect something else.
    for (const auto& c : cases)
        EXPECT_EQ(Route(c.code, 3, c.target), c.calls) << c.code << " target " << c.target;
}

// Event 806: the log line names the alarm kind (offset 8), the arming word
// (offset 12 = 1 armed) and, for kinds other than 8, the channel.
TEST_F(ProbeRouting, ProbeL01_ArmingLogLineByKindAndState)
{
    // The name is taken from the function and not written out here. It must not be empty, because
    // an empty prefix would fit each line and the check below would prove nothing for kind 101.
    const std::string idmsName = Narrow(GetIDmsAlarmName(101));
    ASSERT_FALSE(idmsName.empty());
    // Kind 7 with the value 2 shows that 1 alone means armed and anything else gives the disarming
    // word. Kinds 0, 5 and 99 have no name of their own and fall back to "Nothing", yet the line
    // is still sent.
    const struct
    {
        int kind;
        int armed;
        std::string kindText;
        bool channel;
    } cases[] = {{1, 1, "Video Lose", true},    {2, 1, "OuterAlarm", true},  {3, 0, "Motion Detect", true},
                 {4, 1, "VideoCover", true},    {7, 2, "DisconAlarm", true}, {8, 1, "HostAlarm", false},
                 {101, 1, idmsName, true},      {0, 1, "Nothing", true},      {5, 0, "Nothing", true},
                 {99, 1, "Nothing", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " armed " + std::to_string(c.armed));
        // 4 and 9 go into offsets 32 and 36 of the event and must be found at the same offsets of
        // the log request.
        Route(DORVAN_ARMING, c.kind, c.armed, [](tagLogicMsg& r) {
            r.SetInt(32, 4);
            r.SetInt(36, 9);
        });
        const std::vector<tagLogicMsg> requests = Requests();
        ASSERT_EQ(requests.size(), 1u);
        const tagLogicMsg& log = requests[0];
        EXPECT_EQ(log.code, DORVAN_LOG_ARMING);
        EXPECT_EQ(log.arg1, c.kind);
        EXPECT_EQ(log.arg2, c.armed);
        EXPECT_EQ(log.GetInt(32), 4);
        EXPECT_EQ(log.GetInt(36), 9);
        EXPECT_EQ(log.GetDeviceId(), "D1");
        const std::string line = log.GetLongText();
        const std::string armWord = c.armed == 1 ? "AlarmArm" : "AlarmDisArm";
        // The order of the kind's name and the arming word is free.
        EXPECT_TRUE(line.rfind(c.kindText + armWord, 0) == 0 || line.rfind(armWord + c.kindText, 0) == 0) << line;
        // The line gives the device by its name in the organisation, "Gate", and not by its id
        // "D1", which travels in the request's own field.
        EXPECT_NE(line.find(" Device:Gate"), std::string::npos) << line;
        EXPECT_EQ(line.find(" Channel:") != std::string::npos, c.channel) << line;
    }
}

// Voice talk: only a successful start or end (offset 8 = 0) tells the alarm
// engine; the result word of the log line follows offset 8.
TEST_F(ProbeRouting, ProbeL01_TalkResultByOffset8)
{
    // Any value other than 0 is a failure, so 5 and 1 give the same "Fail" line. The line names
    // "Cam2" for device "D1" with 2 at offset 12, so it is the channel's name that is shown.
    const struct
    {
        int code;
        int a8;
        bool engine;
        const char* engineCall;
        int logCode;
        const char* line;
    } cases[] = {{DORVAN_START_TALK, 0, true, "Engine.BeginTalk()", 1032, "StartTalkSuccess Device:Cam2"},
                 {DORVAN_START_TALK, 5, false, "Engine.BeginTalk()", 1032, "StartTalkFail Device:Cam2"},
                 {DORVAN_STOP_TALK, 0, true, "Engine.EndTalk()", 1033, "StopTalkSuccess Device:Cam2"},
                 {DORVAN_STOP_TALK, 1, false, "Engine.EndTalk()", 1033, "StopTalkFail Device:Cam2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.a8));
        const CallLog log = Route(c.code, c.a8, 2);
        EXPECT_EQ(Has(log, c.engineCall), c.engine);
        const std::string start = c.code == DORVAN_START_TALK ? "true" : "false";
        const std::string success = c.a8 == 0 ? "true" : "false";
        // The live view is told of failures as well, in contrast to the engine. The second
        // argument says whether the talk starts or ends, the third whether it worked.
        EXPECT_TRUE(Has(log, "Manage.OnVoiceTalkResult(0," + start + "," + success + ",D1,2)"));
        const std::vector<tagLogicMsg> requests = Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].code, c.logCode);
        // The log request carries 0 or 1 and not the original result: a failure with 5 is logged
        // as 1.
        EXPECT_EQ(requests[0].arg1, c.a8 == 0 ? 0 : 1);
        EXPECT_EQ(requests[0].GetLongText(), c.line);
    }
}

// Recording events: only a success (offset 8 = 0) reaches the windows; the
// log line is sent in every case with the result word.
TEST_F(ProbeRouting, ProbeL01_RecordingResultByOffset8)
{
    // The service recordings share the log codes and words of the plain ones: 1039 with "Start
    // Record" and 1040 with "End Record". Failures with 1, 2 and 3 all read "Fail".
    const struct
    {
        int code;
        int a8;
        bool windows;
        int logCode;
        const char* line;
    } cases[] = {{DORVAN_START_RECORDING, 0, true, 1039, "Start RecordSuccess Path:/r/a.dav"},
                 {DORVAN_START_RECORDING, 3, false, 1039, "Start RecordFail Path:/r/a.dav"},
                 {DORVAN_START_SERVICE_RECORDING, 1, false, 1039, "Start RecordFail Path:/r/a.dav"},
                 {DORVAN_STOP_RECORDING, 2, false, 1040, "End RecordFail Path:/r/a.dav"},
                 {DORVAN_STOP_SERVICE_RECORDING, 0, true, 1040, "End RecordSuccess Path:/r/a.dav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.a8));
        const CallLog log = Route(c.code, c.a8, 3, [](tagLogicMsg& r) { r.SetPathText("/r/a.dav"); });
        EXPECT_EQ(Has(log, "Manage.UpdateWndToolBar()"), c.windows);
        EXPECT_EQ(Has(log, "Manage.OnChannelAlarm(D1,3,5)"), c.windows);
        const std::vector<tagLogicMsg> requests = Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].code, c.logCode);
        EXPECT_EQ(requests[0].arg1, c.a8 == 0 ? 0 : 1);
        EXPECT_EQ(requests[0].arg2, 1);
        // The channel from offset 12 of the event is found at offset 32 of the log request, as a
        // 64-bit value.
        EXPECT_EQ(requests[0].GetInt64(32), 3);
        EXPECT_EQ(requests[0].GetLongText(), c.line);
    }
}

// The words of the routing's log lines are translated.
TEST_F(ProbeRouting, ProbeL01_LogLineWordsAreTranslated)
{
    CLangTestFolder folder;
    UseLanguage(folder, 1, "Start Record=SR-T\nSuccess=OK-T\nFail=KO-T\nPath=P-T\n");
    // The result 4 picks the word for failure. Action and result are joined without a space, so
    // the line begins "SR-TKO-T", and the path itself is not translated.
    Route(DORVAN_START_RECORDING, 4, 3, [](tagLogicMsg& r) { r.SetPathText("/r/a.dav"); });
    const std::vector<tagLogicMsg> requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].GetLongText(), "SR-TKO-T P-T:/r/a.dav");
    Route(DORVAN_START_RECORDING, 0, 3, [](tagLogicMsg& r) { r.SetPathText("/r/a.dav"); });
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].GetLongText(), "SR-TOK-T P-T:/r/a.dav");
}

// Face detection events reach the live view only with offset 8 = 0.
TEST_F(ProbeRouting, ProbeL01_FaceEventsByOffset8)
{
    // Switching detection on or off refreshes the toolbar before the panel is shown. A found face
    // goes to the face list alone and leaves the toolbar as it is.
    const struct
    {
        int code;
        int a8;
        CallLog calls;
    } cases[] = {{DORVAN_FACE_DETECT_ON, 0, {"Manage.UpdateWndToolBar()", "Manage.OnFaceDetectShow(#1101)"}},
                 {DORVAN_FACE_DETECT_ON, 1, {}},
                 {DORVAN_FACE_DETECT_OFF, 0, {"Manage.UpdateWndToolBar()", "Manage.OnFaceDetectShow(#1102)"}},
                 {DORVAN_FACE_FOUND, 0, {"Faces.AddFace(#1103)"}},
                 {DORVAN_FACE_FOUND, 2, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(Route(c.code, c.a8, 0), c.calls) << c.code << " " << c.a8;
}

// Event 412 goes to the log window only while it is there.
TEST_F(ProbeRouting, ProbeL01_LogEventNeedsTheLogWindow)
{
    // The value 4 at offset 8 is handed on as the message's argument. The second route has no
    // window to go to and must pass without a call.
    EXPECT_EQ(Route(DORVAN_LOG_EVENT, 4, 0), CallLog{"Log.WM522(4)"});
    m_withLogWindow = false;
    EXPECT_EQ(Route(DORVAN_LOG_EVENT, 4, 0), CallLog{});
}

// ---------------------------------------------------------------------------
// Configuration-module back end.

class CountingConfigDorvan : public CFakeDorvan
{
public:
    // Device count by vendor. A vendor that is not in the map gives 0, like one that has no
    // devices.
    std::map<std::string, int> counts;
    std::vector<int> listsFilled;
    std::vector<std::string> loginInfos;
    int GetDeviceCount(const char* vendor) override
    {
        auto it = counts.find(vendor);
        return it == counts.end() ? 0 : it->second;
    }
    int GetDeviceList(const char*, tagDorvanDeviceInfo*, int count) override
    {
        listsFilled.push_back(count);
        return count;
    }
    int SetLoginUserInfo(const unsigned char* entry, int index, int lastIndex, int flag1, int flag2) override
    {
        // The five arguments become one text, "entry index last flag1 flag2", for example "E1 1 2
        // 1 0". A null entry is written as "null", because a notice without data hands on a null
        // pointer that could not be read as text.
        loginInfos.push_back(std::string(entry ? reinterpret_cast<const char*>(entry) : "null") + " " +
                             std::to_string(index) + " " + std::to_string(lastIndex) + " " + std::to_string(flag1) +
                             " " + std::to_string(flag2));
        return 0;
    }
};

// A real hidden window that counts the stop calls. It creates itself in the constructor and
// destroys its window in the destructor, so the fixture can hold it as a plain member.
class CStopAlarms : public CWnd, public IAlarmDlgConfig
{
public:
    CStopAlarms() { CreateEx(0, AfxRegisterWndClass(0), L"a", WS_POPUP, CRect(0, 0, 5, 5), nullptr, 0); }
    ~CStopAlarms() override { DestroyWindow(); }
    void OnStopAllAlarms() override { ++stops; }
    int stops = 0;
};

class ProbeConfigBackEnd : public testing::Test
{
protected:
    ProbeConfigBackEnd()
    {
        std::filesystem::create_directories(m_dir);
        // Each test gets a new simulated world, so changes made through the configuration module
        // in one test do not reach the next.
        DorvanUseWorld(std::make_shared<CSimWorld>());
    }
    ~ProbeConfigBackEnd() override
    {
        // The order matters: the module is closed first, then its remaining events are handled
        // while the world and the folder still exist, and these two go last. The handle is still 0
        // when a test never opened the module, and then there is nothing to close.
        if (m_handle)
            Kavo_Config_Close(m_handle);
        kavo::test::PumpEvents();
        DorvanUseWorld(nullptr);
        std::filesystem::remove_all(m_dir);
    }
    tagConfigBackEndParts Parts()
    {
        tagConfigBackEndParts parts;
        parts.dorvan = &m_dorvan;
        parts.programFolder = CString((m_dir.string() + "/").c_str());
        parts.database = HANDLE::FromValue(5);
        parts.send = [](const tagLogicMsg&) {};
        // The alarm window is the only one present. Each other slot gives null, so the back end
        // has to do without those windows here.
        parts.window = [this](WindowSlot slot) -> CWnd* { return slot == SLOT_ALARM ? &m_alarm : nullptr; };
        parts.configClosed = [] {};
        return parts;
    }

    std::filesystem::path m_dir =
        std::filesystem::temp_directory_path() / ("kavo_probe_config_" + std::to_string(getpid()));
    CountingConfigDorvan m_dorvan;
    CStopAlarms m_alarm;
    int m_handle = 0;
};

// Notice 8: a vendor with no devices asks for no list; with devices, a list
// of that many is filled.
TEST_F(ProbeConfigBackEnd, ProbeL01_DeviceListOnlyForACountAboveZero)
{
    CConfigBackEnd backEnd(Parts());
    ASSERT_TRUE(backEnd.Open(&m_handle));
    // The three counts cover zero, a positive number and a negative one. Only "hik" may lead to a
    // list, and it must be asked for 3 entries; -2 has to be treated like no devices and not be
    // used as a size.
    m_dorvan.counts = {{"dahua", 0}, {"hik", 3}, {"xm", -2}};
    // The length passed with the vendor's name includes the terminating zero, hence the + 1.
    for (const char* vendor : {"dahua", "hik", "xm"})
        backEnd.OnMessage(m_handle, KAVO_CONFIG_NOTICE_DEVICE_LIST, vendor, static_cast<int>(std::strlen(vendor) + 1));
    EXPECT_EQ(m_dorvan.listsFilled, std::vector<int>{3});
}

// Notice 7: size / 4572 entries, each handed on with its index and the last
// index; the alarms are stopped first, once per notice.
TEST_F(ProbeConfigBackEnd, ProbeL01_RightsNoticeCountsWholeEntries)
{
    CConfigBackEnd backEnd(Parts());
    ASSERT_TRUE(backEnd.Open(&m_handle));
    // An empty notice still makes one call, with a null entry and 0 as index and last index. 4572
    // + 100 bytes give 4672 / 4572 = 1 whole entry and the rest is ignored. Three entries run from
    // index 0 to 2, so the last index is 2.
    const struct
    {
        int size;
        std::vector<std::string> infos;
    } cases[] = {{0, {"null 0 0 1 0"}},
                 {KAVO_CONFIG_ENTRY_SIZE + 100, {"E0 0 0 1 0"}},
                 {3 * KAVO_CONFIG_ENTRY_SIZE, {"E0 0 2 1 0", "E1 1 2 1 0", "E2 2 2 1 0"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // At least one byte is allocated, so the buffer is never empty. For size 0 the test passes
        // null instead of the buffer.
        std::vector<BYTE> data(std::max(c.size, 1), 0);
        // Writes "E0", "E1" and so on into the device part of each entry that fits completely.
        // With 4672 bytes the first entry ends at 4572 and fits, while the second would end at
        // 9144 and is left out.
        for (int i = 0; (i + 1) * KAVO_CONFIG_ENTRY_SIZE <= c.size; ++i)
            std::snprintf(reinterpret_cast<char*>(&data[i * KAVO_CONFIG_ENTRY_SIZE + KAVO_CONFIG_ENTRY_DEVICE_PART]),
                          8, "E%d", i);
        m_dorvan.loginInfos.clear();
        m_alarm.stops = 0;
        backEnd.OnMessage(m_handle, KAVO_CONFIG_NOTICE_USER_RIGHTS, c.size ? data.data() : nullptr, c.size);
        EXPECT_EQ(m_dorvan.loginInfos, c.infos);
        EXPECT_EQ(m_alarm.stops, 1);
    }
}

// The module's texts go through the client's language (the text callback).
TEST_F(ProbeConfigBackEnd, ProbeL01_ModuleTextsFollowTheClientsLanguage)
{
    CLangTestFolder folder;
    UseLanguage(folder, 1, "Device Config=DevicePage-T\n");
    CConfigBackEnd backEnd(Parts());
    ASSERT_TRUE(backEnd.Open(&m_handle));
    ASSERT_EQ(Kavo_Config_Show(m_handle, 0, 0, 800, 600, 0), 0);
    // The page's windows are looked up by their text, so the events waiting after the call are
    // handled first. The second search makes sure that the untranslated text is not shown as well.
    kavo::test::PumpEvents();
    EXPECT_TRUE(kavo::test::FindWindowByText(L"DevicePage-T"));
    EXPECT_FALSE(kavo::test::FindWindowByText(L"Device Config"));
}

// ---------------------------------------------------------------------------
// Error texts: the result read at offset 8.

class CBarWnd : public CWnd, public IMessageBarTarget
{
public:
    // The text is copied into a string of its own, so it can be compared after the caller's buffer
    // is gone.
    void ShowMessage(int colour, LPCTSTR text) override { lines.emplace_back(colour, text); }
    std::vector<std::pair<int, std::wstring>> lines;
};

class CPaneWnd : public CWnd, public IPaneTextTarget
{
public:
    void ShowTextInWnd(int paneHandle, LPCTSTR text) override { panes.emplace_back(paneHandle, text); }
    std::vector<std::pair<int, std::wstring>> panes;
};

// Registers one window per requester: the panel shows the live view's results in a pane, and the
// other three show theirs as message lines. Counting over all four reveals a text that went to the
// wrong one.
class ProbeResults : public testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().Build();
        m_context->SetWindow(SLOT_MANAGE, &m_panel);
        m_context->SetWindow(SLOT_PLAYBACK, &m_playback);
        m_context->SetWindow(SLOT_VIDEO_DOWNLOAD, &m_download);
        m_context->SetWindow(SLOT_SLICE_ANALYSE, &m_slice);
    }
    void TearDown() override
    {
        for (WindowSlot slot : {SLOT_MANAGE, SLOT_PLAYBACK, SLOT_VIDEO_DOWNLOAD, SLOT_SLICE_ANALYSE})
            m_context->SetWindow(slot, nullptr);
        m_context.reset();
    }

    CPaneWnd m_panel;
    CBarWnd m_playback;
    CBarWnd m_download;
    CBarWnd m_slice;
    CTestContext m_context;
    // Takes message boxes in place of the user, so a test that shows an error does not wait for a
    // click. The scope object is declared after it because it refers to it and has to end first.
    kavo::CRecordingResponder m_responder;
    kavo::CScopedUiResponder m_scope{m_responder};
};

// The result code is the int32 at offset 8; offset 4 is not read.
TEST_F(ProbeResults, ProbeL01_ResultIsReadAtOffset8)
{
    // Each requester has two rows: the code at offset 8 with 0 at offset 4, and the other way
    // round. In the second form the result reads as 0, which is a success, and no text may appear.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.requester) + " " + std::to_string(c.code) + " " + std::to_string(c.at4) + "/" +
                     std::to_string(c.at8));
        m_panel.panes.clear();
        m_playback.lines.clear();
        m_download.lines.clear();
        m_slice.lines.clear();
        tagLogicMsg event = MakeLogicMsg(c.code);
        event.SetInt(4, c.at4);
        event.SetInt(8, c.at8);
        // The pane handle for the live view. It has to come back as the first part of the entry in
        // m_panel.
        event.SetInt(40, 0x77);
        ShowOperationResult({c.requester, 3, 0, &event});
        const size_t shown =
            m_panel.panes.size() + m_playback.lines.size() + m_download.lines.size() + m_slice.lines.size();
        EXPECT_EQ(shown, c.shown ? 1u : 0u);
        // The same number can have different texts: 427 is "The Playback video is used" for a
        // download here, but "The user has logined" for a refused login in the next test. The
        // requester therefore takes part in the choice.
        if (c.shown && c.requester == tagResultNotice::LIVE_VIEW) {
            ASSERT_EQ(m_panel.panes.size(), 1u);
            EXPECT_EQ(m_panel.panes[0], std::make_pair(0x77, std::wstring(L"Camera ID error")));
        }
        if (c.shown && c.requester == tagResultNotice::DOWNLOAD) {
            ASSERT_EQ(m_download.lines.size(), 1u);
            EXPECT_EQ(m_download.lines[0].second, L"The Playback video is used");
        }
    }
}

// A refused login's code, negative ones included, picks its text.
TEST_F(ProbeResults, ProbeL01_ServerErrorByCode)
{
    // The codes that start with 0x81 do not fit a positive int32: 0x81000005 becomes -2130706427.
    // They must be matched as they stand and not be taken for a general failure. 0 and 0x81000008
    // have no text of their own here and get the fallback.
    const std::pair<int32_t, const wchar_t*> cases[] = {{static_cast<int32_t>(0x81000005), L"Connect error"},
                                                        {static_cast<int32_t>(0x8100001C), L"Failed to play media"},
                                                        {427, L"The user has logined"},
                                                        {1113, L"SS record query timeout"},
                                                        {0, L"Unkonw error"},
                                                        {static_cast<int32_t>(0x81000008), L"Unkonw error"}};
    for (const auto& [code, text] : cases)
        ShowServerError(code);
    const auto boxes = m_responder.MessageBoxes();
    // The boxes are compared after all calls, in the order they were shown. A missing box would
    // shift the rest, so the count is checked first.
    ASSERT_EQ(boxes.size(), std::size(cases));
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(std::wstring(boxes[i].text.GetString()), cases[i].second) << cases[i].first;
}

// ---------------------------------------------------------------------------
// Log-line decoder: the values of each token.

const std::wstring kColon = L"\xFF1A";

class ProbeDecoder : public testing::Test
{
protected:
    // Builds a decoder whose entries end up in m_stored. The names come from the given directory
    // or, when none is given, from the test world's organisation.
    CLogLineDecoder MakeDecoder(IOrgDirectoryService* directory = nullptr)
    {
        tagLogDecoderParts parts;
        parts.contextAlive = [] { return true; };
        parts.directory = [this, directory]() -> IOrgDirectoryService* {
            return directory ? directory : m_world.Directory();
        };
        parts.findPane = [](uint32_t pane, CString* label, CString* number) {
            // Just one pane is known, 0x2a. The token "Wnd=2A" must find it, so the decoder has to
            // read the number as hexadecimal; read as decimal it would miss.
            if (pane != 0x2a)
                return false;
            *label = L"Main window number";
            *number = L"3";
            return true;
        };
        parts.store = [this](const CLogEntry& entry) { m_stored.push_back(entry); };
        return CLogLineDecoder(parts);
    }
    // The one entry a line stored.
    CLogEntry Decode(const std::string& line, bool* allFound = nullptr, IOrgDirectoryService* directory = nullptr)
    {
        // Decodes with a new decoder each time, so no token of an earlier line can linger. The
        // decoder's return value, which says whether the names were found, goes to allFound when
        // the caller wants it.
        m_stored.clear();
        CLogLineDecoder decoder = MakeDecoder(directory);
        const bool found = decoder.DecodeLogLine(line);
        if (allFound)
            *allFound = found;
        EXPECT_EQ(m_stored.size(), 1u) << line;
        // If nothing was stored, an empty entry is returned. The caller's comparisons then fail
        // with a message and do not read beyond an empty list.
        return m_stored.empty() ? CLogEntry() : m_stored[0];
    }

    CLogTestWorld m_world;
    std::vector<CLogEntry> m_stored;
};

TEST_F(ProbeDecoder, ProbeL01_AlarmTypeValues)
{
    const std::pair<int, std::wstring> cases[] = {
        {0, L"Unknow"},    {1, L"VideoLose"}, {2, L"OutAlarm"}, {3, L"Dynamic Detect"}, {4, L"Video Cover"},
        {5, L"Full disk"}, {6, L"Disk bug"},  {7, L"Discon"},   {8, L"HostAlarm"},
        {101, GetIDmsAlarmName(101).ToStd()}, {200, GetIDmsAlarmName(200).ToStd()}};
    for (const auto& [value, text] : cases) {
        const CLogEntry entry = Decode("Op=Alarm_Generate\nAlarmType=" + std::to_string(value));
        EXPECT_EQ(entry.event.ToStd(), L"AlarmType" + kColon + text) << value;
    }
}

// Only AlarmType 2 makes the channel an alarm input of the device.
TEST_F(ProbeDecoder, ProbeL01_AlarmTypeChoosesInputOrChannel)
{
    // On device "D1" number 4 is an alarm input called "Door" and number 1 a channel called "Gate
    // 1". Each number exists in one of the two lists alone, so looking in the wrong one gives
    // "Nothing" and a result of false.
    const struct
    {
        int alarmType;
        int channel;
        const wchar_t* name;
        bool found;
    } cases[] = {{2, 4, L"Door", true},    {3, 4, L"Nothing", false}, {0, 4, L"Nothing", false},
                 {2, 1, L"Nothing", false}, {3, 1, L"Gate 1", true},   {8, 1, L"Gate 1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.alarmType) + "/" + std::to_string(c.channel));
        bool found = false;
        const CLogEntry entry =
            Decode("Op=Alarm_Generate\nAlarmType=" + std::to_string(c.alarmType) + "\nDevId=D1\nChl=" +
                       std::to_string(c.channel),
                   &found);
        const std::wstring event = entry.event.ToStd();
        // The name sought is the last value in the text, so everything after the last colon is
        // taken. The full-width colon is a single wide character, hence the + 1.
        EXPECT_EQ(event.substr(event.rfind(kColon) + 1), c.name);
        EXPECT_EQ(found, c.found);
    }
}

TEST_F(ProbeDecoder, ProbeL01_EnumeratedParameterValues)
{
    const std::pair<const char*, std::wstring> cases[] = {
        {"RecordSource=1", L"Record Source" + kColon + L"Device and platform"},
        {"RecordSource=2", L"Record Source" + kColon + L"Device"},
        {"RecordSource=3", L"Record Source" + kColon + L"Platform"},
        {"RecordType=1", L"RecordType" + kColon + L"All record source"},
        {"RecordType=2", L"RecordType" + kColon + L"Alarm Record"},
        {"RecordType=3", L"RecordType" + kColon + L"Dynamic Detect record"},
        {"RecordType=4", L"RecordType" + kColon + L"hand"},
        {"RecordType=5", L"RecordType" + kColon + L"Card Record"},
        {"RecordType=6", L"RecordType" + kColon + L"TimeRecord"},
        {"RecordType=7", L"RecordType" + kColon + L"VideoLose record"},
        {"RecordType=8", L"RecordType" + kColon + L"Video Cover record"},
        {"StatChange=0", L"Change info" + kColon + L"Device Dicon"},
        {"StatChange=1", L"Change info" + kColon + L"Device recon"},
    };
    // The login operation adds nothing to the event text, so the text consists of the token's
    // label and value alone and can be compared as a whole.
    for (const auto& [token, event] : cases)
        EXPECT_EQ(Decode(std::string("Op=CMS_Login\n") + token).event.ToStd(), event) << token;
}

TEST_F(ProbeDecoder, ProbeL01_RawParameterLabels)
{
    // Most values are passed on as they were written. The exceptions are FileLen, which gets a
    // unit added (12 becomes "12Bite"), and Wnd, whose label and number both come from findPane
    // and which therefore shows 3 and not 2A.
    const std::pair<const char*, std::wstring> cases[] = {
        {"File=a.dav", L"FileName" + kColon + L"a.dav"},
        {"FileLen=12", L"filelength" + kColon + L"12Bite"},
        {"Ip=10.1.1.1", L"IPAddress" + kColon + L"10.1.1.1"},
        {"Port=37777", L"Port" + kColon + L"37777"},
        {"User=bob", L"UserName" + kColon + L"bob"},
        {"Num=5", L"Number" + kColon + L"5"},
        {"Url=rtsp://x", L"Url" + kColon + L"rtsp://x"},
        {"Card=6222", L"cardNo" + kColon + L"6222"},
        {"RecordFile=r.dav", L"Record file name" + kColon + L"r.dav"},
        {"Text=hello", L"Text info" + kColon + L"hello"},
        {"Telephone=110", L"Telephone" + kColon + L"110"},
        {"TaskName=T1", L"TaskName" + kColon + L"T1"},
        {"PlanName=P1", L"PlanName" + kColon + L"P1"},
        {"ConfigName=C1", L"ConfigName" + kColon + L"C1"},
        {"ProjectName=J1", L"LinkProjectName" + kColon + L"J1"},
        {"Wnd=2A", L"Main window number" + kColon + L"3"},
    };
    for (const auto& [token, event] : cases)
        EXPECT_EQ(Decode(std::string("Op=CMS_Login\n") + token).event.ToStd(), event) << token;
}

// One operation of each class and type group, and the two with spaces.
TEST_F(ProbeDecoder, ProbeL01_OperationGroups)
{
    // Two operations share the text "CapturePic" and are told apart by their type, 12 for the live
    // view and 15 for the playback. Their names contain spaces, so the name has to be read up to
    // the end of the line.
    const struct
    {
        const char* op;
        const wchar_t* text;
        int logClass;
        int type;
    } cases[] = {{"User_Locked", L"Lock user", 1, 11},
                 {"Face_Stop", L"FaceStop", 2, 12},
                 {"Real Capture Pic", L"CapturePic", 2, 12},
                 {"EPic_DownMapXml", L"Download map xml file", 1, 13},
                 {"VMS_Packet", L"Packet tvwall", 1, 13},
                 {"RealPlay_StartRecord", L"Start record", 2, 14},
                 {"RealPlay_RecordError", L"Error record", 2, 14},
                 {"PlayBack_StreamStop", L"Stop playback stream", 2, 15},
                 {"Pb Capture Pic", L"CapturePic", 2, 15},
                 {"AudioTalk_Open", L"Open talk", 2, 16},
                 {"AudioTalk_StreamStop", L"Stop talk stream", 2, 16},
                 {"Alarm_Confirm", L"Alarm confirm", 3, 17},
                 {"Alarm_Output_TTS", L"TalkOut", 3, 17},
                 {"AppUpdate_Notify", L"Update file", 1, 18},
                 {"AppUpdate_Progress", L"Progress update", 1, 18}};
    for (const auto& c : cases) {
        const CLogEntry entry = Decode(std::string("Op=") + c.op);
        EXPECT_EQ(entry.operation, c.text) << c.op;
        EXPECT_EQ(entry.logClass, c.logClass) << c.op;
        EXPECT_EQ(entry.type, c.type) << c.op;
    }
}

// An operation name not in the table leaves the operation text empty and
// class and type 0.
TEST_F(ProbeDecoder, ProbeL01_UnknownOperationLeavesTextEmpty)
{
    // The three names fail in different ways: one is not in the table, one differs in upper and
    // lower case, and one has a space at the end. The lookup must neither ignore case nor trim.
    for (const char* op : {"PTZ_Control", "realplay_start", "CMS_Login "}) {
        const CLogEntry entry = Decode(std::string("Op=") + op);
        EXPECT_EQ(entry.operation, L"") << op;
        EXPECT_EQ(entry.logClass, 0) << op;
        EXPECT_EQ(entry.type, 0) << op;
    }
}

TEST_F(ProbeDecoder, ProbeL01_ResultCodeBounds)
{
    // The special texts run from 0x81000002 to 0x81000016, and the rows take both ends and the
    // values just outside, which give the general "Error". Written into the line these codes are
    // negative decimals, for example -2130706431 for 0x81000001. 0 is the success text "Par".
    const std::pair<int64_t, const wchar_t*> cases[] = {
        {0, L"Par"},
        {1, L"Error"},
        {static_cast<int32_t>(0x81000001), L"Error"},
        {static_cast<int32_t>(0x81000002), L"Fail to new memory"},
        {static_cast<int32_t>(0x8100000B), L"The user has no right"},
        {static_cast<int32_t>(0x81000013), L"VMS discon"},
        {static_cast<int32_t>(0x81000016), L"Invalid oper"},
        {static_cast<int32_t>(0x81000017), L"Error"},
        {-1, L"Error"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(Decode("Op=CMS_Login\nRet=" + std::to_string(code)).result, text) << code;
}

// An organisation whose devices are typed "ipc" and "IPC " (neither exactly
// "IPC"), each with channel 0, filled as the device service fills it.
class CIpcLookalikeWorld
{
public:
    CIpcLookalikeWorld()
    {
        // The directory asks the module for the organisation, and this function fills in the tree
        // that it gets. The root doubles as the factory for all nodes, and what kind of node it
        // makes follows from the constant passed.
        m_module.fill = [](IFLXmlNode* root) {
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
            dynamic_cast<IFLDepartment*>(department)->departmentId = 1;
            root->AddDepartment(0, department);
            // Each row holds the device id, the type and the name. One type differs from "IPC" in
            // case and the other by a space at the end, so the decoder's comparison has to be
            // exact.
            const char* const kinds[][3] = {{"D3", "ipc", "Hall"}, {"D4", "IPC ", "Yard"}};
            for (const auto& kind : kinds) {
                IFLXmlNode* node = factory->CreateNode(FL_NODE_DEVICE);
                IFLDevice& device = *dynamic_cast<IFLDevice*>(node);
                std::snprintf(device.deviceId, sizeof(device.deviceId), "%s", kind[0]);
                std::snprintf(device.deviceType, sizeof(device.deviceType), "%s", kind[1]);
                std::snprintf(device.deviceName, sizeof(device.deviceName), "%s", kind[2]);
                IFLXmlNode* channelNode = factory->CreateNode(FL_NODE_CHANNEL);
                IFLChannel& channel = *dynamic_cast<IFLChannel*>(channelNode);
                channel.channelNumber = 0;
                // The second character of the id chooses the channel's id: "D3" gets 301 and "D4"
                // gets 401, so the two channels stay distinct.
                channel.channelId = kind[0][1] == '3' ? 301 : 401;
                std::snprintf(channel.channelName, sizeof(channel.channelName), "%s cam", kind[2]);
                device.AddChannel(0, channelNode);
                department->AddDevice(0, node);
            }
        };
        // The reload comes after the fill function has been set, because this call is what runs
        // it. Until then the directory has none of these devices.
        m_directory.Reload();
    }
    COrganizationDirectory* Directory() { return &m_directory; }

private:
    CFakeDorvan m_module;
    COrganizationDirectory m_directory{[this] { return &m_module; }};
};

TEST_F(ProbeDecoder, ProbeL01_IpcDeviceNamesItsChannelOthersLookItUp)
{
    // "IPC" in the test world: the device's own name.
    EXPECT_EQ(Decode("Op=RealPlay_Start\nDevId=D2\nChl=9").event.ToStd(),
              L"Device" + kColon + L"Lobby Channel" + kColon + L"Lobby");
    // These two devices must be handled like ordinary ones: channel 0 is looked up and gives "Hall
    // cam" or "Yard cam". The device of type "IPC" above repeats its own name even for channel 9,
    // so the number plays no part there.
    CIpcLookalikeWorld lookalikes;
    const std::pair<const char*, std::wstring> cases[] = {{"D3", L"Hall"}, {"D4", L"Yard"}};
    for (const auto& [id, name] : cases) {
        bool found = false;
        EXPECT_EQ(Decode(std::string("Op=RealPlay_Start\nDevId=") + id + "\nChl=0", &found, lookalikes.Directory())
                      .event.ToStd(),
                  L"Device" + kColon + name + L" Channel" + kColon + name + L" cam")
            << id;
        EXPECT_TRUE(found) << id;
    }
}

// Labels are translated, except "VMS".
TEST_F(ProbeDecoder, ProbeL01_LabelsTranslatedExceptVms)
{
    CLangTestFolder folder;
    // The file does offer a translation for "VMS", so the test shows that the label is left alone
    // on purpose and not for want of a text. The server "S9" is unknown, and the "Nothing" in its
    // place is translated. The line has no Ret token, yet the result is the translated "Par".
    UseLanguage(folder, 1, "Device=Dev-T\nVMS=Vms-T\nNothing=None-T\nOpen video=Open-T\nPar=Par-T\n");
    const CLogEntry entry = Decode("Op=RealPlay_Start\nDevId=D1\nSevId=S1\nSevId=S9");
    EXPECT_EQ(entry.event.ToStd(), L"Dev-T" + kColon + L"Gate VMS" + kColon + L"Wall VMS" + kColon + L"None-T");
    EXPECT_EQ(entry.operation, L"Open-T");
    EXPECT_EQ(entry.result, L"Par-T");
}

// ---------------------------------------------------------------------------
// Control keyboard.

using Calls = std::vector<std::string>;

// Base of the windows that the keyboard pump talks to. All of them write to one shared list, which
// shows the order of calls across windows. A real window is needed because one of the notices
// arrives as a message and not as a call.
class CKeyWindow : public CWnd
{
public:
    explicit CKeyWindow(Calls& calls) : m_calls(calls)
    {
        CreateEx(0, AfxRegisterWndClass(0), L"k", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    }
    ~CKeyWindow() override
    {
        if (GetSafeHwnd())
            DestroyWindow();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The notice is recorded on the way through, and each message still goes to the base
        // class, so creating and destroying the window work as usual.
        if (message == WM_KAVO_BOTTOM_PTZ_NOTICE)
            m_calls.push_back("PtzNotice");
        return CWnd::WindowProc(message, wParam, lParam);
    }
    Calls& m_calls;
};

// Reached through two interfaces, one for the keyboard's commands and one for closing the video.
// Each method writes its name and arguments as text, so the tests can compare a call with a plain
// string.
class CKeyManage : public CKeyWindow, public IManageDlgBoard, public IManageDlgBoardClose
{
public:
    using CKeyWindow::CKeyWindow;
    void SelectWndFromBoard(int n) override { m_calls.push_back("SelectWnd " + std::to_string(n)); }
    void OnCloseWindow() override { m_calls.push_back("CloseVideo"); }
    void PtzFromBoard(int a, int b, int r) override
    {
        m_calls.push_back("Ptz " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(r));
    }
    void OnSplitLayout(UINT c) override { m_calls.push_back("Layout " + std::to_string(c)); }
};

class CKeyScreen : public CKeyWindow, public IScreenDlgBoard
{
public:
    using CKeyWindow::CKeyWindow;
    void OnFullScreen() override { m_calls.push_back("FullScreen"); }
};

class CKeyTree : public CKeyWindow, public IDeviceTreeDlgBoard
{
public:
    using CKeyWindow::CKeyWindow;
    void OpenChannelByNumber(int n) override { m_calls.push_back("OpenChannel " + std::to_string(n)); }
};

class CKeyBottom : public CKeyWindow, public IBottomToolDlgBoard
{
public:
    using CKeyWindow::CKeyWindow;
    void RunTaskFromBoard(int a, int n) override
    {
        m_calls.push_back("Task " + std::to_string(a) + " " + std::to_string(n));
    }
    void OnQuit() override { m_calls.push_back("Quit"); }
    void OnAlarm() override { m_calls.push_back("Alarm"); }
    void OnElectricMap() override { m_calls.push_back("Map"); }
    void OnAlarmStopAll() override { m_calls.push_back("StopAllAlarms"); }
};

class CKeyPtz : public CKeyWindow, public IPTZControlDlgBoard
{
public:
    using CKeyWindow::CKeyWindow;
    bool IsCurrentWndPlaying() override { return true; }
    void CruiseFromBoard(int n, int a) override
    {
        m_calls.push_back("Cruise " + std::to_string(n) + " " + std::to_string(a));
    }
};

struct tagKey
{
    int command;
    // Most keys have no argument, so it can be left out: {0xD8} is the key with byte 2 set to 0.
    int argument = 0;
};

class ProbeBoard : public testing::Test
{
protected:
    ProbeBoard()
    {
        m_windows[SLOT_MANAGE] = &m_manage;
        m_windows[SLOT_SCREEN] = &m_screen;
        m_windows[SLOT_DEVICE_TREE] = &m_tree;
        m_windows[SLOT_BOTTOM_TOOL] = &m_bottom;
        m_windows[SLOT_PTZ_CONTROL] = &m_ptz;
    }
    // Queues all keys first and then wakes the pump once, so a single wake-up must work through
    // the whole queue. Each key is a frame of five bytes: 0xA8, the command, the argument and two
    // zeros. The list of calls is emptied at the start.
    Calls Run(std::initializer_list<tagKey> keys)
    {
        m_calls.clear();
        for (const tagKey& key : keys) {
            const BYTE frame[] = {0xA8, static_cast<BYTE>(key.command), static_cast<BYTE>(key.argument), 0, 0};
            EXPECT_TRUE(m_queues.AppendBoardFrame(frame, sizeof(frame)));
        }
        m_pump.OnBoardCommand(0, 0);
        return m_calls;
    }

    Calls m_calls;
    CAppQueues m_queues;
    bool m_locked = false;
    CKeyManage m_manage{m_calls};
    CKeyScreen m_screen{m_calls};
    CKeyTree m_tree{m_calls};
    CKeyBottom m_bottom{m_calls};
    CKeyPtz m_ptz{m_calls};
    std::map<WindowSlot, CWnd*> m_windows;
    // Declared last because it uses the queues and looks up the windows of the fixture. The lookup
    // and the lock test run when the pump asks, so a test may take a window out of m_windows or
    // change m_locked after the pump was built.
    CBoardCommandPump m_pump{tagBoardPumpParts{
        &m_queues,
        [this](WindowSlot slot) {
            auto it = m_windows.find(slot);
            return it == m_windows.end() ? nullptr : it->second;
        },
        [this] { return m_locked; }, [this] { m_locked = true; }, [](bool) {}, HWND::FromValue(77)}};
};

// Byte 1 of the PTZ keys: 0xD0-0xD7 move in direction 1-8 at the speed of
// byte 2 (unsigned); 0xD8-0xDD are the six lens commands.
TEST_F(ProbeBoard, ProbeL01_PtzKeys)
{
    // The direction is the command less 0xCF: 0xD0 gives 1, 0xD4 gives 5 and 0xD7 gives 8. The
    // speed 0x80 must come out as 128 and not as -128. Moves carry 601 as their last value, lens
    // commands 602.
    const struct
    {
        tagKey key;
        const char* call;
    } cases[] = {{{0xD0, 1}, "Ptz 1 1 601"},     {{0xD7, 255}, "Ptz 8 255 601"}, {{0xD4, 0x80}, "Ptz 5 128 601"},
                 {{0xD8}, "Ptz 1 1 602"},       {{0xD9}, "Ptz 2 1 602"},       {{0xDA}, "Ptz 1 2 602"},
                 {{0xDB}, "Ptz 2 2 602"},       {{0xDC}, "Ptz 1 3 602"},       {{0xDD}, "Ptz 2 3 602"}};
    for (const auto& c : cases)
        EXPECT_EQ(Run({c.key}), Calls{c.call}) << c.key.command;
}

// The preset key limits its number to 1-128.
TEST_F(ProbeBoard, ProbeL01_PresetNumberBounds)
{
    // The frames with command 1 carry digits, which add up to a decimal number. 0 and a negative
    // value are raised to 1. The digits 1, 2, 9 make 129, which is lowered to 128, while 128 and
    // 127 pass unchanged.
    EXPECT_EQ(Run({{1, 0}, {0xDE}}), Calls{"Ptz 1 1 603"});
    EXPECT_EQ(Run({{1, 0xFB}, {0xDE}}), Calls{"Ptz 1 1 603"});  // -5
    EXPECT_EQ(Run({{1, 1}, {1, 2}, {1, 9}, {0xDE}}), Calls{"Ptz 1 128 603"});
    EXPECT_EQ(Run({{1, 1}, {1, 2}, {1, 8}, {0xDE}}), Calls{"Ptz 1 128 603"});
    EXPECT_EQ(Run({{1, 1}, {1, 2}, {1, 7}, {0xDE}}), Calls{"Ptz 1 127 603"});
}

// Window and channel keys pass the number as it stands, -1 without digits.
TEST_F(ProbeBoard, ProbeL01_WindowAndChannelKeysWithoutDigits)
{
    EXPECT_EQ(Run({{21}}), Calls{"SelectWnd -1"});
    EXPECT_EQ(Run({{20}}), Calls{"OpenChannel -1"});
}

// Which keys clear the digits typed before them.
TEST_F(ProbeBoard, ProbeL01_KeysThatClearTheDigits)
{
    // Each case types 5, presses the key and then selects a window with key 21. "SelectWnd 5"
    // means that the digit was kept and "SelectWnd -1" that it was cleared. Key 30 makes no call
    // here but clears all the same.
    const struct
    {
        tagKey key;
        Calls calls;
    } cases[] = {{{33}, {"FullScreen", "SelectWnd -1"}},
                 {{34}, {"Alarm", "SelectWnd -1"}},
                 {{35}, {"Map", "SelectWnd -1"}},
                 {{0xD2, 3}, {"Ptz 3 3 601", "SelectWnd -1"}},
                 {{0xDC}, {"Ptz 1 3 602", "SelectWnd -1"}},
                 {{30}, {"SelectWnd -1"}},
                 {{22}, {"SelectWnd 5"}},
                 {{27}, {"SelectWnd 5"}},
                 {{0xDF}, {"SelectWnd 5"}}};
    for (const auto& c : cases) {
        // The pump's lock callback sets this flag, and it would otherwise stay set for the keys of
        // the next case.
        m_locked = false;
        EXPECT_EQ(Run({{1, 5}, c.key, {21}}), c.calls) << c.key.command;
    }
}

// A digit typed before a mode key stays: the action takes it.
TEST_F(ProbeBoard, ProbeL01_DigitBeforeTheModeKeyStays)
{
    // After key 22 the action key 23 runs the task with the digit typed earlier, 3. After 0xDF the
    // keys mean cruises: key 25 gives action 2 for number 4, and the bottom bar is notified before
    // that.
    EXPECT_EQ(Run({{1, 3}, {22}, {23}}), Calls{"Task 0 3"});
    EXPECT_EQ(Run({{1, 4}, {0xDF}, {25}}), (Calls{"PtzNotice", "Cruise 4 2"}));
}

// The cruise keys tell the bottom bar only when it is there.
TEST_F(ProbeBoard, ProbeL01_CruiseWithoutBottomBar)
{
    // The pump was built with the bottom bar present and looks the window up when it needs it, so
    // taking it out now is enough. The notice falls away and the cruise itself still runs.
    m_windows.erase(SLOT_BOTTOM_TOOL);
    EXPECT_EQ(Run({{0xDF}, {1, 2}, {23}}), Calls{"Cruise 2 0"});
}

// Through the hidden window that wakes the pump: WM_USER+318 carries the
// queued frames out, WM_USER+319 discards them and the typed digits.
TEST_F(ProbeBoard, ProbeL01_WakeUpMessagesThroughThePumpWindow)
{
    CLogStore store;
    // The window needs a drain to be built. This one has no decoder, which is enough here because
    // the test sends the two keyboard messages and queues no log lines.
    CLogDrain drain(tagLogDrainParts{&m_queues, nullptr, &store, CString(), [] { return CString(); },
                                     [] { return false; }});
    CLogPumpWnd window(drain, m_pump, [] { return false; });
    ASSERT_TRUE(window.CreatePump());
    const BYTE digit[] = {0xA8, 1, 6, 0, 0};
    const BYTE select[] = {0xA8, 21, 0, 0, 0};
    // The digit is queued twice: once before the silent message and once after it. If the first
    // one had been kept, the number would be 66, so "SelectWnd 6" shows that it was discarded.
    m_queues.AppendBoardFrame(digit, sizeof(digit));
    window.SendMessage(WM_KAVO_BOARD_SILENT, 0, 0);
    EXPECT_EQ(m_queues.BoardFrameCount(), 0u);
    m_queues.AppendBoardFrame(digit, sizeof(digit));
    m_queues.AppendBoardFrame(select, sizeof(select));
    m_calls.clear();
    window.SendMessage(WM_KAVO_BOARD_FRAMES, 0, 0);
    EXPECT_EQ(m_calls, Calls{"SelectWnd 6"});
    window.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Log drain and store.

class ProbeLogDrain : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        // The module has to be initialised before the first connection. The table is created in a
        // new file because the folder was emptied above, so each test starts without rows.
        kavo_SQLite_Initialize();
        ASSERT_EQ(kavo_SQLite_Connect((m_dir / "log.db").c_str(), &m_database), 0);
        ASSERT_EQ(kavo_SQLite_CreateTab(m_database), 0);
        // The callback tells the store when the database is closed. The fixture is passed as the
        // user pointer, as a static function has no object of its own.
        kavo_SQLite_SetMsgCallback(m_database, &ProbeLogDrain::OnDatabaseMessage, this);
        m_store.SetDatabase(m_database);
        m_store.SetLogin(L"10.0.0.1", L"admin");
        m_firstOrgDone = firstOrgDone;
        firstOrgDone = true;
    }
    void TearDown() override
    {
        firstOrgDone = m_firstOrgDone;
        // A flush at exit closes the connection, and then the store holds none and there is
        // nothing to disconnect. The disconnect comes before the module is shut down and the file
        // removed.
        if (m_store.Database())
            kavo_SQLite_DisConnect(m_store.Database());
        kavo_SQLite_UnInitialize();
        std::filesystem::remove_all(m_dir);
    }
    static void OnDatabaseMessage(HANDLE, int message, void* user)
    {
        if (message == -1)
            static_cast<ProbeLogDrain*>(user)->m_store.OnDatabaseClosed();
    }
    // Reads up to 100 rows and unpacks them one by one from fixed-size blocks of kLogDataSize
    // bytes. If the module reports no rows or a negative count, the loop does not run and the
    // result is empty.
    std::vector<tagLogData> Rows(HANDLE database)
    {
        BYTE query[kLogDataSize] = {};
        std::vector<BYTE> bytes(kLogDataSize * 100);
        const int count = kavo_SQLite_SelectLogData(database, query, 100, bytes.data());
        std::vector<tagLogData> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back(UnpackLogData(&bytes[i * kLogDataSize]));
        return rows;
    }
    // For use after a flush at exit, which closes the first connection. The new handle is given to
    // the store, so TearDown finds it there and closes it.
    std::vector<tagLogData> RowsAfterReopen()
    {
        HANDLE again;
        EXPECT_EQ(kavo_SQLite_Connect((m_dir / "log.db").c_str(), &again), 0);
        m_store.SetDatabase(again);
        return Rows(again);
    }

    std::filesystem::path m_dir =
        std::filesystem::temp_directory_path() / ("kavo_probe_logdrain_" + std::to_string(getpid()));
    HANDLE m_database;
    CLogTestWorld m_world;
    CAppQueues m_queues;
    CLogStore m_store;
    bool m_exiting = false;
    // Decoded entries go straight into the store. The first and the third part are left empty, so
    // this decoder has no check for a living context and no pane lookup. The decoder and the drain
    // point to members above them, which fixes the order of the declarations.
    CLogLineDecoder m_decoder{tagLogDecoderParts{{}, [this] { return m_world.Directory(); }, {},
                                                 [this](const CLogEntry& entry) { m_store.AddLogToDatabase(entry, false); }}};
    CLogDrain m_drain{tagLogDrainParts{&m_queues, &m_decoder, &m_store, CString((m_dir.string() + "/").c_str()),
                                       [] { return CString(L"admin"); }, [this] { return m_exiting; }}};
    bool m_firstOrgDone = false;
    // Records requests to start a program in place of carrying them out, so the tests can look for
    // a restart without one taking place.
    kavo::CRecordingResponder m_responder;
    kavo::CScopedUiResponder m_scope{m_responder};
};

// At exit the restart follows the flag: set, the program starts again and
// the flag is cleared; clear, nothing starts.
TEST_F(ProbeLogDrain, ProbeL01_RestartOnlyWhenAsked)
{
    m_exiting = true;
    m_store.SetRestartOnExit(false);
    m_drain.FlushLogQueue();
    // The empty handle shows that the flush closed the connection, so the rows can only be read
    // after the file has been opened again. The closing row must be the single one in it.
    EXPECT_FALSE(m_store.Database());
    EXPECT_TRUE(m_responder.ShellRequests().empty());
    const std::vector<tagLogData> rows = RowsAfterReopen();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].operation, "Close CMS");
}

// Without a database connection nothing happens at exit: no row, no close,
// no restart, even when one was asked for.
TEST_F(ProbeLogDrain, ProbeL01_NoConnectionNoRestart)
{
    // The connection is closed first and the store is then given an empty handle, so the store
    // does not keep one that is no longer valid.
    kavo_SQLite_DisConnect(m_database);
    m_store.SetDatabase(HANDLE());
    m_store.SetRestartOnExit(true);
    m_exiting = true;
    m_drain.FlushLogQueue();
    EXPECT_TRUE(m_responder.ShellRequests().empty());
    // The wish to restart is still there: the flag is cleared by a restart and not by the mere
    // attempt to flush.
    EXPECT_TRUE(m_store.RestartOnExit());
    HANDLE again;
    ASSERT_EQ(kavo_SQLite_Connect((m_dir / "log.db").c_str(), &again), 0);
    EXPECT_TRUE(Rows(again).empty());
    m_store.SetDatabase(again);
}

// An empty user name (the server address set) makes both come from the
// login dialog.
TEST_F(ProbeLogDrain, ProbeL01_EmptyUserTakesBothFromTheLogin)
{
    m_store.SetLogin(L"10.0.0.1", L"");
    // The source supplies both values at once. The stored address was not empty, yet it is
    // replaced too, so server and user come from the same login.
    m_store.SetLoginSource([](CString* server, CString* user) {
        *server = L"10.9.9.9";
        *user = L"carol";
    });
    CLogEntry entry;
    entry.operation = L"x";
    m_store.AddLogToDatabase(entry, false);
    const std::vector<tagLogData> rows = Rows(m_database);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].userName, "carol");
    EXPECT_EQ(m_store.ServerIP(), CString(L"10.9.9.9"));
}

// The drain's timer takes lines only once a user is logged in and the
// organisation was first loaded.
TEST_F(ProbeLogDrain, ProbeL01_TimerDrainsOnlyWhenLoggedInAndLoaded)
{
    CAppQueues frames;
    CBoardCommandPump pump(tagBoardPumpParts{&frames, [](WindowSlot) -> CWnd* { return nullptr; }, [] { return false; },
                                             [] {}, [](bool) {}, HWND()});
    bool loggedIn = false;
    // Created before the window, so that the window's timer is one the test can move forward by
    // hand. Advance() then lets the drain time pass without waiting.
    kavo::test::CManualTimers timers;
    CLogPumpWnd window(m_drain, pump, [&] { return loggedIn; });
    ASSERT_TRUE(window.CreatePump());
    const struct
    {
        bool loggedIn;
        bool loaded;
        size_t left;
    } cases[] = {{false, true, 1}, {true, false, 1}, {true, true, 0}};
    // The first two rows each lack one of the two conditions and leave the line in the queue. The
    // third has both, and the line is taken.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.loggedIn) + std::to_string(c.loaded));
        // The line is added only if none is waiting, as the first rows leave theirs behind. The
        // count before each step is therefore 1.
        if (m_queues.LogLineCount() == 0)
            m_queues.AppendLogLine(L"Op=CMS_Login");
        loggedIn = c.loggedIn;
        firstOrgDone = c.loaded;
        timers.Advance(CLogPumpWnd::kDrainMs);
        EXPECT_EQ(m_queues.LogLineCount(), c.left);
    }
    window.DestroyWindow();
}

// Each row carries the current language's number.
TEST_F(ProbeLogDrain, ProbeL01_RowCarriesTheLanguageNumber)
{
    CLangTestFolder folder;
    for (int code : {3, 1}) {
        UseLanguage(folder, code, "");
        ASSERT_EQ(CInitLanguage::GetInstance()->GetLanguageIndex(), code);
        CLogEntry entry;
        // The code is also written as the event's text, so each row says which language it
        // expects. The check below compares the two within a row and does not depend on the order
        // in which the rows are read.
        entry.event = CString(std::to_wstring(code).c_str());
        m_store.AddLogToDatabase(entry, false);
    }
    const std::vector<tagLogData> rows = Rows(m_database);
    ASSERT_EQ(rows.size(), 2u);
    for (const tagLogData& row : rows)
        EXPECT_EQ(row.language, std::atoi(row.event)) << row.event;
}

// The closing row's words are translated.
TEST_F(ProbeLogDrain, ProbeL01_ClosingRowIsTranslated)
{
    CLangTestFolder folder;
    // Two of the keys contain colons, and one contains spaces as well: the key is everything
    // before the equals sign. The event text is put together from both translations with the
    // address and the user from SetUp in between and at the end.
    UseLanguage(folder, 1, "Close CMS=Close-T\nPar=Par-T\nIP:=Ip-T\nPort:9000 and user:=PortUser-T\n");
    m_exiting = true;
    m_drain.FlushLogQueue();
    const std::vector<tagLogData> rows = RowsAfterReopen();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].operation, "Close-T");
    EXPECT_STREQ(rows[0].result, "Par-T");
    EXPECT_STREQ(rows[0].event, "Ip-T10.0.0.1 PortUser-Tadmin");
}

} // namespace
