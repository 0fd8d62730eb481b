// Probe of the device service's state reports (event 421): each world input
// sets its own field of the report to 1 (on); fields of what exists stay 2
// (off), of what does not exist 0.

#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/tests/DorvanFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Adds one helper to the fixture that turns an asynchronous state request into a plain return
// value, so that the tests can compare reports taken before and after a change.
class ProbeL04Dorvan : public DorvanFixture
{
protected:
    // The report the module sends for D1 after the world changed.
    tagDevStateReport ReportOfD1()
    {
        // Works off what the world change left pending and drops those messages, so the loop below
        // sees the events that follow the request.
        DorvanRunPending(m_dorvan);
        Take();
        EXPECT_TRUE(m_dorvan->RequestDeviceState("D1"));
        DorvanRunPending(m_dorvan);
        // Without a report event the copy stays all zero, which fails both the check for 2 and the
        // check for 1.
        tagDevStateReport copy{};
        for (const tagLogicMsg& event : Take()) {
            if (event.code != DORVAN_DEVICE_STATE_REPORT)
                continue;
            // The event carries the report as a handle in arg3. The block is the receiver's to
            // free, so its content is copied out before DeleteMemory. Should several reports
            // arrive, the last one counts.
            auto* report = static_cast<tagDevStateReport*>(DorvanBlockFromHandle(static_cast<uint32_t>(event.arg3)));
            if (report) {
                copy = *report;
                DeleteMemory(report);
            }
        }
        return copy;
    }
};

TEST_F(ProbeL04Dorvan, EachWorldInputLightsItsOwnReportField)
{
    Login();
    Take();
    struct Case
    {
        const char* what;
        std::function<void(CSimWorld&, IDorvan*)> change;
        std::function<int32_t(const tagDevStateReport&)> field;
        std::function<void(CSimWorld&)> undo;
    };
    // Array fields are indexed from 0, so "ch 2" is channel 1 and is read at [1]. The recording
    // case has no undo: recordState[1] stays on through the later cases, none of which reads it.
    const std::vector<Case> cases = {
        {"recording ch 2", [](CSimWorld&, IDorvan* d) { DorvanSetRecording(d, "D1", 1, 1, 0, 0); },
         [](const tagDevStateReport& r) { return r.recordState[1]; }, [](CSimWorld&) {}},
        {"loss ch 2", [](CSimWorld& w, IDorvan*) { w.StartAlarm({"D1", 1, DORVAN_ALARM_VIDEO_LOSS}); },
         [](const tagDevStateReport& r) { return r.lossState[1]; },
         [](CSimWorld& w) { w.EndAlarm({"D1", 1, DORVAN_ALARM_VIDEO_LOSS}); }},
        {"motion ch 2", [](CSimWorld& w, IDorvan*) { w.StartAlarm({"D1", 1, DORVAN_ALARM_MOTION}); },
         [](const tagDevStateReport& r) { return r.motionState[1]; },
         [](CSimWorld& w) { w.EndAlarm({"D1", 1, DORVAN_ALARM_MOTION}); }},
        {"cover ch 2", [](CSimWorld& w, IDorvan*) { w.StartAlarm({"D1", 1, DORVAN_ALARM_COVER}); },
         [](const tagDevStateReport& r) { return r.coverState[1]; },
         [](CSimWorld& w) { w.EndAlarm({"D1", 1, DORVAN_ALARM_COVER}); }},
        {"input 1", [](CSimWorld& w, IDorvan*) { w.StartAlarm({"D1", 0, DORVAN_ALARM_INPUT}); },
         [](const tagDevStateReport& r) { return r.alarmInState[0]; },
         [](CSimWorld& w) { w.EndAlarm({"D1", 0, DORVAN_ALARM_INPUT}); }},
        {"disk full", [](CSimWorld& w, IDorvan*) { w.StartAlarm({"D1", 0, DORVAN_ALARM_DISK_FULL}); },
         [](const tagDevStateReport& r) { return r.diskFull; },
         [](CSimWorld& w) { w.EndAlarm({"D1", 0, DORVAN_ALARM_DISK_FULL}); }},
        {"disk error", [](CSimWorld& w, IDorvan*) { w.StartAlarm({"D1", 0, DORVAN_ALARM_DISK_ERROR}); },
         [](const tagDevStateReport& r) { return r.diskError; },
         [](CSimWorld& w) { w.EndAlarm({"D1", 0, DORVAN_ALARM_DISK_ERROR}); }},
    };
    for (const Case& c : cases) {
        const tagDevStateReport before = ReportOfD1();
        // Proves that the field was off, so the 1 read afterwards comes from this case's change
        // and not from an earlier one.
        EXPECT_EQ(c.field(before), 2) << c.what << " before";
        c.change(*m_world, m_dorvan);
        const tagDevStateReport after = ReportOfD1();
        // When a disk case fails, the extra text shows that the world did hold the alarm, so the
        // loss happened between the world and the report.
        EXPECT_EQ(c.field(after), 1) << c.what << (m_world->IsAlarmActive("D1", 0, DORVAN_ALARM_DISK_FULL) ||
                                                            m_world->IsAlarmActive("D1", 0, DORVAN_ALARM_DISK_ERROR)
                                                        ? " (the world holds the disk alarm)"
                                                        : "");
        c.undo(*m_world);
    }
    // A voice talk with the device.
    auto talk = [](int code) {
        // The numbers are byte offsets into the message: 4 is result and 12 is arg2. Start and
        // stop differ in the code alone.
        tagLogicMsg request = MakeLogicMsg(code);
        request.SetInt(4, 1);
        request.SetInt(12, 0);
        request.SetInt(32, 1);
        request.SetDeviceId("D1");
        return request;
    };
    EXPECT_EQ(ReportOfD1().talkState, 2) << "talk before";
    Ask(talk(DORVAN_START_TALK));
    EXPECT_EQ(ReportOfD1().talkState, 1) << "talking";
    Ask(talk(DORVAN_STOP_TALK));

    const tagDevStateReport last = ReportOfD1();
    // Input 1 and channel 2 are the first slots past what D1 has, so they must read 0 and not the
    // 2 of something that is present but off.
    EXPECT_EQ(last.alarmInState[1], 0) << "D1 has one alarm input";
    EXPECT_EQ(last.motionState[2], 0) << "D1 has two channels";
}

// The rates the device state list shows: none (-1) for a channel that does not
// play, a positive rate and an open stream for one that plays.
TEST_F(ProbeL04Dorvan, StreamRateByPlayState)
{
    Login();
    Take();
    int rate = -1;
    m_dorvan->GetStreamRate("D1", 0, 1, &rate);
    EXPECT_EQ(rate, -1) << "not playing";
    Ask(OpenRequest("D1", 0, 7));
    DorvanRenderFrames(m_dorvan);
    DorvanRenderFrames(m_dorvan);
    tagPlayInfo* list = nullptr;
    int count = 0;
    m_dorvan->GetChannelPlayInfo("D1", 0, 1, &list, &count);
    EXPECT_GE(count, 1);
    // The list is a block handed to the caller, who frees it.
    if (list)
        DeleteMemory(list);
    rate = -1;
    m_dorvan->GetStreamRate("D1", 0, 1, &rate);
    EXPECT_GT(rate, 0) << "playing";
    // Reset before the question, or the positive rate of channel 0 would remain if the call wrote
    // nothing for channel 1.
    rate = -1;
    m_dorvan->GetStreamRate("D1", 1, 1, &rate);
    EXPECT_EQ(rate, -1) << "the other channel does not play";
}

} // namespace
