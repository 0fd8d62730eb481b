#pragma once

// What the map's video pane offers for voice talk: the text of the pane
// menu's talk item and of the talk button, and whether each may be used,
// from the pane device's talk right and the live view's talk block.

struct tagMapPaneTalk
{
    const wchar_t* text;   // the English key
    bool itemEnabled;      // the pane menu's talk item
    bool buttonEnabled;    // the talk button
};

// canTalk: the pane's device is known and holds the talk right. talkState:
// the live view's talk block (0 or less none, 1 being set up, 2 talking),
// talkDeviceId its device; the ids are compared over their first 32 bytes.
tagMapPaneTalk MapPaneTalkItem(bool canTalk, int talkState, const char* talkDeviceId, const char* paneDeviceId);
