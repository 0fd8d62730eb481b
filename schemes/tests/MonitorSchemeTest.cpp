/*
 * Checks the scheme document in memory: how ids are given out, what lookups and deletions return,
 * how list cursors behave and who owns windows and channels. Each test builds its own objects, so
 * nothing carries over from one to the next. The lists are walked with a First call followed by
 * Next calls, and the position is kept inside the walked object, so what happens between two calls
 * matters. The id rules run from a table: a case lists the ids present, the ids deleted and the
 * ids that the following additions must get.
 */
#include "schemes/MonitorScheme.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Walks with the scheme's own cursor and leaves it at the end, so a call in the middle of another
// task walk would end that walk.
std::vector<int> TaskIds(CMonitorScheme& scheme)
{
    std::vector<int> ids;
    for (CSchemeTask* task = scheme.GetFirstTask(); task; task = scheme.GetNextTask())
        ids.push_back(task->id);
    return ids;
}

// A document whose tasks carry the given ids (added, then renumbered).
void AddTasksWithIds(CMonitorScheme& scheme, const std::vector<int>& ids)
{
    // AddTask picks an id itself, and the assignment then replaces it. The names follow the ids,
    // so id 2 becomes "t2", which the cursor test relies on when it deletes by name.
    for (int id : ids) {
        std::string name = std::to_string(id);
        name.insert(0, 1, 't');
        scheme.AddTask(name.c_str(), 1)->id = id;
    }
}

struct IdCase
{
    // Becomes the last part of the generated test name, so it may hold letters and digits but no
    // blanks, and must differ from case to case.
    const char* name;
    std::vector<int> existing;
    std::vector<int> deleted;   // by id, before adding
    std::vector<int> expected;  // ids of the tasks added next
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IdCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const IdCase& c, std::ostream* os)
{
    *os << c.name;
}

// Both ends are included: Range(1, 100) gives a hundred ids. A last below first gives an empty
// list.
std::vector<int> Range(int first, int last)
{
    std::vector<int> ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

class SchemeIdPolicy : public ::testing::TestWithParam<IdCase>
{
};

TEST_P(SchemeIdPolicy, NextTaskIdIsTheSmallestFreeAndNeverADuplicate)
{
    const IdCase& c = GetParam();
    CMonitorScheme scheme;
    AddTasksWithIds(scheme, c.existing);
    // Deletion goes by name, so the id is first turned into a task. The result of FindTaskById is
    // used unchecked: an id in deleted must also be in existing.
    for (int id : c.deleted)
        EXPECT_EQ(scheme.DeleteTask(scheme.FindTaskById(id)->name), 0);
    // The additions build on each other. With 1, 2 and 4 present the first new task gets 3; now 1
    // to 4 are taken, so the second gets 5.
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        CSchemeTask* task = scheme.AddTask(("new" + std::to_string(i)).c_str(), 4);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->id, c.expected[i]) << "task " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SchemeIdPolicy,
    ::testing::Values(IdCase{"EmptyDocumentStartsAtOne", {}, {}, {1, 2}},
                      IdCase{"GapIsFilledFirst", {1, 2, 4}, {}, {3, 5}},
                      IdCase{"DeletedIdIsFreeAgain", {1, 2, 4}, {1}, {1, 3}},
                      IdCase{"OrderOfTheListDoesNotMatter", {5, 3, 1, 2}, {}, {4, 6}},
                      // All of 1 to 100 taken: one above the largest, each time anew.
                      IdCase{"FullRangeContinuesAboveTheLargest", Range(1, 100), {}, {101, 102, 103}},
                      IdCase{"FullRangeWithAnImportedHighId", [] {
                                 // With 1 to 100 taken and 250 present the next id is 251,
                                 // although 101 is free: gaps are filled within 1 to 100, and
                                 // beyond that the largest id counts.
                                 std::vector<int> ids = Range(1, 100);
                                 ids.push_back(250);
                                 return ids;
                             }(), {}, {251}},
                      IdCase{"FreedIdBelowTheLimitWinsAgain", Range(1, 101), {50}, {50, 102}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MonitorScheme, EveryListNumbersItsOwnIds)
{
    CMonitorScheme scheme;
    // Four first elements of four different lists all get id 1, and the second plan gets 2
    // although a send, a configuration and a task were added in between.
    EXPECT_EQ(scheme.AddPlan("p")->id, 1);
    EXPECT_EQ(scheme.AddSend("s", 1, 2, 3, 4)->id, 1);
    EXPECT_EQ(scheme.AddConfig("c", 4, 0, 0, 0, 0)->id, 1);
    EXPECT_EQ(scheme.AddTask("t", 4)->id, 1);
    EXPECT_EQ(scheme.AddPlan("q")->id, 2);
    // A given configuration id is used as it is, even when taken.
    CSchemeConfig* twin = scheme.AddConfig("d", 4, 1, 5, 6, 7);
    EXPECT_EQ(twin->id, 1);
    // Two configurations now share id 1, and the lookup returns the one added first.
    EXPECT_EQ(scheme.FindConfigById(1)->name, std::string("c"));
    EXPECT_EQ(twin->type, 5);
    EXPECT_EQ(twin->wndNO, 6);
    EXPECT_EQ(twin->num, 7);
}

TEST(MonitorScheme, NewDocumentIsEmpty)
{
    CMonitorScheme scheme;
    EXPECT_EQ(scheme.GetFirstTask(), nullptr);
    EXPECT_EQ(scheme.GetFirstPlan(), nullptr);
    EXPECT_EQ(scheme.GetFirstSend(), nullptr);
    EXPECT_EQ(scheme.GetFirstConfig(), nullptr);
    // Asking for the next element of an empty list is allowed and gives null.
    EXPECT_EQ(scheme.GetNextTask(), nullptr);
    EXPECT_STREQ(scheme.GetLastError(), "");
    EXPECT_EQ(scheme.m_nTaskIdCreator, 0);
}

TEST(MonitorScheme, LookupsAreExactAndAnswerNullNames)
{
    CMonitorScheme scheme;
    scheme.AddTask("Gate", 4);
    scheme.AddPlan("Night");
    CSchemeSend* send = scheme.AddSend("Wall", 0, 0, 0, 0);
    CSchemeConfig* config = scheme.AddConfig("Cfg", 4, 0, 0, 0, 0);
    EXPECT_TRUE(scheme.TaskExists("Gate"));
    // Upper and lower case count as different, and so does the trailing blank in "Night " below.
    EXPECT_FALSE(scheme.TaskExists("gate"));
    EXPECT_FALSE(scheme.TaskExists(nullptr));
    EXPECT_EQ(scheme.FindTask(nullptr), nullptr);
    EXPECT_EQ(scheme.AddTask(nullptr, 4), nullptr);
    EXPECT_TRUE(scheme.PlanExists("Night"));
    EXPECT_EQ(scheme.FindPlan("Night "), nullptr);
    EXPECT_EQ(scheme.AddPlan(nullptr), nullptr);
    // The return codes are not uniform. DeletePlan gives -1 for null and 0 for an unknown name,
    // while DeleteTask gives 0 for null and -1 for an unknown name, so a caller can't test both
    // the same way.
    EXPECT_EQ(scheme.DeletePlan(nullptr), -1);
    EXPECT_EQ(scheme.DeletePlan("none"), 0);
    EXPECT_EQ(scheme.DeleteTask(nullptr), 0);
    EXPECT_EQ(scheme.DeleteTask("none"), -1);
    EXPECT_EQ(scheme.FindSend("Wall"), send);
    EXPECT_TRUE(scheme.SendExists("Wall"));
    EXPECT_EQ(scheme.FindSendById(send->id), send);
    EXPECT_TRUE(scheme.ConfigExists("Cfg"));
    EXPECT_EQ(scheme.DeleteSend(nullptr), -1);
    EXPECT_EQ(scheme.DeleteConfig(nullptr), -1);
    EXPECT_EQ(scheme.DeleteConfig(config), 0);
    EXPECT_FALSE(scheme.ConfigExists("Cfg"));
    EXPECT_EQ(scheme.DeleteSend(send), 0);
    EXPECT_EQ(scheme.GetFirstSend(), nullptr);
    EXPECT_EQ(scheme.FindTaskById(99), nullptr);
}

// A send set or configuration is deleted by the given element's name: another
// element of that name goes, and a name the list lacks deletes nothing.
TEST(MonitorScheme, SendsAndConfigsAreDeletedByTheGivenElementsName)
{
    CMonitorScheme scheme;
    // Only the id is kept, because this element is the one deleted below and its pointer must not
    // be used afterwards.
    const int firstId = scheme.AddSend("Model", 1, 2, 3, 4)->id;
    CSchemeSend* second = scheme.AddSend("Model", 5, 6, 7, 8);
    // Carries the shared name with the id of the second element. The first one goes all the same,
    // so neither the id nor the address of the argument decides.
    const CSchemeSend other("Model", second->id, 0, 0, 0, 0);
    EXPECT_EQ(scheme.DeleteSend(&other), 0);
    EXPECT_EQ(scheme.FindSendById(firstId), nullptr) << "the first of that name went";
    EXPECT_EQ(scheme.GetFirstSend(), second);
    EXPECT_EQ(scheme.GetNextSend(), nullptr);

    CSchemeConfig* config = scheme.AddConfig("Cfg", 1, 0, 0, 0, 0);
    // The reverse case: the id exists but the name does not. The call still returns 0, so 0 does
    // not prove that something was deleted.
    const CSchemeConfig absent("Nope", config->id, 1, 0, 0, 0);
    EXPECT_EQ(scheme.DeleteConfig(&absent), 0);
    EXPECT_EQ(scheme.FindConfigById(config->id), config) << "same id, other name: nothing deleted";
}

TEST(MonitorScheme, DeletingATaskRemovesOneItemOfEveryPlan)
{
    CMonitorScheme scheme;
    CSchemeTask* task = scheme.AddTask("Gate", 4);
    // Copied now because the task is gone when the id is needed again at the end.
    const int id = task->id;
    scheme.AddTask("Hall", 4);
    CSchemePlan* twice = scheme.AddPlan("twice");
    twice->AddItem(id, 10, 0);
    // The literal 2 is the id of "Hall", the second task added to an empty document.
    twice->AddItem(2, 20, 0);
    twice->AddItem(id, 30, 0);
    CSchemePlan* once = scheme.AddPlan("once");
    once->AddItem(id, 40, 0);
    EXPECT_EQ(scheme.DeleteTask("Gate"), 0);
    EXPECT_EQ(scheme.FindTask("Gate"), nullptr);
    std::vector<int> begins;
    for (CSchemePlanItem* item = twice->GetFirstItem(); item; item = twice->GetNextItem())
        begins.push_back(item->beginTime);
    // The item at 10 went and the later one at 30 stayed, although both named the deleted task:
    // one item per plan is removed, the first match.
    EXPECT_EQ(begins, (std::vector<int>{20, 30}));
    EXPECT_EQ(once->GetFirstItem(), nullptr);
    EXPECT_EQ(once->RemoveTaskItem(id), -1);
}

TEST(MonitorScheme, AddingDuringAnIterationEndsIt)
{
    CMonitorScheme scheme;
    AddTasksWithIds(scheme, {1, 2, 3});
    std::vector<int> seen;
    for (CSchemeTask* task = scheme.GetFirstTask(); task; task = scheme.GetNextTask()) {
        seen.push_back(task->id);
        // After the addition GetNextTask returns null, so tasks 2 and 3 are not visited. Code that
        // adds while walking has to start again with GetFirstTask.
        if (task->id == 1)
            scheme.AddTask("added", 1);
    }
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_EQ(TaskIds(scheme), (std::vector<int>{1, 2, 3, 4}));
}

TEST(MonitorScheme, CursorStaysAtTheEndAndSurvivesDeletion)
{
    CMonitorScheme scheme;
    AddTasksWithIds(scheme, {1, 2, 3});
    ASSERT_EQ(scheme.GetFirstTask()->id, 1);
    EXPECT_EQ(scheme.GetNextTask()->id, 2);
    // Deleting the element under the cursor: the next one is still reached.
    EXPECT_EQ(scheme.DeleteTask("t2"), 0);
    // Task 3 is neither skipped nor reached twice after task 2 was deleted under the cursor.
    EXPECT_EQ(scheme.GetNextTask()->id, 3);
    EXPECT_EQ(scheme.GetNextTask(), nullptr);
    EXPECT_EQ(scheme.GetNextTask(), nullptr);
    // The first element deleted under the cursor.
    ASSERT_EQ(scheme.GetFirstTask()->id, 1);
    EXPECT_EQ(scheme.DeleteTask("t1"), 0);
    EXPECT_EQ(scheme.GetNextTask()->id, 3);
    scheme.ClearTasks();
    EXPECT_EQ(scheme.GetNextTask(), nullptr);
}

TEST(MonitorScheme, CountAndResizeDiffer)
{
    CMonitorScheme scheme;
    CSchemeTask* task = scheme.AddTask("t", 9);
    EXPECT_EQ(task->windows, 9);
    // AddTask stores the count 9 but creates no windows. The slots stay null until SetWindowCount
    // or ResizeWindows is called.
    for (CSchemeWindow* window : task->m_Windows)
        EXPECT_EQ(window, nullptr);
    // The count is already 9, yet the call still has to fill the empty slots.
    EXPECT_EQ(task->SetWindowCount(9), 0);
    for (int i = 0; i < 9; ++i) {
        ASSERT_NE(task->m_Windows[i], nullptr);
        EXPECT_EQ(task->m_Windows[i]->index, i);
    }
    EXPECT_EQ(task->m_Windows[9], nullptr);
    CSchemeWindow* kept = task->m_Windows[2];
    kept->AddChannel(5, 0, 10, 0, 3);
    // SetWindowCount lowers the number but leaves the windows above it in place, so slot 8 is
    // still filled with a count of 4. ResizeWindows below empties slots 4 to 8.
    EXPECT_EQ(task->SetWindowCount(4), 0);
    EXPECT_EQ(task->windows, 4);
    EXPECT_NE(task->m_Windows[8], nullptr);
    EXPECT_EQ(task->m_Windows[2], kept);

    CSchemeTask* resized = scheme.AddTask("r", 9);
    resized->SetWindowCount(9);
    EXPECT_EQ(resized->ResizeWindows(4), 0);
    EXPECT_EQ(resized->windows, 4);
    for (int i = 4; i < 9; ++i)
        EXPECT_EQ(resized->m_Windows[i], nullptr);
    EXPECT_EQ(resized->ResizeWindows(6), 0);
    EXPECT_NE(resized->m_Windows[5], nullptr);
    EXPECT_EQ(resized->m_Windows[6], nullptr);

    // A hundred is the limit. 101 is refused with -1 and the old count stays, while 100 works and
    // fills slot 99, the last one.
    EXPECT_EQ(task->SetWindowCount(101), -1);
    EXPECT_EQ(task->windows, 4);
    EXPECT_EQ(resized->ResizeWindows(101), -1);
    EXPECT_EQ(resized->windows, 6);
    EXPECT_EQ(task->SetWindowCount(100), 0);
    EXPECT_NE(task->m_Windows[99], nullptr);
    // Empties all slots but leaves the count at 100, so the count alone does not tell whether
    // windows exist.
    task->DeleteWindows();
    EXPECT_EQ(task->windows, 100);
    for (CSchemeWindow* window : task->m_Windows)
        EXPECT_EQ(window, nullptr);

    CSchemeConfig* config = scheme.AddConfig("c", 0, 0, 0, 0, 0);
    EXPECT_EQ(config->SetWindowCount(101), -1);
    EXPECT_EQ(config->SetWindowCount(16), 0);
    EXPECT_NE(config->m_Windows[15], nullptr);
}

TEST(SchemeWindow, CloneAndCopyKeepOnlyTheRotationFields)
{
    CSchemeWindow window(7);
    // The arguments are id, subStream, timeSpan, presetPos and devType, the five fields a clone
    // keeps. The device id, number and title set next are the ones it drops.
    XMLChannel* first = window.AddChannel(101, 1, 10, 5, 3);
    first->SetDeviceId("D1");
    first->no = 2;
    first->SetChlTitle("Gate");
    window.AddChannel(102, 0, 20, -1, 2);
    // Puts the cursor on the first channel. If Clone walked the source with that cursor, the
    // GetNextChannel after it would find nothing.
    ASSERT_EQ(window.GetFirstChannel(), first);

    // The caller owns the clone, hence the unique_ptr.
    std::unique_ptr<CSchemeWindow> clone(window.Clone());
    // The source's cursor did not move.
    EXPECT_NE(window.GetNextChannel(), nullptr);
    EXPECT_EQ(clone->index, 7);
    ASSERT_EQ(clone->GetChannelCount(), 2);
    XMLChannel* copy = clone->GetFirstChannel();
    EXPECT_NE(copy, first);
    EXPECT_EQ(copy->id, 101);
    EXPECT_EQ(copy->subStream, 1);
    EXPECT_EQ(copy->timeSpan, 10);
    EXPECT_EQ(copy->presetPos, 5);
    EXPECT_EQ(copy->devType, 3);
    EXPECT_STREQ(copy->deviceId, "");
    EXPECT_EQ(copy->no, -1);
    EXPECT_STREQ(copy->chlTitle, "");
    XMLChannel* second = clone->GetNextChannel();
    EXPECT_EQ(second->id, 102);
    EXPECT_EQ(second->presetPos, -1);
    EXPECT_EQ(clone->AddChannelCopy(nullptr), nullptr);
    EXPECT_TRUE(window.HasChannel(102));
    EXPECT_FALSE(window.HasChannel(103));
}

TEST(SchemeWindow, ChannelsLiveWhileSomeoneHoldsThem)
{
    auto* window = new CSchemeWindow(0);
    XMLChannel* channel = window->AddChannel(1, 0, 10, 0, 0);
    EXPECT_EQ(channel->GetRefCount(), 1);
    // The window holds one reference and the test now takes a second. Clearing the window brings
    // the count from 2 back to 1, so the channel stays readable until the Release at the end.
    channel->AddRef();
    window->ClearChannels();
    EXPECT_EQ(window->GetFirstChannel(), nullptr);
    EXPECT_EQ(channel->GetRefCount(), 1);
    window->AddChannelCopy(channel);
    delete window;
    EXPECT_EQ(channel->id, 1);
    channel->Release();
}

TEST(XMLChannel, NewChannelAndCutTexts)
{
    XMLChannel channel;
    EXPECT_EQ(channel.id, 0);
    EXPECT_EQ(channel.no, -1);
    EXPECT_EQ(channel.devType, 0);
    EXPECT_STREQ(channel.deviceId, "");
    channel.SetDeviceId(std::string(40, 'd').c_str());
    EXPECT_EQ(std::string(channel.deviceId), std::string(31, 'd'));
    // UTF-8 (the default code page): a character is never cut in two.
    std::string title(62, 't');
    // Adds one character of two bytes, 64 bytes in all. Both bytes are dropped, leaving 62, since
    // keeping the first alone would be invalid UTF-8.
    title += "\xC3\xA9";
    channel.SetChlTitle(title.c_str());
    EXPECT_EQ(std::string(channel.chlTitle), std::string(62, 't'));
    channel.SetChlTitle(nullptr);
    EXPECT_STREQ(channel.chlTitle, "");
}

TEST(MonitorScheme, LongNamesAreCutAndFoundByTheirCut)
{
    CMonitorScheme scheme;
    const std::string longName(70, 'n');
    CSchemeTask* task = scheme.AddTask(longName.c_str(), 1);
    EXPECT_EQ(std::string(task->name), std::string(63, 'n'));
    // The lookup is given all 70 characters and still finds the name stored with 63.
    EXPECT_EQ(scheme.FindTask(longName.c_str()), task);
}

TEST(MonitorScheme, ClearResetsTheCounters)
{
    CMonitorScheme scheme;
    // Set to values other than 0 so that a reset can be seen. The plan, send and configuration
    // lists are empty here: clearing an empty list resets its counter too.
    scheme.m_nTaskIdCreator = 3;
    scheme.m_nPlanIdCreator = 4;
    scheme.m_nSendIdCreator = 5;
    scheme.m_nConfigIdCreator = 6;
    scheme.AddTask("t", 1);
    scheme.ClearTasks();
    scheme.ClearPlans();
    scheme.ClearSends();
    scheme.ClearConfigs();
    EXPECT_EQ(scheme.m_nTaskIdCreator + scheme.m_nPlanIdCreator + scheme.m_nSendIdCreator + scheme.m_nConfigIdCreator,
              0);
    EXPECT_EQ(scheme.GetFirstTask(), nullptr);
}

} // namespace
