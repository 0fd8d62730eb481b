#pragma once

// What the alarm video pane's menu and the tool strip's talk button show
// for the current pane, without windows.

// The main panel's voice talk as the pane's menu reads it.
struct AlarmPaneTalk
{
    int state = 0;            // 0 none, 1 being set up, 2 running
    bool sameDevice = false;  // the talk is with the pane's device
    int kind = 0;             // 1 a talk with a device
};

struct AlarmVideoMenuState
{
    bool playbackEnabled = false;  // "send_to_playback"
    const wchar_t* talkText = L"Start Talk";
    bool talkEnabled = false;      // the talk item and the tool strip's button
    bool talkPressed = false;      // the button drawn pressed
};

// idle: nothing plays in the pane; deviceFound and canTalk: the playing
// device is known and has the voice-talk right; mayPlayBack: the playback
// page opens for the user and the pane's linked channel is his to play back,
// as "send_to_playback" asks.
AlarmVideoMenuState AlarmVideoMenuFor(bool idle, bool deviceFound, bool canTalk, const AlarmPaneTalk& talk,
                                      bool mayPlayBack);
