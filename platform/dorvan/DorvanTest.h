#pragma once

#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/MemoryBlock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Test API of the device service; for tests only. The world is changed through
// DorvanWorld() (World.h): the module answers those changes with its events.

// The requests posted to the module, in order (the latest 10,000), and a
// line decoding one.
std::vector<tagLogicMsg> DorvanPostedRequests(IDorvan* dorvan);
void DorvanClearPostedRequests(IDorvan* dorvan);
// Beside each posted request: the text of the block that a Tunnel request
// (804, 805, 901, 907) carried at offset 16, else "". The module frees such a
// block once, when the request is posted.
std::vector<std::string> DorvanPostedBlockTexts(IDorvan* dorvan);
std::string DorvanDecodeRequest(const tagLogicMsg& request);

// World changes dropped because the work queue stayed full.
uint64_t DorvanDroppedWorldChanges(IDorvan* dorvan);

// From now on a client update (request 410) fails with an error.
void DorvanSetUpdateFails(IDorvan* dorvan, bool fails);

// Queues an event; the worker delivers it through the callback like its own.
void DorvanInjectEvent(IDorvan* dorvan, const tagLogicMsg& event);
// What IsBusy answers from now on (not busy at start).
void DorvanSetBusy(IDorvan* dorvan, bool busy);

// With manualSteps set: lets the worker answer everything queued so far
// (requests, world changes, injected events, log lines) and waits until it
// has; the callbacks run on the worker as usual.
void DorvanRunPending(IDorvan* dorvan);
// The worker takes the module's lock at its next turn and keeps it until
// DorvanReleaseWorker (or Stop); returns once it holds it. A call that must
// not wait for the worker is shown to return meanwhile.
void DorvanHoldWorker(IDorvan* dorvan);
void DorvanReleaseWorker(IDorvan* dorvan);
// With manualSteps set: lets the worker draw one frame of every open stream.
void DorvanRenderFrames(IDorvan* dorvan);
// Frames drawn so far for the stream in a window (0 when nothing plays there).
int DorvanFrameCount(IDorvan* dorvan, int window);
// The pane a zoom pane or magnifier shows a part of (0 when it shows none).
int DorvanZoomSource(IDorvan* dorvan, int zoomPane);

// What the module keeps per channel for the recorded operations.
struct tagDorvanChannelState
{
    int presets[128] = {};        // non-zero: preset n+1 is set
    int brightness = 50;
    int contrast = 50;
    int saturation = 50;
    int hue = 50;
    bool recording = false;
    int recordKind = 0;           // kind of the current recording (0 a window's, 2 plan, 3 and up time-limited)
    int limitMinutes = 0;
    long long limitStart = 0;     // seconds since 1970; 0 = no limit
    long long fileStart = 0;      // start of the current file, seconds since 1970
    std::string recordPath;       // the window recording's file (206), rewritten to its length at 207
    bool talking = false;
    int ptzCommands = 0;          // PTZ requests received for the channel
    // The last refused move of a camera without PTZ: a held button repeats
    // every 60 ms, and its run is one refusal.
    bool ptzRefused = false;
    uint32_t ptzRefusedAt = 0;
    // Light and the two auxiliary outputs (request 608).
    bool light = false;
    bool assist1 = false;
    bool assist2 = false;
    // A dome's head and lens: each held move or lens request steps by its
    // speed; pan wraps at 360, tilt stays within -90..90, the lens within 0..100.
    int pan = 0;
    int tilt = 0;
    int zoom = 0;
    int focus = 50;
    int iris = 50;
    int lastPreset = 0;           // the preset the head went to last
    std::map<int, std::array<int, 3>> presetHeads; // preset -> pan, tilt, zoom stored with it
    std::map<int, std::string> presetNames;        // preset -> the name it was set with
};
tagDorvanChannelState DorvanChannelState(IDorvan* dorvan, const std::string& deviceId, int channel);

// A device's voice talk as the module holds it: talking, the level read
// from the default audio input (0 without one) and whether the device's
// voice plays on an audio output.
struct tagDorvanTalkState
{
    bool talking = false;
    double inputLevel = 0.0;
    bool voiceHeard = false;
};
tagDorvanTalkState DorvanTalkState(IDorvan* dorvan, const std::string& deviceId);
// The PTZ line the test card of the stream in a window shows (empty when
// nothing plays there or the camera is not a dome).
std::string DorvanCardPtzText(IDorvan* dorvan, int window);

// Reports a channel as recording with the given kind, time limit and start
// (seconds since 1970; the current file starts then too), as if a recording
// had been started by someone else.
void DorvanSetRecording(IDorvan* dorvan, const std::string& deviceId, int channel, int kind, int limitMinutes,
                        long long start);

// Runs step on the worker while each batch of a poll of every device is
// made (its devices taken from the world, its reports not yet queued), the
// module's lock free: a test changes the world or the module mid-poll, or
// holds the poll there.
void DorvanWhilePollBatchIsMade(IDorvan* dorvan, std::function<void()> step);

// The next preset request (603) is refused with kDorvanInvalidOperation
// whatever it asks, so a client's road back can be tried.
void DorvanFailNextPresetRequest(IDorvan* dorvan);

// The next fill of an organisation fails (answers -1, adds nothing), as a
// platform that cannot be reached meanwhile.
void DorvanFailNextFill(IDorvan* dorvan);

// The next count wall withdrawals (a VMS-operate text of SendType 4) are
// refused: logged as refused, nothing taken off, no answer, as a platform
// that could not reach the screen's server.
void DorvanRefuseWallWithdrawals(IDorvan* dorvan, int count);

// With atLogin set the module checks what its user may do by the rights he
// had at his login, as a platform that reads them only then; the
// organisation it fills and its notices follow his rights as they change.
void DorvanCheckRightsAtLoginOnly(IDorvan* dorvan, bool atLogin);

// The world's <AlarmSchedule> runs from the first login unless switched off;
// the worker's next turn then ends the scheduled alarms that are on.
void DorvanSetAlarmSchedule(IDorvan* dorvan, bool on);
