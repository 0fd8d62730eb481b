#pragma once

// Texts the live view writes for a pane: its number and title, and the
// operation-log line and record of a stream opened or stopped.

#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CString.h"

// The pane number from 1 with at least two digits: "01".."09", then "10".."100".
CString PaneNumberText(int index);
// Number, "-", then the name.
CString PaneTitleText(int index, const CString& name);

// The word of a control kind in log lines; empty for kinds without log lines.
LPCTSTR PaneLogWord(int kind);

// The log text of an open (1028) or stop (1029) result, every part translated.
CString BuildPlayLogText(int code, int result, const CString& deviceName, const CString& channelName, int kind,
                         int index);
// The operation-log request: result flag, channel and device id from the
// event, the pane's index and control kind, the text in UTF-8.
tagLogicMsg BuildPlayLogRecord(int code, const tagLogicMsg& event, int kind, int index, const CString& text);
