// Blind probes: the common context (window table, pop-up table, sound
// channel, alarm-state questions, shared fonts and icons, forwarding to the
// module and the alarm engine).

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/context/SharedIcons.h"
#include "core/events/AlarmCommand.h"
#include "core/events/AlarmStateFlags.h"
#include "core/roles/SoundOwner.h"
#include "core/roles/WindowSlots.h"
#include "platform/testing/StringPrint.h"
#include "platform/win/GdiObject.h"
#include "platform/win/ImageList.h"
#include "platform/win/WinGdi.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Test double for the module. It notes each overridden call and answers from fields the test sets.
// Sound and arming calls share one log, so a test can compare their order, while alarm questions
// go to separate lists and leave that log undisturbed.
class RecordingModule : public CFakeDorvan
{
public:
    int OpenSound(int key) override
    {
        calls.push_back("OpenSound(" + std::to_string(key) + ")");
        return openAnswer;
    }
    int CloseSound() override
    {
        calls.push_back("CloseSound");
        return 0;
    }
    // Looks the type up in answers. A type without an entry gives -1 and leaves *state unwritten,
    // which is how a test plays a failed question. The three lists grow before the lookup, so
    // refused questions are recorded too and index i means the same question in each list.
    int GetAlarmState(const char* id, int channel, int type, char* state, int kind) override
    {
        asked.push_back(type);
        askedKinds.push_back(kind);
        askedIds.push_back(std::string(id) + "/" + std::to_string(channel));
        auto it = answers.find(type);
        if (it == answers.end())
            return -1;
        *state = static_cast<char>(it->second);
        return 0;
    }
    // A negative anyAnswer makes the question fail without writing *state; zero or more succeeds
    // with that number as the state. The question is logged first as id/channel/type, for example
    // "H1/4/-1".
    int GetAnyAlarmState(const char* id, int channel, int type, char* state) override
    {
        anyAsked.push_back(std::string(id) + "/" + std::to_string(channel) + "/" + std::to_string(type));
        if (anyAnswer < 0)
            return -1;
        *state = static_cast<char>(anyAnswer);
        return 0;
    }
    int SetArming(const TreeArmRecord* record, int flag) override
    {
        calls.push_back(std::string("SetArming(") + record->deviceId + "," + std::to_string(flag) + ")");
        // Not 0, so a test can tell the module's answer passed back from a plain success code.
        return 42;
    }
    int SetDefend(const TreeArmRecord* record, int flag) override
    {
        calls.push_back(std::string("SetDefend(") + record->deviceId + "," + std::to_string(flag) + ")");
        return 0;
    }

    int openAnswer = 0;
    Log calls;
    std::map<int, int> answers; // alarm type -> state
    // Fails by default, so a test that sets no answers sees each alarm question refused.
    int anyAnswer = -1;
    std::vector<int> asked;
    std::vector<int> askedKinds;
    std::vector<std::string> askedIds;
    std::vector<std::string> anyAsked;
};

// Is a window, so it fits into the window table, and a sound owner, so the context can tell it
// about a closed sound.
class SoundOwnerWnd : public CWnd, public ISoundOwner
{
public:
    void OnSoundClosed(const char* deviceId, int channel) override
    {
        // Builds its own text from the id, so the entry stays readable after the context has
        // emptied its sound fields.
        told.push_back(std::string(deviceId) + ":" + std::to_string(channel));
    }
    Log told;
};

// Directory double whose play information comes from two lists of states, one read for selector 1
// and one for other selectors. The remaining lookups find nothing.
class PlayDirectory : public IOrgDirectoryService
{
public:
    // Adds one entry per state in the chosen list. An empty list yields -1, so clearing the list
    // is how a test plays a channel without play information. The vector is not cleared first, so
    // the answer also depends on what the caller left in it.
    int GetChannelPlayInfo(const char* deviceId, int channel, int selector, std::vector<tagPlayInfo>& entries) override
    {
        asked.push_back(std::string(deviceId) + "/" + std::to_string(channel) + "/" + std::to_string(selector));
        for (int state : selector == 1 ? mainStates : subStates)
            entries.push_back(CFakeDorvan::Entry(deviceId, channel, 0, state, 1));
        return entries.empty() ? -1 : 0;
    }
    int GetWndPlayInfo(int, std::vector<tagPlayInfo>&) override { return -1; }
    tagOrgSourceName FindSourceName(const char*) override { return {}; }
    const char* FindServerName(const char*) override { return nullptr; }
    const char* FindSourceChannelName(OrgSourceKind, const char*, int, bool) override { return nullptr; }
    std::vector<int> mainStates;
    std::vector<int> subStates;
    Log asked;
};

// Alarm engine double that keeps what it is handed, so the tests can show that the context
// forwards calls unchanged.
class EngineDouble : public IAlarmEngineService
{
public:
    // Keeps the folder because the engine is already started when a test body begins, too late to
    // watch the call itself.
    void Start(const wchar_t* folder) override { startedWith = folder; }
    void Stop() override {}
    void PushAlarmEvent(const tagAlarmCommand& command) override { pushed.push_back(command); }
    CString startedWith;
    // Joins the six arguments into one text, such as "D7,3,2,100,1,keep", so a single comparison
    // catches a swapped or lost argument. The answer 17 is recognisable when the context returns
    // it.
    int SetTreeArm(const char* deviceId, int channel, int deviceType, int alarmCode, int on, bool keep) override
    {
        armed.push_back(std::string(deviceId) + "," + std::to_string(channel) + "," + std::to_string(deviceType) + ","
                        + std::to_string(alarmCode) + "," + std::to_string(on) + "," + (keep ? "keep" : "no"));
        return 17;
    }
    std::vector<tagAlarmCommand> pushed;
    Log armed;
};

// Builds a fresh context around the doubles for each test. Calls a test makes on the context end
// up in m_module, the directory or the engine, where the test reads them back.
class ProbeCommonContext : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder()
                        .Module(&m_module)
                        .Directory([this](CCommonData&) {
                            auto directory = std::make_unique<PlayDirectory>();
                            // The plain pointer has to be taken before the return, because the
                            // unique_ptr then gives the object away.
                            m_directory = directory.get();
                            return directory;
                        })
                        .Parts([this](tagContextParts& parts) {
                            // Only installs the factory; m_engine stays null until the context
                            // calls it.
                            parts.createAlarmEngine = [this](CCommonData&) {
                                auto engine = std::make_unique<EngineDouble>();
                                m_engine = engine.get();
                                return engine;
                            };
                        })
                        .Build();
    }
    // Ends the context while the module double still exists. m_directory and m_engine must not be
    // used after this, since the fixture does not own what they point at.
    void TearDown() override { m_context.reset(); }

    // Declared before m_context, so it is destroyed after it and the context never outlives the
    // module it was given.
    RecordingModule m_module;
    CTestContext m_context;
    // Borrowed, like m_engine: set when the factory runs and never deleted here.
    PlayDirectory* m_directory = nullptr;
    EngineDouble* m_engine = nullptr;
};

// Pins the numeric value of seventeen named slots, so inserting or moving an enumerator shows up
// here. The list has gaps, such as 1 and 4, and ends at 42, the last valid index of a table of 43.
TEST_F(ProbeCommonContext, WindowTableHasFortyThreeSlotsInTheListedOrder)
{
    EXPECT_EQ(WINDOW_SLOT_COUNT, 43);
    const std::pair<WindowSlot, int> slots[] = {
        {SLOT_LOGIN, 0},           {SLOT_MANAGE, 2},           {SLOT_MAIN_FRAME, 3},     {SLOT_PLAYBACK, 5},
        {SLOT_BOTTOM_TOOL, 8},     {SLOT_SCREEN, 10},          {SLOT_DEVICE_STATE, 19},  {SLOT_QUIT, 22},
        {SLOT_LOG, 25},            {SLOT_ALARM, 27},           {SLOT_CONFIG_TV, 33},     {SLOT_USER_FAVORITE, 36},
        {SLOT_USER_HISTORY, 37},   {SLOT_SLICE_ANALYSE, 38},   {SLOT_DEV_STATE_SHOW, 40},
        {SLOT_VIDEO_FOR_ROOM, 41}, {SLOT_PLAYBACK_FOR_ROOM, 42},
    };
    for (const auto& [slot, number] : slots)
        EXPECT_EQ(static_cast<int>(slot), number);
    // Goes through each index, including those the list above does not name, since a new context
    // must start without windows.
    for (int i = 0; i < WINDOW_SLOT_COUNT; ++i)
        EXPECT_EQ(m_context->GetWindow(static_cast<WindowSlot>(i)), nullptr) << i;
    for (HWND popup : m_context->m_popups)
        EXPECT_EQ(popup, HWND{});
}

// Expected paths are built from the running program's folder instead of being written out, so the
// test holds wherever it is run. File names are appended directly, which means the folder text
// must already end in a separator.
TEST_F(ProbeCommonContext, PathsAndTheAlarmFolderComeFromTheProgramFolder)
{
    const ModulePathInfo program = GetModulePathInfo(HINSTANCE{});
    EXPECT_EQ(m_context->m_programFolder, program.folder);
    EXPECT_EQ(m_context->m_configIniPath, program.folder + L"KSoft_Config.ini");
    EXPECT_EQ(m_engine->startedWith, program.folder + L"Alarm/");
}

// Uses 33 windows, one more than the table holds, to show what happens on overflow. The mask has
// one bit per slot, so it must agree with the handles in the table at each stage.
TEST_F(ProbeCommonContext, PopupTableHoldsThirtyTwoWindowsAndHidesThemAll)
{
    std::vector<std::unique_ptr<CWnd>> windows;
    for (int i = 0; i < 33; ++i) {
        auto window = std::make_unique<CWnd>();
        // Created visible on purpose: with a hidden window the later check that it was hidden
        // would pass without HideAllPopups doing anything.
        ASSERT_TRUE(window->CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(i, 0, i + 10, 10), nullptr, 0));
        windows.push_back(std::move(window));
    }
    m_context->AddPopup(HWND{});
    EXPECT_EQ(m_context->m_popupMask, 0u) << "a null window is ignored";
    for (int i = 0; i < 33; ++i)
        m_context->AddPopup(windows[i]->GetSafeHwnd());
    // All 32 bits are set, and the 33rd call changed neither the mask nor a stored handle.
    EXPECT_EQ(m_context->m_popupMask, 0xFFFFFFFFu);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(m_context->m_popups[i], windows[i]->GetSafeHwnd()) << i;

    m_context->HideAllPopups();
    for (int i = 0; i < 32; ++i) {
        EXPECT_FALSE(windows[i]->IsWindowVisible()) << i;
        EXPECT_TRUE(::IsWindow(windows[i]->GetSafeHwnd())) << "hidden, not destroyed";
        // Hiding also empties the slot, so the table keeps no handle of a window it has finished
        // with.
        EXPECT_EQ(m_context->m_popups[i], HWND{});
    }
    EXPECT_TRUE(windows[32]->IsWindowVisible()) << "the 33rd never got a slot";
    EXPECT_EQ(m_context->m_popupMask, 0u);

    // The table fills again from the first slot.
    m_context->AddPopup(windows[32]->GetSafeHwnd());
    // Only bit 0 is set, so the search for a free slot starts again at the beginning.
    EXPECT_EQ(m_context->m_popupMask, 1u);
    EXPECT_EQ(m_context->m_popups[0], windows[32]->GetSafeHwnd());
    for (auto& window : windows)
        window->DestroyWindow();
}

// The empty call log shows that the refusal comes before the CloseSound a normal open sends first,
// so a bad request cannot silence a sound that is playing.
TEST_F(ProbeCommonContext, OpenSoundRefusesANullKeyOrDevice)
{
    EXPECT_EQ(m_context->OpenSound(0, "D1", 1, SOUND_OWNER_LIVE_VIEW), -1);
    EXPECT_EQ(m_context->OpenSound(5, nullptr, 1, SOUND_OWNER_LIVE_VIEW), -1);
    EXPECT_TRUE(m_module.calls.empty());
    EXPECT_EQ(m_context->m_soundOn, 0);
}

// Follows one channel through a first open, a repeated open and a change of owner. The sound is
// identified by device, channel and owner together; the key is not part of it.
TEST_F(ProbeCommonContext, OpenSoundClosesTheCurrentSoundTellingItsOwner)
{
    SoundOwnerWnd playback;
    m_context->SetWindow(SLOT_PLAYBACK, &playback);
    // A positive answer counts as success and is returned as it is; 7 cannot be mistaken for a
    // fixed 0.
    m_module.openAnswer = 7;

    EXPECT_EQ(m_context->OpenSound(5, "D1", 1, SOUND_OWNER_PLAYBACK), 7);
    // The module is told to close even though no sound was open, but no owner is told, because
    // there was none.
    EXPECT_EQ(m_module.calls, (Log{"CloseSound", "OpenSound(5)"}));
    EXPECT_STREQ(m_context->m_soundDeviceId, "D1");
    EXPECT_EQ(m_context->m_soundChannel, 1);
    EXPECT_EQ(m_context->m_soundOn, 1);
    EXPECT_EQ(m_context->m_soundOwner, SOUND_OWNER_PLAYBACK);
    EXPECT_TRUE(playback.told.empty()) << "nothing was open before";

    m_module.calls.clear();
    // The key differs from the first call, yet nothing is reopened. The module double would still
    // answer 7, so the 0 must come from the context itself.
    EXPECT_EQ(m_context->OpenSound(9, "D1", 1, SOUND_OWNER_PLAYBACK), 0) << "already open for that owner";
    EXPECT_TRUE(m_module.calls.empty());
    EXPECT_TRUE(m_context->IsSoundOn("D1", 1, SOUND_OWNER_PLAYBACK));
    EXPECT_FALSE(m_context->IsSoundOn("d1", 1, SOUND_OWNER_PLAYBACK)) << "exact text comparison";
    EXPECT_FALSE(m_context->IsSoundOn("D1", 2, SOUND_OWNER_PLAYBACK));
    EXPECT_FALSE(m_context->IsSoundOn("D1", 1, SOUND_OWNER_LIVE_VIEW));

    m_module.openAnswer = 3;
    // Same device and channel but another owner, so this is a different sound: the playback window
    // is told, the module closes, and the channel opens again with key 6.
    EXPECT_EQ(m_context->OpenSound(6, "D1", 1, SOUND_OWNER_LIVE_VIEW), 3);
    EXPECT_EQ(playback.told, (Log{"D1:1"}));
    EXPECT_EQ(m_module.calls, (Log{"CloseSound", "OpenSound(6)"}));
    EXPECT_EQ(m_context->m_soundOwner, SOUND_OWNER_LIVE_VIEW);
}

// When the new open fails, the earlier sound is not brought back. It was closed before the
// attempt, so neither D1 nor D2 counts as playing afterwards.
TEST_F(ProbeCommonContext, RefusedOpenLeavesTheChannelClosed)
{
    m_module.openAnswer = 0;
    ASSERT_EQ(m_context->OpenSound(5, "D1", 1, SOUND_OWNER_LIVE_VIEW), 0);
    m_module.calls.clear();
    m_module.openAnswer = -1;
    EXPECT_EQ(m_context->OpenSound(6, "D2", 2, SOUND_OWNER_LIVE_VIEW), -1);
    EXPECT_EQ(m_module.calls, (Log{"CloseSound", "OpenSound(6)"}));
    EXPECT_EQ(m_context->m_soundOn, 0);
    EXPECT_FALSE(m_context->IsSoundOn("D1", 1, SOUND_OWNER_LIVE_VIEW));
    EXPECT_FALSE(m_context->IsSoundOn("D2", 2, SOUND_OWNER_LIVE_VIEW));
}

// Separates the two halves of CloseSound: the module call happens regardless of the state, while
// the notice to the owner needs an open sound.
TEST_F(ProbeCommonContext, CloseSoundAlwaysTellsTheModuleAndOnlyAnOpenOwner)
{
    SoundOwnerWnd playback;
    m_context->SetWindow(SLOT_PLAYBACK, &playback);
    m_context->CloseSound();
    EXPECT_EQ(m_module.calls, (Log{"CloseSound"}));
    EXPECT_TRUE(playback.told.empty());

    ASSERT_EQ(m_context->OpenSound(5, "D4", 3, SOUND_OWNER_PLAYBACK), 0);
    m_module.calls.clear();
    m_context->CloseSound();
    EXPECT_EQ(playback.told, (Log{"D4:3"}));
    EXPECT_EQ(m_module.calls, (Log{"CloseSound"}));
    EXPECT_EQ(m_context->m_soundOn, 0);
    // All four sound fields return to their empty values, so a later IsSoundOn cannot match
    // leftovers.
    EXPECT_EQ(m_context->m_soundChannel, 0);
    EXPECT_EQ(m_context->m_soundOwner, 0);
    EXPECT_STREQ(m_context->m_soundDeviceId, "");
}

// Differs from CloseSound in two ways: it acts only if device, channel and owner all match, and
// the owner window gets no notice. Callers that need the notice must use CloseSound.
TEST_F(ProbeCommonContext, CloseSoundIfClosesOnlyAMatchWithoutTellingTheOwner)
{
    SoundOwnerWnd playback;
    m_context->SetWindow(SLOT_PLAYBACK, &playback);
    ASSERT_EQ(m_context->OpenSound(5, "D4", 3, SOUND_OWNER_PLAYBACK), 0);
    m_module.calls.clear();

    m_context->CloseSoundIf("D4", 3, SOUND_OWNER_LIVE_VIEW);
    // A null device is treated as no match, so the open sound stays as it is.
    m_context->CloseSoundIf(nullptr, 3, SOUND_OWNER_PLAYBACK);
    EXPECT_TRUE(m_module.calls.empty());
    EXPECT_EQ(m_context->m_soundOn, 1);

    m_context->CloseSoundIf("D4", 3, SOUND_OWNER_PLAYBACK);
    EXPECT_EQ(m_module.calls, (Log{"CloseSound"}));
    EXPECT_EQ(m_context->m_soundOn, 0);
    EXPECT_TRUE(playback.told.empty());
}

// Only state 1 counts as playing. Selector 1 is asked first and selector 0 only if that brings no
// match; the sound is closed when neither does.
TEST_F(ProbeCommonContext, CheckSoundChannelKeepsAPlayingChannelAndClosesOtherwise)
{
    ASSERT_EQ(m_context->OpenSound(5, "D4", 3, SOUND_OWNER_LIVE_VIEW), 0);
    m_module.calls.clear();

    m_directory->mainStates = {0};
    // The playing entry comes second, so looking at the first entry alone would wrongly close the
    // sound.
    m_directory->subStates = {0, 1};
    m_context->CheckSoundChannel();
    EXPECT_EQ(m_directory->asked, (Log{"D4/3/1", "D4/3/0"}));
    EXPECT_EQ(m_context->m_soundOn, 1);
    EXPECT_TRUE(m_module.calls.empty());

    m_directory->asked.clear();
    m_directory->mainStates = {1};
    m_context->CheckSoundChannel();
    // A match in the first list ends the search. subStates still holds a 1, so only this log shows
    // that the second question was skipped.
    EXPECT_EQ(m_directory->asked, (Log{"D4/3/1"}));
    EXPECT_EQ(m_context->m_soundOn, 1);

    m_directory->asked.clear();
    // State 2 is not playing either, and the empty second list makes the directory answer -1. Both
    // routes fail, so the sound is closed.
    m_directory->mainStates = {0, 2};
    m_directory->subStates = {};
    m_context->CheckSoundChannel();
    EXPECT_EQ(m_directory->asked, (Log{"D4/3/1", "D4/3/0"}));
    EXPECT_EQ(m_context->m_soundOn, 0);
    EXPECT_EQ(m_module.calls, (Log{"CloseSound"}));

    // With no sound open nothing is asked.
    m_directory->asked.clear();
    m_context->CheckSoundChannel();
    EXPECT_TRUE(m_directory->asked.empty());
}

// Fills the record with a byte that is neither 0 nor 1, so a field still holding 0x55 was not
// written by the query.
tagAlarmStateFlags Filled()
{
    tagAlarmStateFlags flags;
    std::memset(&flags, 0x55, sizeof(flags));
    return flags;
}

// Relies on the module double's defaults, where each question fails. Comparing the whole record
// for all three kinds catches a write to any field, not just the named ones.
TEST_F(ProbeCommonContext, AlarmStatesWithEveryQuestionFailingLeaveTheRecordAlone)
{
    for (int kind : {1, 2, 3}) {
        tagAlarmStateFlags flags = Filled();
        const tagAlarmStateFlags before = flags;
        EXPECT_EQ(m_context->QueryAlarmStates("D1", 2, kind, &flags), -1) << kind;
        EXPECT_EQ(std::memcmp(&flags, &before, sizeof(flags)), 0) << kind;
    }
}

TEST_F(ProbeCommonContext, AlarmStatesOfAChannelAskTheFourKindsInOrder)
{
    // Type 4 is left out to play one failed question among answered ones. State 5 for type 2 must
    // arrive as 1, since a nonzero state is stored as 1.
    m_module.answers = {{1, 1}, {3, 0}, {2, 5}};
    // Would succeed if asked, so a wrong any-alarm question for kind 1 would show in anyAlarm as
    // well as in the log.
    m_module.anyAnswer = 1;
    tagAlarmStateFlags flags = Filled();
    EXPECT_EQ(m_context->QueryAlarmStates("D1", 2, 1, &flags), 1);
    // The order is 1, 3, 4, 2, not ascending. The failure of type 4 does not stop type 2 from
    // being asked.
    EXPECT_EQ(m_module.asked, (std::vector<int>{1, 3, 4, 2}));
    EXPECT_EQ(m_module.askedKinds, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(m_module.askedIds[0], "D1/2");
    EXPECT_EQ(flags.videoLoss, 1);
    EXPECT_EQ(flags.motion, 0);
    EXPECT_EQ(flags.videoCover, 0x55) << "unanswered";
    EXPECT_EQ(flags.externalInput, 1);
    EXPECT_EQ(flags.anyAlarm, 0x55);
    EXPECT_TRUE(m_module.anyAsked.empty()) << "kind 1 asks nothing more";
}

// Kind 2 adds the any-alarm question, asked with type -1. In the first part it is the only one
// answered, and that is enough for a result of 1; its state 3 is stored as 1.
TEST_F(ProbeCommonContext, AlarmStatesOfAnAlarmHostAskForAnyAlarm)
{
    m_module.anyAnswer = 3;
    tagAlarmStateFlags flags = Filled();
    EXPECT_EQ(m_context->QueryAlarmStates("H1", 4, 2, &flags), 1);
    EXPECT_EQ(m_module.anyAsked, (Log{"H1/4/-1"}));
    EXPECT_EQ(flags.anyAlarm, 1);
    EXPECT_EQ(flags.videoLoss, 0x55);

    m_module.anyAsked.clear();
    m_module.anyAnswer = 0;
    m_module.answers = {{4, 1}};
    // Refilled so that values from the first query cannot pass for results of the second.
    flags = Filled();
    EXPECT_EQ(m_context->QueryAlarmStates("H1", 4, 2, &flags), 1);
    EXPECT_EQ(flags.anyAlarm, 0);
    EXPECT_EQ(flags.videoCover, 1);
}

// Each code lands in the band of its hundred, at the index left after subtracting the base: 104
// goes to idmsBand1[4] and 211 to idmsBand2[11]. Codes that fail keep their filler.
TEST_F(ProbeCommonContext, AlarmStatesOfAnIdmsUnitFillTheFourBands)
{
    m_module.answers = {{104, 1}, {200, 0}, {211, 1}, {301, 1}, {400, 1}};
    tagAlarmStateFlags flags = Filled();
    EXPECT_EQ(m_context->QueryAlarmStates("I1", 1, 3, &flags), 1);
    std::vector<int> idmsAsked;
    // Collects only codes from 100 up, so the test does not fix which lower types are asked for
    // this kind.
    for (size_t i = 0; i < m_module.asked.size(); ++i)
        if (m_module.asked[i] >= 100) {
            idmsAsked.push_back(m_module.asked[i]);
            EXPECT_EQ(m_module.askedKinds[i], 3) << m_module.asked[i];
        }
    // The 25 codes must be asked in ascending order: nine from 100, twelve from 200, then two each
    // from 300 and 400.
    std::vector<int> expected;
    for (int c = 100; c <= 108; ++c)
        expected.push_back(c);
    for (int c = 200; c <= 211; ++c)
        expected.push_back(c);
    expected.insert(expected.end(), {300, 301, 400, 401});
    EXPECT_EQ(idmsAsked, expected);
    EXPECT_EQ(flags.idmsBand1[4], 1);
    EXPECT_EQ(flags.idmsBand1[0], 0x55);
    EXPECT_EQ(flags.idmsBand2[0], 0);
    EXPECT_EQ(flags.idmsBand2[11], 1);
    EXPECT_EQ(flags.idmsBand3[0], 0x55);
    EXPECT_EQ(flags.idmsBand3[1], 1);
    EXPECT_EQ(flags.idmsBand4[0], 1);
    EXPECT_EQ(flags.idmsBand4[1], 0x55);
    EXPECT_TRUE(m_module.anyAsked.empty());

    // Only an iDms code answered still counts as an answer.
    m_module.asked.clear();
    m_module.answers = {{108, 1}};
    flags = Filled();
    EXPECT_EQ(m_context->QueryAlarmStates("I1", 1, 3, &flags), 1);
    EXPECT_EQ(flags.idmsBand1[8], 1);
}

// The caller passes only the record, and the context adds the flag 1 seen in the log. The results
// 42 and 17 show that the answers of module and engine are handed back.
TEST_F(ProbeCommonContext, ArmingAndAlarmEventsAreForwarded)
{
    TreeArmRecord record{};
    std::strcpy(record.deviceId, "D7");
    EXPECT_EQ(m_context->SetArming(&record), 42);
    m_context->SetDefend(&record);
    EXPECT_EQ(m_module.calls, (Log{"SetArming(D7,1)", "SetDefend(D7,1)"}));

    EXPECT_EQ(m_context->SetTreeArm("D7", 3, 2, 100, 1, true), 17);
    EXPECT_EQ(m_engine->armed, (Log{"D7,3,2,100,1,keep"}));

    // Zeroed as a whole, so the byte comparison below also covers the fields the test does not
    // set.
    tagAlarmCommand command{};
    command.type = 100;
    command.param1 = 3;
    std::strcpy(command.deviceId, "D7");
    m_context->PushAlarmEvent(command);
    ASSERT_EQ(m_engine->pushed.size(), 1u);
    EXPECT_EQ(std::memcmp(&m_engine->pushed[0], &command, sizeof(command)), 0);
}

TEST_F(ProbeCommonContext, SharedFontsAreMsShellDlgInThreeSizes)
{
    struct Case
    {
        CFont* font;
        LONG height, width, weight;
    } cases[] = {
        {&m_context->m_font10x8, 10, 8, 100},
        {&m_context->m_font12x7, 12, 7, 300},
        {&m_context->m_font12x5, 12, 5, 300},
    };
    for (const Case& c : cases) {
        LOGFONTW font{};
        // Stops the test on failure, because the checks that follow would otherwise read a record
        // GDI never filled.
        ASSERT_NE(c.font->GetLogFont(&font), 0);
        EXPECT_EQ(font.lfHeight, c.height);
        EXPECT_EQ(font.lfWidth, c.width);
        EXPECT_EQ(font.lfWeight, c.weight);
        EXPECT_EQ(std::wstring(font.lfFaceName), L"MS Shell Dlg");
        EXPECT_EQ(font.lfItalic, 0);
        EXPECT_EQ(font.lfUnderline, 0);
        EXPECT_EQ(font.lfStrikeOut, 0);
        EXPECT_EQ(font.lfCharSet, ANSI_CHARSET);
        EXPECT_EQ(font.lfOutPrecision, OUT_STRING_PRECIS);
        EXPECT_EQ(font.lfClipPrecision, CLIP_CHARACTER_PRECIS);
        EXPECT_EQ(font.lfQuality, DEFAULT_QUALITY);
        // The upper four bits hold the font family and the lower ones the pitch. Masking keeps the
        // test independent of the pitch: 0x22 and 0x20 both pass as FF_SWISS.
        EXPECT_EQ(font.lfPitchAndFamily & 0xF0, FF_SWISS);
    }
}

// The test puts no icon files into the folder, yet the list must reach its full length, so that an
// icon's index does not depend on which files are present.
TEST_F(ProbeCommonContext, IconListHasSixtyOneIconsWithoutAnIconFolder)
{
    CTestFolder folder("probe_icons");
    CImageList list;
    FillSharedIconList(list, folder.Folder() + L"/");
    EXPECT_EQ(list.GetImageCount(), 61);
    int cx = 0;
    int cy = 0;
    ASSERT_TRUE(list.GetIconSize(&cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    EXPECT_EQ(m_context->m_iconList.GetImageCount(), 61);
}

// Host icons sit behind the 61 shared ones, one per name, and take their place even though the
// test supplies no files. Loading again starts over at index 61.
TEST_F(ProbeCommonContext, AlarmHostIconsReplaceFromIndexSixtyOne)
{
    CTestFolder folder("probe_host_icons");
    const int base = m_context->m_iconList.GetImageCount();
    ASSERT_EQ(base, 61);
    LoadAlarmHostIcons(m_context.get(), folder.Folder() + L"/", L"");
    EXPECT_EQ(m_context->m_iconList.GetImageCount(), 61) << "no names, nothing loaded";
    LoadAlarmHostIcons(m_context.get(), folder.Folder() + L"/", L"Panel|Keypad");
    EXPECT_EQ(m_context->m_iconList.GetImageCount(), 63);
    LoadAlarmHostIcons(m_context.get(), folder.Folder() + L"/", L"Panel|Keypad");
    EXPECT_EQ(m_context->m_iconList.GetImageCount(), 63) << "replaced, not appended";
    // Three names need indexes 61 to 63: two overwrite existing icons and one is appended, so the
    // count rises from 63 to 64.
    LoadAlarmHostIcons(m_context.get(), folder.Folder() + L"/", L"Panel|Keypad|Siren|");
    EXPECT_EQ(m_context->m_iconList.GetImageCount(), 64) << "a trailing \"|\" adds no name";
}

} // namespace
