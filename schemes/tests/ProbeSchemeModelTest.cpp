/*
 * Exercises the scheme document purely in memory: how ids are picked, when window records appear
 * and disappear, and what calls answer for null or unknown names. Each test builds its own
 * CMonitorScheme and works on the raw pointers it hands out; a cloned window is the exception that
 * the caller deletes. The GetFirst and GetNext pairs share a cursor kept in the object being
 * walked, so other calls on that object during a loop can change what comes next.
 */
#include "schemes/MonitorScheme.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProbeSchemeModel, NewDocumentIsEmptyAndFirstTaskGetsIdOne)
{
    CMonitorScheme scheme;
    EXPECT_EQ(scheme.GetFirstTask(), nullptr);
    EXPECT_EQ(scheme.GetFirstPlan(), nullptr);
    EXPECT_EQ(scheme.GetFirstSend(), nullptr);
    EXPECT_EQ(scheme.GetFirstConfig(), nullptr);
    EXPECT_STREQ(scheme.GetLastError(), "");
    CSchemeTask* task = scheme.AddTask("a", 4);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->id, 1);
    EXPECT_EQ(task->windows, 4);
    EXPECT_EQ(task->m_Windows[0], nullptr) << "AddTask creates no window records";
}

TEST(ProbeSchemeModel, NextFreeIdFillsTheGapAndReusesDeletedIds)
{
    CMonitorScheme scheme;
    scheme.AddTask("t1", 1);
    scheme.AddTask("t2", 1);
    scheme.AddTask("t3", 1);
    scheme.AddTask("t4", 1);
    ASSERT_EQ(scheme.DeleteTask("t3"), 0);
    // Ids 1, 2 and 4 are in use, and the lowest free one is taken. A deleted task's id can
    // therefore come to mean a different task.
    EXPECT_EQ(scheme.AddTask("x", 1)->id, 3);
    ASSERT_EQ(scheme.DeleteTask("t1"), 0);
    EXPECT_EQ(scheme.AddTask("y", 1)->id, 1);
}

TEST(ProbeSchemeModel, PastOneHundredEveryNewTaskGetsOneHundredAndOne)
{
    CMonitorScheme scheme;
    for (int i = 1; i <= 100; ++i)
        ASSERT_EQ(scheme.AddTask(("t" + std::to_string(i)).c_str(), 1)->id, i);
    // The search for a free id covers 1 to 100. Once those are taken each further task gets 101,
    // and a lookup by that id finds only the one added first.
    CSchemeTask* first = scheme.AddTask("first", 1);
    CSchemeTask* second = scheme.AddTask("second", 1);
    EXPECT_EQ(first->id, 101);
    EXPECT_EQ(second->id, 101);
    EXPECT_EQ(scheme.FindTaskById(101), first);
}

TEST(ProbeSchemeModel, AddConfigKeepsAGivenIdEvenWhenTaken)
{
    CMonitorScheme scheme;
    CSchemeConfig* a = scheme.AddConfig("a", 4, 7, 1, 2, 3);
    // A nonzero id is used as given without a check for duplicates, and the lookup below returns
    // the earlier config. Passing 0 asks for the next free id instead.
    CSchemeConfig* b = scheme.AddConfig("b", 4, 7, 1, 2, 3);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->id, 7);
    EXPECT_EQ(b->id, 7);
    EXPECT_EQ(scheme.FindConfigById(7), a);
    EXPECT_EQ(scheme.AddConfig("c", 4, 0, 0, 0, 0)->id, 1);
    EXPECT_EQ(scheme.AddConfig(nullptr, 4, 0, 0, 0, 0), nullptr);
}

TEST(ProbeSchemeModel, SetWindowCountLeavesHigherWindowsResizeDeletesThem)
{
    CMonitorScheme scheme;
    CSchemeTask* task = scheme.AddTask("t", 9);
    ASSERT_EQ(task->SetWindowCount(9), 0);
    for (int i = 0; i < 9; ++i) {
        ASSERT_NE(task->m_Windows[i], nullptr) << i;
        EXPECT_EQ(task->m_Windows[i]->index, i);
    }
    EXPECT_EQ(task->m_Windows[9], nullptr);
    ASSERT_EQ(task->SetWindowCount(4), 0);
    EXPECT_EQ(task->windows, 4);
    for (int i = 4; i < 9; ++i)
        EXPECT_NE(task->m_Windows[i], nullptr) << "SetWindowCount keeps window " << i;
    // Puts windows 4 to 8 back inside the count, so that the resize below is seen to remove
    // records which are in use.
    task->SetWindowCount(9);
    ASSERT_EQ(task->ResizeWindows(4), 0);
    EXPECT_EQ(task->windows, 4);
    for (int i = 4; i < 9; ++i)
        EXPECT_EQ(task->m_Windows[i], nullptr) << "ResizeWindows deletes window " << i;
    EXPECT_NE(task->m_Windows[3], nullptr);
}

TEST(ProbeSchemeModel, WindowCountAbove64IsRefused)
{
    CMonitorScheme scheme;
    CSchemeTask* task = scheme.AddTask("t", 4);
    // The count is checked before anything is changed. The highest value allowed is 64, which
    // fills the slots up to index 63.
    EXPECT_EQ(task->SetWindowCount(65), -1);
    EXPECT_EQ(task->windows, 4);
    EXPECT_EQ(task->m_Windows[0], nullptr) << "a refused count changes nothing";
    EXPECT_EQ(task->ResizeWindows(65), -1);
    EXPECT_EQ(task->windows, 4);
    ASSERT_EQ(task->SetWindowCount(64), 0);
    EXPECT_NE(task->m_Windows[63], nullptr);
    CSchemeConfig* config = scheme.AddConfig("c", 4, 0, 0, 0, 0);
    EXPECT_EQ(config->SetWindowCount(65), -1);
    EXPECT_EQ(config->windows, 4);
}

TEST(ProbeSchemeModel, NamesAreCaseSensitiveAndNullNamesAnswerAsListed)
{
    CMonitorScheme scheme;
    scheme.AddTask("Task", 1);
    scheme.AddPlan("Plan");
    EXPECT_FALSE(scheme.TaskExists("task"));
    EXPECT_TRUE(scheme.TaskExists("Task"));
    EXPECT_EQ(scheme.FindPlan("plan"), nullptr);
    EXPECT_FALSE(scheme.PlanExists(nullptr));
    EXPECT_EQ(scheme.FindTask(nullptr), nullptr);
    EXPECT_EQ(scheme.AddTask(nullptr, 1), nullptr);
    EXPECT_EQ(scheme.AddPlan(nullptr), nullptr);
    // The delete calls disagree on their answers: for plans null gives -1 and an unknown name 0,
    // while for tasks it is the other way round. Callers cannot share one check.
    EXPECT_EQ(scheme.DeletePlan(nullptr), -1);
    EXPECT_EQ(scheme.DeletePlan("none"), 0);
    EXPECT_EQ(scheme.DeleteTask(nullptr), 0);
    EXPECT_EQ(scheme.DeleteTask("none"), -1);
    EXPECT_EQ(scheme.DeleteSend(nullptr), -1);
    EXPECT_EQ(scheme.DeleteConfig(nullptr), -1);
    EXPECT_EQ(scheme.GetTaskCount(), 1);
}

TEST(ProbeSchemeModel, DeletingATaskRemovesOnlyTheFirstItemOfEachPlan)
{
    CMonitorScheme scheme;
    CSchemeTask* keep = scheme.AddTask("keep", 1);
    CSchemeTask* gone = scheme.AddTask("gone", 1);
    const int goneId = gone->id;
    CSchemePlan* one = scheme.AddPlan("one");
    // The begin times only serve to tell the items apart. Deleting the task removes the item at
    // 10, while the one at 30 keeps pointing at an id that no longer exists.
    one->AddItem(goneId, 10, 0);
    one->AddItem(keep->id, 20, 0);
    one->AddItem(goneId, 30, 0);
    CSchemePlan* two = scheme.AddPlan("two");
    two->AddItem(goneId, 40, 0);
    ASSERT_EQ(scheme.DeleteTask("gone"), 0);
    EXPECT_EQ(scheme.FindTaskById(goneId), nullptr);
    ASSERT_EQ(one->GetItemCount(), 2);
    CSchemePlanItem* item = one->GetFirstItem();
    EXPECT_EQ(item->beginTime, 20);
    item = one->GetNextItem();
    EXPECT_EQ(item->taskId, goneId);
    EXPECT_EQ(item->beginTime, 30);
    EXPECT_EQ(two->GetItemCount(), 0);
    EXPECT_EQ(one->RemoveTaskItem(999), -1);
}

TEST(ProbeSchemeModel, CloneAndCopyDropDeviceIdNumberAndTitle)
{
    CMonitorScheme scheme;
    CSchemeTask* task = scheme.AddTask("t", 1);
    task->SetWindowCount(1);
    CSchemeWindow* window = task->m_Windows[0];
    XMLChannel* a = window->AddChannel(101, 1, 15, 3, 3);
    a->SetDeviceId("1000");
    a->no = 0;
    a->SetChlTitle("Gate");
    window->AddChannel(202, 0, 10, -1, 2);
    // The pointer from the first add is still good after a second channel was added.
    EXPECT_EQ(a->no, 0);
    XMLChannel* fresh = window->AddChannel(303, 0, 5, 0, 0);
    EXPECT_EQ(fresh->no, -1);
    EXPECT_STREQ(fresh->deviceId, "");
    EXPECT_STREQ(fresh->chlTitle, "");
    // Puts the source's cursor on channel 101, so a later GetNextChannel yields 202 only if Clone
    // left the cursor alone.
    window->GetFirstChannel();
    CSchemeWindow* clone = window->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->index, 0);
    ASSERT_EQ(clone->GetChannelCount(), 3);
    XMLChannel* c = clone->GetFirstChannel();
    EXPECT_EQ(c->id, 101);
    EXPECT_EQ(c->subStream, 1);
    EXPECT_EQ(c->timeSpan, 15);
    EXPECT_EQ(c->presetPos, 3);
    EXPECT_EQ(c->devType, 3);
    EXPECT_STREQ(c->deviceId, "");
    EXPECT_EQ(c->no, -1);
    EXPECT_STREQ(c->chlTitle, "");
    EXPECT_EQ(clone->GetNextChannel()->id, 202);
    EXPECT_EQ(window->GetNextChannel()->id, 202) << "the source's cursor is not moved by Clone";
    EXPECT_EQ(window->AddChannelCopy(nullptr), nullptr);
    EXPECT_TRUE(window->HasChannel(303));
    EXPECT_FALSE(window->HasChannel(304));
    // The clone belongs to no task, so nothing else would free it.
    delete clone;
}

TEST(ProbeSchemeModel, AddingDuringIterationEndsTheLoop)
{
    CMonitorScheme scheme;
    scheme.AddTask("a", 1);
    scheme.AddTask("b", 1);
    scheme.AddTask("c", 1);
    ASSERT_NE(scheme.GetFirstTask(), nullptr);
    // Adding moves the list's cursor, so the walk ends although b and c were not visited. Collect
    // first and add afterwards.
    scheme.AddTask("d", 1);
    EXPECT_EQ(scheme.GetNextTask(), nullptr);
}

TEST(ProbeSchemeModel, ClearResetsTheIdCounter)
{
    CMonitorScheme scheme;
    // Nonzero values are set by hand, as adding would leave the counters at 0 and the reset could
    // not be seen.
    scheme.m_nTaskIdCreator = 5;
    scheme.m_nPlanIdCreator = 6;
    scheme.AddTask("a", 1);
    EXPECT_EQ(scheme.m_nTaskIdCreator, 5) << "ids are never drawn from the counter";
    scheme.ClearTasks();
    scheme.ClearPlans();
    EXPECT_EQ(scheme.m_nTaskIdCreator, 0);
    EXPECT_EQ(scheme.m_nPlanIdCreator, 0);
    EXPECT_EQ(scheme.GetFirstTask(), nullptr);
}

} // namespace
