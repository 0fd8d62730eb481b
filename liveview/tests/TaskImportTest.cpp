/*
 * Merges one scheme held in memory into another and checks what the target ends up with, then
 * loads the example plan file and compares its channels with the simulated world. Tasks and plans
 * are chosen by their ids in the source, but a name decides whether an object of the target is
 * reused. Plan slots therefore have to be moved from source ids to target ids, and slots of tasks
 * that were not chosen fall away.
 */
#include "liveview/TaskImport.h"

#include "platform/dorvan/World.h"
#include "schemes/MonitorScheme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// Gives the task one channel in its first window, so windows must be at least 1. The device id is
// filled in by hand to let a test see whether a merge carries it over.
CSchemeTask* AddTask(CMonitorScheme& scheme, const char* name, int windows, int channelId)
{
    CSchemeTask* task = scheme.AddTask(name, windows);
    task->SetWindowCount(windows);
    XMLChannel* channel = task->m_Windows[0]->AddChannel(channelId, 1, 15, 3, 2);
    std::strcpy(channel->deviceId, "kept-only-in-the-file");
    return task;
}

TEST(TaskImport, SameNameTaskIsReusedAndUncheckedTaskSlotsAreDropped)
{
    CMonitorScheme target;
    CSchemeTask* existing = AddTask(target, "Lobby", 1, 5);
    const int existingId = existing->id;
    AddTask(target, "Other", 1, 6);

    CMonitorScheme source;
    CSchemeTask* lobby = AddTask(source, "Lobby", 4, 42);
    CSchemeTask* yard = AddTask(source, "Yard", 2, 43);
    CSchemeTask* skipped = AddTask(source, "Skipped", 1, 44);
    CSchemePlan* plan = source.AddPlan("Day");
    // Slots are seconds of the day, here 8, 12 and 20 o'clock. The middle one names the task left
    // out of the import below and has to disappear with it.
    plan->AddItem(lobby->id, 8 * 3600, 0);
    plan->AddItem(skipped->id, 12 * 3600, 0);
    plan->AddItem(yard->id, 20 * 3600, 0);

    MergeImportedSchemes(target, source, {lobby->id, yard->id}, {plan->id});

    // Lobby is reused and Other untouched, so only Yard is added.
    EXPECT_EQ(target.GetTaskCount(), 3);
    CSchemeTask* merged = target.FindTask("Lobby");
    // The pointer and the id must both survive, while the content, such as the window count going
    // from 1 to 4, comes from the source.
    ASSERT_EQ(merged, existing);
    EXPECT_EQ(merged->id, existingId);
    EXPECT_EQ(merged->windows, 4);
    XMLChannel* copied = merged->m_Windows[0]->GetFirstChannel();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->id, 42);
    EXPECT_EQ(copied->timeSpan, 15);
    EXPECT_STREQ(copied->deviceId, "") << "a copied entry keeps a new entry's device id";
    EXPECT_EQ(copied->no, -1);
    // This continues the walk that GetFirstChannel began above, so a null means the window holds
    // the imported channel alone.
    EXPECT_EQ(merged->m_Windows[0]->GetNextChannel(), nullptr) << "the imported window replaced the old one";
    EXPECT_EQ(target.FindTask("Skipped"), nullptr);

    CSchemePlan* day = target.FindPlan("Day");
    ASSERT_NE(day, nullptr);
    std::vector<int> tasks;
    for (CSchemePlanItem* item = day->GetFirstItem(); item; item = day->GetNextItem())
        tasks.push_back(item->taskId);
    // Both entries are ids of the target; the source's own numbers must not remain in the slots.
    EXPECT_EQ(tasks, (std::vector<int>{existingId, target.FindTask("Yard")->id}));
}

// Tasks imported into a scheme that already holds ids 1 to 100 get ids of
// their own, so the imported plan still starts the task it named.
TEST(TaskImport, TasksPastAHundredKeepIdsOfTheirOwnForThePlansThatNameThem)
{
    CMonitorScheme target;
    for (int i = 1; i <= 100; ++i) {
        // Names run from t1 to t100 and can't match Gate or Yard, so both imports have to create
        // new tasks.
        std::string name = std::to_string(i);
        name.insert(0, 1, 't');
        AddTask(target, name.c_str(), 1, i);
    }
    CMonitorScheme source;
    CSchemeTask* gate = AddTask(source, "Gate", 1, 201);
    CSchemeTask* yard = AddTask(source, "Yard", 1, 202);
    CSchemePlan* night = source.AddPlan("Night");
    // The plan names the second imported task. If both had received the same id, looking up the
    // slot could return Gate instead.
    night->AddItem(yard->id, 3600, 0);

    MergeImportedSchemes(target, source, {gate->id, yard->id}, {night->id});

    CSchemeTask* importedGate = target.FindTask("Gate");
    CSchemeTask* importedYard = target.FindTask("Yard");
    ASSERT_NE(importedGate, nullptr);
    ASSERT_NE(importedYard, nullptr);
    EXPECT_NE(importedGate->id, importedYard->id);
    CSchemePlanItem* item = target.FindPlan("Night")->GetFirstItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(target.FindTaskById(item->taskId), importedYard) << "the plan starts the task it named";
}

TEST(TaskImport, PlanOfTheSameNameIsEmptiedFirst)
{
    CMonitorScheme target;
    CSchemeTask* a = AddTask(target, "A", 1, 1);
    CSchemePlan* day = target.AddPlan("Day");
    day->AddItem(a->id, 0, 0);
    day->AddItem(a->id, 3600, 0);

    CMonitorScheme source;
    CSchemePlan* imported = source.AddPlan("Day");
    // Task 99 is not among the chosen ones, so this slot is dropped too. Day must end with 0
    // slots, not with the two it had before.
    imported->AddItem(99, 0, 0);

    MergeImportedSchemes(target, source, {}, {imported->id});
    EXPECT_EQ(target.FindPlan("Day"), day);
    EXPECT_EQ(day->GetItemCount(), 0);
}

} // namespace

namespace {

TEST(TaskImport, ExampleFileOfTheProgramFolderLoads)
{
    const char* bin = std::getenv("KAVO_BIN_DIR");
    // Without the environment variable the path is relative to the working directory.
    const std::string path = std::string(bin ? bin : "../bin") + "/examples/Example.kplan";
    CMonitorScheme example;
    ASSERT_EQ(example.LoadFile(path.c_str()), 0) << example.GetLastError();
    EXPECT_EQ(example.GetTaskCount(), 2);
    EXPECT_EQ(example.GetPlanCount(), 1);
    CSchemeTask* gate = example.FindTask("Gate Tour");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->windows, 4);
    EXPECT_EQ(gate->m_Windows[0]->GetChannelCount(), 3);
    EXPECT_EQ(example.FindPlan("Day and Night")->GetItemCount(), 2);

    // Its channels are those of the shipped world: channels by their ids,
    // network cameras by their devices' ids.
    CSimWorld world;
    std::string error;
    ASSERT_TRUE(world.Load(std::string(bin ? bin : "../bin") + "/sim/world.xml", &error)) << error;
    std::set<int> channelIds;
    std::set<int> cameraIds;
    for (const tagSimDevice& device : world.Devices()) {
        // Device ids are text here, while a plan's channel holds a number, so they are converted
        // before the comparison.
        if (device.type == "IPC")
            cameraIds.insert(std::atoi(device.id.c_str()));
        for (const tagSimChannel& channel : device.channels)
            channelIds.insert(channel.id);
    }
    int named = 0;
    for (CSchemeTask* task = example.GetFirstTask(); task; task = example.GetNextTask()) {
        for (CSchemeWindow* window : task->m_Windows) {
            // A window slot can be null and then has no channels to walk. The count goes up once
            // for each channel visited.
            for (XMLChannel* channel = window ? window->GetFirstChannel() : nullptr; channel;
                 channel = window->GetNextChannel(), ++named) {
                // Type 2 entries are looked up among the cameras and others among the channels, as
                // the same number could occur in both sets.
                const std::set<int>& ids = channel->devType == 2 ? cameraIds : channelIds;
                EXPECT_TRUE(ids.count(channel->id)) << task->name << ": " << channel->id;
            }
        }
    }
    // The exact total keeps the test from passing when the loops found no channels to check.
    EXPECT_EQ(named, 9);
}

} // namespace
