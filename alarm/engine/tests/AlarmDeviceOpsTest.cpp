/*
 * Checks the alarm calls made through CAlarmDeviceOps, first with no device module and then
 * against a simulated world. Without a module the commands return -1 and the state queries return
 * false. With one, an administrator logs in, arms a channel, reads the state back and resets it.
 * The last test covers how MakeArmRecord fills its record.
 */
#include "alarm/engine/AlarmDeviceOps.h"

#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(AlarmDeviceOps, WithoutTheModuleEveryCallAnswersNothingDone)
{
    const CAlarmDeviceOps ops(nullptr);
    const TreeArmRecord record = MakeArmRecord("D1", 0, DORVAN_ALARM_MOTION, DORVAN_CLASS_DEVICE, true);
    EXPECT_EQ(ops.PostRequest(tagLogicMsg{}), -1);
    EXPECT_EQ(ops.ResetArming(), -1);
    EXPECT_EQ(ops.SetArming(record), -1);
    EXPECT_EQ(ops.SetDefend(record), -1);
    EXPECT_FALSE(ops.IsArmed("D1", 0, DORVAN_ALARM_MOTION, DORVAN_CLASS_DEVICE));
    EXPECT_FALSE(ops.IsInAlarm("D1", 0, DORVAN_ALARM_MOTION, DORVAN_CLASS_DEVICE));
    EXPECT_FALSE(ops.IsBypassed("H1", 3));
    EXPECT_EQ(ops.ClearAlarmHost("H1"), -1);
    EXPECT_EQ(ops.AlarmCentreCall("D1", 0, 1), -1);
}

TEST(AlarmDeviceOps, ArmingReachesTheModuleAndItsStateReadsBack)
{
    // The device service answers only for a source of its platform, and
    // arms for a user who may: its administrator, logged in.
    auto world = std::make_shared<CSimWorld>();
    tagSimDevice device;
    device.id = "D1";
    world->SetDevice(device);
    world->SetUser({"admin", "admin", true, false, {}});
    DorvanUseWorld(world);
    tagDorvanSettings settings;
    settings.answerDelayMs = 0;
    // With manual steps the posted login is worked off by DorvanRunPending, on the test's own
    // thread, so it is done before the first arming call.
    settings.manualSteps = true;
    DorvanSetSettings(settings);
    ASSERT_GE(InitDorvan(), 0);
    IDorvan* module = CreateDorvan();
    ASSERT_NE(module, nullptr);
    tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
    login.SetText(LoginField::kServer, LoginField::kServerWidth, "127.0.0.1");
    // The name and the password lie side by side in fields of six bytes, which "admin" fills with
    // its five letters and the terminator.
    login.SetText(LoginField::kCredentials, 6, "admin");
    login.SetText(LoginField::kCredentials + 6, 6, "admin");
    module->PostRequest(&login);
    DorvanRunPending(module);
    const CAlarmDeviceOps ops(module);

    EXPECT_EQ(ops.SetArming(MakeArmRecord("D1", 2, DORVAN_ALARM_MOTION, DORVAN_CLASS_DEVICE, true)), 0);
    EXPECT_TRUE(ops.IsArmed("D1", 2, DORVAN_ALARM_MOTION, DORVAN_CLASS_DEVICE));
    // Arming is kept per alarm code: motion on channel 2 must not make cover on the same channel
    // read as armed.
    EXPECT_FALSE(ops.IsArmed("D1", 2, DORVAN_ALARM_COVER, DORVAN_CLASS_DEVICE));
    EXPECT_EQ(ops.ResetArming(), 0);
    EXPECT_FALSE(ops.IsArmed("D1", 2, DORVAN_ALARM_MOTION, DORVAN_CLASS_DEVICE));

    // `ops` was built on this module, so no call may go through it from here on. The settings are
    // global and are put back to their defaults, or later tests would inherit the manual steps.
    module->Stop();
    DeleteDorvan(module);
    UnInitDorvan();
    DorvanSetSettings(tagDorvanSettings());
}

TEST(AlarmDeviceOps, ArmRecordCutsTheDeviceIdInsideItsField)
{
    const std::string longId(40, 'x');
    const TreeArmRecord record = MakeArmRecord(longId.c_str(), -1, 100, DORVAN_CLASS_IDMS, false);
    // Of the 40 letters 31 are kept, and strlen finding the end there shows that the cut id is
    // still terminated.
    EXPECT_EQ(std::strlen(record.deviceId), 31u);
    EXPECT_EQ(record.channel, -1);
    EXPECT_EQ(record.alarmCode, 100);
    EXPECT_EQ(record.deviceClass, DORVAN_CLASS_IDMS);
    EXPECT_FALSE(record.on);
}

} // namespace
